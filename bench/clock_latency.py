#!/usr/bin/env python3
"""How long the engine takes to answer a clock, by thread count.

For each clock and each thread count the engine (pinned with taskset) gets
"setoption name Threads value N" and then ROUNDS times "go wtime T btime T
winc I binc I" on the start position and a few middlegames; the time from
writing "go" to reading its "bestmove" is measured here, outside the engine.
Prints a table of the median and the worst answer per clock and count, and
exits with status 1 when some count answered a clock more slowly than the
first count (one thread) allows: its median more than twice the first
count's median plus SLACK_MS, or its worst answer later than twice the first
count's worst or the clock's hard limit, whichever is later, plus SLACK_MS.
(One thread may also run up to the hard limit, when an iteration that began
before the soft limit ends late.) Each count first runs one search that is
not measured: the first search after the records are allocated or cleared
can take several milliseconds more.

    bench/clock_latency.py BUILD/varnok [cpus 5] [threads 1,8,32,128]
                           [clocks 85,85+20,1000,1000+10,10000,10000+100] [rounds 20]

A clock is "T" or "T+I" in milliseconds; "-" as cpus runs the engine unpinned.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests"))
from uci_engine import Engine  # noqa: E402

POSITIONS = [
    "startpos",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
]

SLACK_MS = 5.0  # what a scheduler may add to any answer, beyond twice the one-thread time


def parse_clock(text):
    t, _, inc = text.partition("+")
    return int(t), int(inc or 0)


def hard_limit(clock):
    """The engine's hard limit for a clock without moves to go, ms (past it the
    search still waits for depth 4, until a quarter of the clock has passed)."""
    t, inc = clock
    reserve = 1150 if t >= 20000 else t // 20 + 150
    rest = max(t - reserve, 1)
    return min(rest // 3 + inc, rest)


def measure(engine, clock, rounds):
    t, inc = clock
    go = f"go wtime {t} btime {t}" + (f" winc {inc} binc {inc}" if inc else "")
    times = []
    for i in range(rounds):
        engine.send("position " + POSITIONS[i % len(POSITIONS)])
        engine.ready()
        t0 = time.monotonic()
        engine.send(go)
        engine.wait("bestmove")
        times.append((time.monotonic() - t0) * 1000)
    return times


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    binary = args[0]
    cpus = args[1] if len(args) > 1 else "5"
    counts = [int(x) for x in (args[2] if len(args) > 2 else "1,8,32,128").split(",")]
    clock_texts = (args[3] if len(args) > 3 else "85,85+20,1000,1000+10,10000,10000+100").split(",")
    rounds = int(args[4]) if len(args) > 4 else 20
    clocks = [parse_clock(c) for c in clock_texts]

    engine = Engine(binary, cpus=None if cpus == "-" else cpus)
    engine.ready()
    results = {}  # (clock text, threads) -> sorted times
    for n in counts:
        engine.send(f"setoption name Threads value {n}")
        engine.wait("threads=")
        engine.send("position startpos")
        engine.send("go depth 5")
        engine.wait("bestmove")
        for text, clock in zip(clock_texts, clocks):
            results[text, n] = sorted(measure(engine, clock, rounds))
    engine.quit()

    print(f"answer times in ms, median / worst of {rounds}, cpus {cpus}")
    print(f"{'clock':>11} " + "".join(f"{'threads ' + str(n):>18}" for n in counts))
    slow = []
    for text, clock in zip(clock_texts, clocks):
        base = results[text, counts[0]]
        cells = []
        for n in counts:
            t = results[text, n]
            med, worst = statistics.median(t), t[-1]
            cells.append(f"{med:>8.1f} / {worst:>7.1f}")
            if med > 2 * statistics.median(base) + SLACK_MS or worst > max(2 * base[-1], hard_limit(clock)) + SLACK_MS:
                slow.append(f"{text} with {n} threads")
        print(f"{text:>11} " + "".join(f"{c:>18}" for c in cells))
    if slow:
        print("slower than the first count allows:", ", ".join(slow))
    sys.exit(1 if slow else 0)


if __name__ == "__main__":
    main()
