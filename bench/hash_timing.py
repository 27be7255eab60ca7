#!/usr/bin/env python3
"""Time to set the table size and to clear it, for several engines, taking turns.

Each run starts the engine afresh on the given CPUs, sets the threads, then
times "setoption name Hash value MB" up to the "readyok" of an "isready" (the
table allocated and cleared), then "ucinewgame" up to its "readyok" (cleared
once more). The engines take turns in every round, the order swapped from one
round to the next. In every round each size is first set once untimed (by the
first engine): the first large table after other work waits for the kernel to
reclaim and compact memory (seconds of system time at 16 GB), and that would
fall on whichever engine came first. A size is skipped in a round when the
machine has less memory available than it needs with a margin of 2 GB.

    bench/hash_timing.py CPUS THREADS ROUNDS MB[,MB...] ENGINE...
    bench/hash_timing.py 11,12 2 3 1024,8192,16384 build/varnok /usr/games/stockfish /usr/games/ethereal-chess
"""
import os
import subprocess
import sys
import time


def available_mb():
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1]) // 1024
    return 0


class Engine:
    def __init__(self, cmd, cpus):
        self.p = subprocess.Popen(["taskset", "-c", cpus, cmd], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait_for(self, word):
        for line in self.p.stdout:
            if line.split()[:1] == [word]:
                return
        raise RuntimeError("the engine ended before " + word)

    def timed(self, line):
        t0 = time.monotonic()
        self.send(line)
        self.send("isready")
        self.wait_for("readyok")
        return time.monotonic() - t0

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=60)


def run(cmd, cpus, threads, mb):
    e = Engine(cmd, cpus)
    e.send("uci")
    e.wait_for("uciok")
    e.send("setoption name Threads value %d" % threads)
    e.send("isready")
    e.wait_for("readyok")
    set_s = e.timed("setoption name Hash value %d" % mb)
    clear_s = e.timed("ucinewgame")
    e.quit()
    return set_s, clear_s


def main():
    cpus, threads, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    sizes = [int(s) for s in sys.argv[4].split(",")]
    cmds = sys.argv[5:]
    times = {(c, mb): [] for c in cmds for mb in sizes}
    for r in range(rounds):
        for mb in sizes:
            order = cmds if r % 2 == 0 else list(reversed(cmds))
            if available_mb() >= mb + 2048:
                run(cmds[0], cpus, threads, mb)  # the warm-up, untimed
            for c in order:
                if available_mb() < mb + 2048:
                    print("round %d: %d MB skipped for %s, %d MB available" % (r + 1, mb, c, available_mb()))
                    continue
                set_s, clear_s = run(c, cpus, threads, mb)
                times[(c, mb)].append((set_s, clear_s))
                print("round %d: %6d MB %-32s set %.3f s  ucinewgame %.3f s" % (r + 1, mb, c, set_s, clear_s),
                      flush=True)
    print("\n| Hash | " + " | ".join(os.path.basename(c) + " set / ucinewgame (min-max s)" for c in cmds) + " |")
    print("|---" * (len(cmds) + 1) + "|")
    for mb in sizes:
        cells = []
        for c in cmds:
            t = times[(c, mb)]
            if not t:
                cells.append("-")
                continue
            s, n = [x[0] for x in t], [x[1] for x in t]
            cells.append("%.3f-%.3f / %.3f-%.3f" % (min(s), max(s), min(n), max(n)))
        print("| %d MB | " % mb + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
