#!/usr/bin/env python3
"""How long the engine takes to answer a short clock, by thread count.

For each thread count the engine (pinned with taskset) gets "setoption name
Threads value N" and then ROUNDS times "go wtime MS btime MS" on the start
position and a few middlegames; the time from writing "go" to reading its
"bestmove" is measured here, outside the engine. Prints the median, the 90th
percentile and the worst answer per count, and exits with status 1 when any
answer of any count took longer than the limit (default: twice the clock).

    bench/clock_latency.py BUILD/varnok [cpus 2] [threads 1,16,64,128] [clock_ms 50] [rounds 40] [limit_ms]
"""
import statistics
import subprocess
import sys
import time

POSITIONS = [
    "startpos",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
]


class Engine:
    def __init__(self, binary, cpus):
        argv = (["taskset", "-c", cpus] if cpus != "-" else []) + [binary]
        self.p = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, prefix):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError(f"engine ended ({self.p.wait()})")
            if line.startswith(prefix):
                return line.strip()

    def ready(self):
        self.send("isready")
        self.wait("readyok")

    def close(self):
        self.send("quit")
        self.p.wait(timeout=10)


def measure(engine, threads, clock, rounds):
    engine.send(f"setoption name Threads value {threads}")
    engine.wait("threads=")
    times = []
    for i in range(rounds):
        engine.send("position " + POSITIONS[i % len(POSITIONS)])
        engine.ready()
        t0 = time.monotonic()
        engine.send(f"go wtime {clock} btime {clock}")
        engine.wait("bestmove")
        times.append((time.monotonic() - t0) * 1000)
    return times


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    binary = args[0]
    cpus = args[1] if len(args) > 1 else "2"
    counts = [int(x) for x in (args[2] if len(args) > 2 else "1,16,64,128").split(",")]
    clock = int(args[3]) if len(args) > 3 else 50
    rounds = int(args[4]) if len(args) > 4 else 40
    limit = float(args[5]) if len(args) > 5 else 2.0 * clock
    engine = Engine(binary, cpus)
    engine.ready()
    worst_all = 0.0
    print(f"go wtime {clock} btime {clock}, cpus {cpus}, {rounds} rounds, limit {limit:.0f} ms")
    print(f"{'threads':>8} {'median':>8} {'p90':>8} {'worst':>8}  (ms)")
    for n in counts:
        t = sorted(measure(engine, n, clock, rounds))
        p90 = t[min(len(t) - 1, int(0.9 * len(t)))]
        print(f"{n:>8} {statistics.median(t):>8.1f} {p90:>8.1f} {t[-1]:>8.1f}")
        worst_all = max(worst_all, t[-1])
    engine.close()
    sys.exit(0 if worst_all <= limit else 1)


if __name__ == "__main__":
    main()
