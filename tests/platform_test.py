#!/usr/bin/env python3
"""A built engine on another platform, checked through its binary as a user runs it.

    platform_test.py [--reference NATIVE] [--quick] [--one-thread] -- RUNNER... BINARY

RUNNER is what starts the binary there (wine, qemu-aarch64 -L ..., node), or
nothing for a native binary. Checks:
  - `bench` prints the node count recorded in tests/data/bench_signature.txt;
  - a UCI session over pipes, with LF and one thread, then CR LF and three: uci, isready,
    a position with moves, go depth, go infinite then stop, and the end of
    input during an infinite and during a finite search (a bestmove, status 0),
    and quit right after go (status 0, under wine too);
  - with --reference, bad input gets the same answers as from the reference
    binary (times and speeds left out), and the command line the same statuses;
  - the perft self-test (`test`) finds no errors.
With --one-thread the engine is one that cannot start threads (the WebAssembly
build without them): Threads above 1 is answered as when threads cannot be
created, one thread searching.
With --quick the bench and the self-test are left out, for a build whose
search and move generation another check covers.
Prints the bench count and its time; exits 1 on the first failure.
"""
import os
import re
import signal
import subprocess
import sys
import time

import uci_engine

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIGNATURE = open(os.path.join(ROOT, "tests", "data", "bench_signature.txt")).read().split()[0]
WINE_KILLS = 0  # exits that wine turned into SIGKILL (see Engine.close_and_wait)
ANSWER_S = 300  # qemu runs a search about five times slower than the machine


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


class Engine(uci_engine.Engine):
    def __init__(self, command, line_end):
        super().__init__(command, line_end, stderr=subprocess.DEVNULL, timeout=ANSWER_S)
        self.under_wine = "wine" in os.path.basename(command[0])

    def close_and_wait(self):
        status = super().close_and_wait()
        # wine now and then kills a process as it exits at the end of its input (SIGKILL, a few
        # runs in a hundred on a loaded machine, also after a plain "uci"); Windows has no such end.
        # The caller still checks that the whole answer came first. "quit" ends the search threads
        # before the process, and there a SIGKILL is a failure (see session).
        if status == -signal.SIGKILL and self.under_wine:
            global WINE_KILLS
            WINE_KILLS += 1
            return 0
        return status


def run(argv, timeout):
    """subprocess.run with the output captured; a run that wine killed as it exited is run again."""
    for _ in range(3):
        done = subprocess.run(argv, capture_output=True, timeout=timeout)
        if not (done.returncode == -signal.SIGKILL and "wine" in os.path.basename(argv[0])):
            break
        global WINE_KILLS
        WINE_KILLS += 1
    return done


BESTMOVE = r"bestmove [a-h][1-8][a-h][1-8][nbrq]?( ponder [a-h][1-8][a-h][1-8][nbrq]?)?$"


ONE_THREAD = False  # --one-thread


def threads_answer(threads):
    """The lines that answer "setoption name Threads value N" (1 <= N)."""
    if ONE_THREAD and threads > 1:
        return ["info string 1 of %d search threads could be started" % threads, "threads=1"]
    return ["threads=%d" % threads]


def session(command, line_end, threads):
    e = Engine(command, line_end)
    e.send("uci")
    e.wait_for("uciok$")
    e.send("setoption name Threads value %d" % threads)
    answer = threads_answer(threads)
    at = e.wait_for(re.escape(answer[-1]) + "$", start=3)
    if e.lines[at - len(answer) + 1:at + 1] != answer:
        fail("Threads %d answered %r" % (threads, e.lines[at - len(answer) + 1:at + 1]))
    e.send("isready")
    e.wait_for("readyok$")
    e.send("position startpos moves e2e4 e7e5 g1f3")
    e.send("go depth 6")
    i = e.wait_for(BESTMOVE)
    if e.wait_for(r"info depth 6 ", start=0) > i:
        fail("no depth 6 line before the bestmove")
    e.send("go infinite")
    time.sleep(1.0)
    if e.count("bestmove") != 1:
        fail("go infinite answered before stop")
    e.send("stop")
    e.wait_for(BESTMOVE, start=i + 1)
    e.send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1")
    e.send("go infinite")
    e.send("isready")
    j = e.wait_for("readyok$", start=i + 1)
    status = e.close_and_wait()  # the end of input stops the infinite search
    k = e.wait_for("bestmove a1a8$", start=j)
    if status != 0:
        fail("exit status %d at the end of input during go infinite" % status)

    e = Engine(command, line_end)
    e.send("position startpos")
    e.send("go depth 7")
    status = e.close_and_wait()  # a finite search runs to its end first
    e.wait_for(r"info depth 7 ")
    e.wait_for(BESTMOVE)
    if status != 0:
        fail("exit status %d at the end of input during go depth 7" % status)
    if e.carriage_returns:
        fail("output lines end in CR LF")

    e = Engine(command, line_end)
    e.send("uci")
    e.send("setoption name Threads value %d" % threads)
    e.send("position startpos")
    e.send("go depth 30")
    e.send("quit")  # right after go: the search ends unanswered, then the process
    e.wait_for("uciok$")
    try:
        status = e.proc.wait(ANSWER_S)
    except subprocess.TimeoutExpired:
        e.proc.kill()
        fail("no exit after quit during go depth 30")
    if status != 0:
        fail("exit status %d at quit during go depth 30" % status)


def wasm_memory(command):
    """A table larger than WebAssembly's 32-bit memory is refused, not wrapped round."""
    e = Engine(command, "\n")
    for mb in (4096, 65536 + 128, 32768):
        e.send("setoption name Hash value %d" % mb)
    e.send("go depth 4")
    e.wait_for(BESTMOVE)
    if e.count("hash=128MB$") != 4 or e.count("info string hash table of .* could not be allocated") != 3:
        fail("oversized tables in WebAssembly: %r" % e.lines)
    e.close_and_wait()


BAD_INPUT = [
    "position fen bad",
    "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",
    "position startpos moves e2e4 e2e5 d2d4",
    "print",
    "position startpos moves e2e4 e7e5 zz",
    "setoption name Hash value 0",
    "setoption name Hash value x",
    "setoption name Hash value 1",
    "setoption name Threads value 0",
    "setoption name Threads value 3",
    "setoption name Threads value 1",  # one thread searches the same way every time
    "setoption name Ponder value maybe",
    "setoption name NoSuchOption value 1",
    "nonsense words",
    "go searchmoves h7h5 e2e4 depth 2",
    "perft 0",
    "perft x",
    "perft 3",
    "position fen 7k/8/8/8/8/8/8/K6q w - - 0 1",
    "go depth 3 nodes x searchmoves zz a1a2",
    "isready",
]


def normalised(lines, reference=False):
    out = []
    for l in lines:
        if reference and l == "threads=3":  # the one Threads above 1 in BAD_INPUT
            out += threads_answer(3)
            continue
        l = re.sub(r"\bnodes \d+", "nodes N", l)  # the keys come from the clock
        l = re.sub(r"\b(NO-)?POPCNT\b", "TAG", l)
        l = re.sub(r"\b(time|nps)( :)? -?\d+", r"\1 T", l)
        l = re.sub(r"time: \d+ms, nps: \d+", "time: T, nps: T", l)
        out.append(l)
    return out


def answers(command, line_end="\n", reference=False):
    """The answers to BAD_INPUT; each search is waited for, so that no speed shows in the order."""
    e = Engine(command, line_end)
    searches = 0
    for line in BAD_INPUT:
        e.send(line)
        if line.startswith("go"):
            searches += 1
            e.wait_count("bestmove", searches)
    status = e.close_and_wait()
    return status, normalised(e.all_lines(), reference)


COMMAND_LINES = [["nonsense"], ["perft", "x"], ["perft", "4"], ["bench", "2", "0"]]


def main():
    global ONE_THREAD
    args = sys.argv[1:]
    reference = None
    quick = False
    while args and args[0] != "--":
        if args[0] == "--reference":
            reference = args[1].split()
            args = args[2:]
        elif args[0] == "--quick":
            quick = True
            args = args[1:]
        elif args[0] == "--one-thread":
            ONE_THREAD = True
            args = args[1:]
        else:
            fail("usage: platform_test.py [--reference NATIVE] [--quick] [--one-thread] -- RUNNER... BINARY")
    command = args[1:]
    if not command:
        fail("no binary given")

    if not quick:
        start = time.time()
        done = run(command + ["bench"], 1800)
        took = time.time() - start
        found = re.search(r"Nodes searched\s*:\s*(\d+)", done.stdout.decode())
        count = found.group(1) if found else "none"
        print("bench: %s nodes, %.1f s (%s)" % (count, took, " ".join(command)))
        if done.returncode != 0 or count != SIGNATURE:
            fail("bench printed %s, status %d; recorded %s" % (count, done.returncode, SIGNATURE))

    if os.path.basename(command[0]) == "node":
        wasm_memory(command)
    session(command, "\n", 1)
    session(command, "\r\n", 3)
    print("uci session: ok (LF with 1 thread, CR LF with %s)" % ("3 asked, 1 searching" if ONE_THREAD else "3"))

    if reference:
        for line_end in ("\n", "\r\n"):
            want, got = answers(reference, reference=True), answers(command, line_end)
            if want != got:
                for a, b in zip(want[1], got[1]):
                    if a != b:
                        print("  reference: %r\n  here:      %r" % (a, b))
                        break
                fail("bad input answered otherwise than by the reference (status %d/%d, %d/%d lines)"
                     % (want[0], got[0], len(want[1]), len(got[1])))
        for words in COMMAND_LINES:
            want = run(reference + words, ANSWER_S)
            got = run(command + words, ANSWER_S)
            if want.returncode != got.returncode or \
                    normalised(want.stderr.decode().splitlines()) != normalised(got.stderr.decode().splitlines()):
                fail("`%s` gave status %d and %r, the reference %d and %r" % (
                    " ".join(words), got.returncode, got.stderr.decode(), want.returncode, want.stderr.decode()))
        print("bad input: the same answers as the reference")

    # The move generator's self-test, on this platform's arithmetic.
    if not quick:
        done = run(command + ["test"], 1800)
        if done.returncode != 0 or not done.stdout.decode().splitlines()[-1:] == ["errors: 0"]:
            fail("the self-test: status %d, %r" % (done.returncode, done.stdout.decode()[-200:]))
        print("self-test: errors: 0")
    if WINE_KILLS:
        print("note: wine killed the engine %d times as it exited, after its answer" % WINE_KILLS)


if __name__ == "__main__":
    try:
        main()
    except uci_engine.EngineError as error:
        fail(str(error))
