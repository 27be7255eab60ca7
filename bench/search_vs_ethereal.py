#!/usr/bin/env python3
"""Search speed of Varnok against Debian's ethereal-chess on the same positions.

For every position of the search benchmark (positions()) each engine gets "ucinewgame",
the position and "go depth D" (one thread, 64 MB hash); the last info line of
the search gives nodes and time. Then nodes per second of Varnok with 1, 2, 4
and 8 threads on "go movetime" searches.

    bench/search_vs_ethereal.py BUILD/varnok [depth 12] [movetime_ms 3000] [taskset cpus] [threads 1,2,4,8]
"""
import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests"))
import uci_engine  # noqa: E402


def positions():
    """The positions of the search benchmark: bench's list (uci/bench.cpp) from
    BENCH_MIDDLEGAMES_FIRST on, SEARCH_BENCH_POSITIONS of them (uci/bench.h)."""
    fens = re.findall(r'^\s*"([^"]+)",\s*$', open(os.path.join(ROOT, "uci", "bench.cpp")).read(), re.M)
    header = open(os.path.join(ROOT, "uci", "bench.h")).read()
    first = int(re.search(r"BENCH_MIDDLEGAMES_FIRST = (\d+)", header).group(1))
    count = int(re.search(r"SEARCH_BENCH_POSITIONS = (\d+)", header).group(1))
    return fens[first:first + count]


class Engine(uci_engine.Engine):
    """A UCI engine, its uci handshake done, pinned to cpus when given."""

    def __init__(self, cmd, cpus=None):
        super().__init__(cmd, cpus=cpus)
        self.send("uci")
        self.wait("uciok")

    def search(self, fen, go):
        """Nodes and time (ms) of the last info line of one search, and its wall time (ms)."""
        self.send("ucinewgame")
        # Ethereal needs the move counters.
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
