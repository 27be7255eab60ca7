#!/usr/bin/env python3
"""Search speed of Varnok against Debian's ethereal-chess on the same positions.

For every position of bench/bench_positions.h each engine gets "ucinewgame",
the position and "go depth D" (one thread, 64 MB hash); the last info line of
the search gives nodes and time. Then nodes per second of Varnok with 1, 2, 4
and 8 threads on "go movetime" searches.

    bench/search_vs_ethereal.py BUILD/varnok [depth 12] [movetime_ms 3000] [taskset cpus] [threads 1,2,4,8]
"""
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def positions():
    text = open(os.path.join(HERE, "bench_positions.h")).read()
    return re.findall(r'^\s*"([^"]+)",\s*$', text, re.M)


class Engine:
    def __init__(self, cmd, cpus=None):
        argv = ([ "taskset", "-c", cpus] if cpus else []) + [cmd]
        self.p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, prefix):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError(f"engine ended ({self.p.wait()})")
            lines.append(line.strip())
            if line.startswith(prefix):
                return lines

    def ready(self):
        self.send("isready")
        self.wait("readyok")

    def search(self, fen, go):
        self.send("ucinewgame")
        # Ethereal needs the move counters that the benchmark positions leave out.
        if len(fen.split()) == 4:
            fen += " 0 1"
        self.send("position fen " + fen)
        self.ready()
        t0 = time.monotonic()
        self.send(go)
        lines = self.wait("bestmove")
        wall = (time.monotonic() - t0) * 1000
        nodes = ms = None
        for line in lines:
            m = re.search(r"\bnodes (\d+)", line)
            t = re.search(r"\btime (\d+)", line)
            if line.startswith("info") and m and t:
                nodes, ms = int(m.group(1)), int(t.group(1))
        return nodes, ms, wall

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=10)


def run(name, cmd, fens, go, options, cpus):
    e = Engine(cmd, cpus)
    for k, v in options.items():
        e.send(f"setoption name {k} value {v}")
    e.ready()
    tn = tms = 0
    rows = []
    for fen in fens:
        nodes, ms, wall = e.search(fen, go)
        rows.append((nodes, ms, wall))
        tn += nodes
        tms += ms
    e.quit()
    return tn, tms, rows


def main():
    varnok = sys.argv[1]
    depth = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    movetime = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    cpus = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] != "-" else None
    thread_counts = [int(t) for t in sys.argv[5].split(",")] if len(sys.argv) > 5 else [1, 2, 4, 8]
    fens = positions()
    go = f"go depth {depth}"
    print(f"time to depth {depth}, one thread, {len(fens)} positions")
    res = {}
    for name, cmd in (("varnok", varnok), ("ethereal", "/usr/games/ethereal-chess")):
        res[name] = run(name, cmd, fens, go, {"Hash": 64, "Threads": 1}, cpus)
    print(f"{'pos':>3} {'varnok ms':>10} {'nodes':>10} {'ethereal ms':>12} {'nodes':>10}")
    for i in range(len(fens)):
        v, e = res["varnok"][2][i], res["ethereal"][2][i]
        print(f"{i + 1:>3} {v[1]:>10} {v[0]:>10} {e[1]:>12} {e[0]:>10}")
    for name in res:
        tn, tms, _ = res[name]
        print(f"{name}: total {tms} ms, {tn} nodes, {tn * 1000 // max(tms, 1)} nps")
    # nps at a fixed time per position, one thread each
    print(f"\nnodes per second at movetime {movetime}")
    tn, tms, _ = run("ethereal", "/usr/games/ethereal-chess", fens, f"go movetime {movetime}",
                     {"Hash": 64, "Threads": 1}, cpus)
    print(f"ethereal threads 1: {tn * 1000 // max(tms, 1)} nps")
    for threads in thread_counts:
        tn, tms, _ = run("varnok", varnok, fens, f"go movetime {movetime}", {"Hash": 64, "Threads": threads}, cpus)
        print(f"varnok threads {threads}: {tn * 1000 // max(tms, 1)} nps")


if __name__ == "__main__":
    main()
