#!/usr/bin/env python3
"""Nodes per second of several engines on the same core, taking turns.

Every engine runs as its own process pinned to the same CPU. For each round and
each position of the search benchmark, each engine in turn (the order
swapped every position) gets "ucinewgame", the position and "go movetime T",
one thread and 64 MB of hash; the last info line gives nodes and time. Each
round prints every engine's nodes per second and its ratio to the last engine
named, and the end prints the median ratio of the rounds.

    bench/nps_alternating.py CPU MOVETIME_MS ROUNDS ENGINE... REFERENCE
    bench/nps_alternating.py 3 1000 5 build/varnok ./vk-pgo /usr/games/ethereal-chess
"""
import statistics
import sys

from search_vs_ethereal import Engine, positions


def main():
    cpu, movetime, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    cmds = sys.argv[4:]
    engines = [Engine(c, cpu) for c in cmds]
    for e in engines:
        e.send("setoption name Hash value 64")
        e.send("setoption name Threads value 1")
        e.ready()
    fens = positions()
    ratios = [[] for _ in cmds]
    for r in range(rounds):
        nodes = [0] * len(cmds)
        ms = [0] * len(cmds)
        for i, fen in enumerate(fens):
            order = list(range(len(cmds)))
            if (i + r) % 2:
                order.reverse()
            for k in order:
                n, t, _ = engines[k].search(fen, f"go movetime {movetime}")
                nodes[k] += n
                ms[k] += t
        nps = [n * 1000 / max(t, 1) for n, t in zip(nodes, ms)]
        for k in range(len(cmds)):
            ratios[k].append(nps[k] / nps[-1])
        print(f"round {r + 1}: " + "  ".join(
            f"{c.split('/')[-1]} {v / 1e6:.3f} M ({v / nps[-1]:.2f})" for c, v in zip(cmds, nps)), flush=True)
    for c, rs in zip(cmds, ratios):
        print(f"{c}: median ratio {statistics.median(rs):.3f} (min {min(rs):.3f}, max {max(rs):.3f})")
    for e in engines:
        e.quit()


if __name__ == "__main__":
    main()
