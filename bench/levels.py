#!/usr/bin/env python3
"""The playing levels of `varnok --extended` against Debian's Stockfish at the same level.

Two steps, each of which can run alone:

  match     for every level X: a fastchess match of Varnok (UCI_LimitStrength true,
            UCI_Elo X) against /usr/games/stockfish (UCI_LimitStrength true,
            UCI_Elo X), Threads 1, Hash 16, openings from ../shared/tools/match/openings.epd,
            colours swapped per opening; the PGN goes to OUT/X-TC.pgn. Prints the
            calibration table: score, Elo difference with its 95% error, W/D/L,
            time forfeits and illegal moves (from the PGN terminations).
  blunders  every move of those games judged by a full-strength Varnok search of
            the position before and after it (`go nodes N`, or `go depth D`):
            the share of each side's moves that lose at least 1, 3 and 9 pawns
            (scores clamped to +-10 pawns, mates counted as 10 pawns).

    bench/levels.py match    BUILD/varnok OUT [--levels 1400,1700] [--games 200] [--tc 10+0.1]
                             [--concurrency 8] [--cpus 0-7]
    bench/levels.py blunders BUILD/varnok OUT [--levels ...] [--tc 10+0.1] [--nodes 200000 | --depth 18]
                             [--games N (first N games of each file)] [--cpus 0-7]
    bench/levels.py monotone BUILD/varnok OUT [--pairs 1700:1400,2000:1700] [--games 40] ...

The monotone step plays the engine at the first level of each pair against
itself at the second (the table gives the higher level's score). fastchess:
../shared/tools/fastchess/fastchess (or FASTCHESS=path).
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests"))
import uci_engine  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SHARED = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "tools"))
FASTCHESS = os.environ.get("FASTCHESS", os.path.join(SHARED, "fastchess", "fastchess"))
OPENINGS = os.path.join(SHARED, "match", "openings.epd")
STOCKFISH = "/usr/games/stockfish"
CLAMP = 1000  # cp: scores beyond this count as this much (mates too)


def varnok_engine(path, elo, name):
    return ["-engine", f"cmd={os.path.abspath(path)}", f"name={name}", "args=--extended",
            "option.UCI_LimitStrength=true", f"option.UCI_Elo={elo}", "option.Hash=16"]


def stockfish_engine(elo):
    return ["-engine", f"cmd={STOCKFISH}", "name=Stockfish", "option.UCI_LimitStrength=true",
            f"option.UCI_Elo={elo}", "option.Hash=16", "option.Threads=1"]


def run_fastchess(first, second, pgn, args):
    cmd = ["taskset", "-c", args.cpus, FASTCHESS] + first + second + [
        "-each", f"tc={args.tc}", "proto=uci", "-rounds", str((args.games + 1) // 2), "-games", "2",
        "-repeat", "-concurrency", str(args.concurrency),
        "-openings", f"file={OPENINGS}", "format=epd", "order=random", f"-srand", str(args.seed),
        "-pgnout", f"file={pgn}", "notation=uci", "append=false", "-recover"]
    subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)


def games_of(pgn):
    """(tags, moves) of every game in a PGN written with notation=uci."""
    text = open(pgn).read()
    for block in re.split(r"\n(?=\[Event )", text):
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', block, re.M))
        if "Result" not in tags:
            continue
        body = re.sub(r"\{[^}]*\}", " ", block[block.rfind("]") + 1:])
        moves = [w for w in body.split() if re.fullmatch(r"[a-h][1-8][a-h][1-8][nbrq]?", w)]
        yield tags, moves


def score_of(tags, name):
    """Points of `name` and its W/D/L in one game."""
    r = tags["Result"]
    if r == "1/2-1/2":
        return 0.5
    white_won = r == "1-0"
    return 1.0 if white_won == (tags["White"] == name) else 0.0


def elo_text(points):
    """The Elo difference with its 95% error as text; "+inf"/"-inf" when every game was won or lost."""
    if not points:
        return "-"
    mean = sum(points) / len(points)
    if mean in (0, 1):
        return "+inf" if mean == 1 else "-inf"
    return "%+.0f +/- %.0f" % elo_with_error(points)


def elo_with_error(points):
    """Elo difference and its 95% error from per-game points (trinomial variance)."""
    n = len(points)
    mean = sum(points) / n
    var = sum((p - mean) ** 2 for p in points) / n
    se = math.sqrt(var / n)

    def elo(s):
        s = min(max(s, 1e-6), 1 - 1e-6)
        return -400 * math.log10(1 / s - 1)

    return elo(mean), (elo(mean + 1.96 * se) - elo(mean - 1.96 * se)) / 2


def table_of(pgn, name):
    """Points of `name` per game, and the faults of each side: [name's, the opponent's]."""
    points, faults = [], {"time forfeit": [0, 0], "illegal move": [0, 0], "crash": [0, 0], "played": []}
    if not os.path.exists(pgn):
        return points, faults
    for tags, _ in games_of(pgn):
        p = score_of(tags, name)
        points.append(p)
        term = tags.get("Termination", "")
        kind = ("time forfeit" if "time" in term else "illegal move" if "illegal" in term else
                "crash" if "stall" in term or "disconnect" in term else None)
        if kind:
            faults[kind][0 if p == 0 else 1] += 1
        else:
            faults["played"].append(p)  # the games no fault ended
    return points, faults


def print_table(rows, title):
    side = lambda f: f"{f[0]} + {f[1]}"
    print(title + " (faults: the first engine's + the opponent's):")
    print("| level | games | score | Elo diff (95%) | W / D / L | time losses | illegal moves | crashes "
          "| Elo diff without the games a fault ended |")
    print("|---|---|---|---|---|---|---|---|---|")
    for label, points, faults in rows:
        if not points:
            continue
        w, d = sum(p == 1 for p in points), sum(p == 0.5 for p in points)
        print(f"| {label} | {len(points)} | {100 * sum(points) / len(points):.1f} % | {elo_text(points)} | "
              f"{w} / {d} / {len(points) - w - d} | {side(faults['time forfeit'])} | {side(faults['illegal move'])} | "
              f"{side(faults['crash'])} | {elo_text(faults['played'])} |")
    sys.stdout.flush()


def match(args):
    os.makedirs(args.out, exist_ok=True)
    rows = []
    for elo in args.levels:
        pgn = os.path.join(args.out, f"{elo}-{args.tc}.pgn")
        if not args.table_only:
            run_fastchess(varnok_engine(args.engine, elo, "Varnok"), stockfish_engine(elo), pgn, args)
        rows.append((str(elo), *table_of(pgn, "Varnok")))
    print_table(rows, f"Varnok against Stockfish at the same UCI_Elo, {args.tc}, Varnok's score")


def monotone(args):
    os.makedirs(args.out, exist_ok=True)
    rows = []
    for pair in args.pairs.split(","):
        high, low = pair.split(":")
        pgn = os.path.join(args.out, f"{high}-vs-{low}-{args.tc}.pgn")
        if not args.table_only:
            run_fastchess(varnok_engine(args.engine, high, "High"), varnok_engine(args.engine, low, "Low"), pgn, args)
        rows.append((f"{high} vs {low}", *table_of(pgn, "High")))
    print_table(rows, f"Varnok's levels against each other, {args.tc}, the higher level's score")


class Judge:
    """A full-strength Varnok that scores positions for the side to move."""

    def __init__(self, path, limit, cpu):
        self.limit = limit
        self.engine = uci_engine.Engine(os.path.abspath(path), cpus=cpu)
        self.engine.send("setoption name Hash value 64")
        self.engine.ready()

    def send(self, text):
        self.engine.send(text)

    def read_until(self, prefix):
        """The last "info depth" line before the first line that starts with prefix."""
        lines = [l for l in self.engine.wait(prefix) if l.startswith("info depth")]
        return lines[-1] if lines else None

    def score(self, fen, moves):
        self.send(f"position fen {fen} moves {' '.join(moves)}" if moves else f"position fen {fen}")
        self.send(f"go {self.limit}")
        info = self.read_until("bestmove")
        if info is None:  # no legal move: mate or stalemate
            return None
        m = re.search(r"score (cp|mate) (-?\d+)", info)
        if m.group(1) == "mate":
            return CLAMP if int(m.group(2)) > 0 else -CLAMP
        return max(-CLAMP, min(CLAMP, int(m.group(2))))

    def quit(self):
        self.engine.quit(timeout=None)


def judge_game(judge, tags, moves):
    """Loss in cp of every move, by the colour and engine that played it."""
    fen = tags["FEN"]
    white_first = fen.split()[1] == "w"
    scores = []
    for i in range(len(moves) + 1):
        s = judge.score(fen, moves[:i])
        if s is None:  # no legal move: the game ended, the side to move mated or stalemated
            s = -CLAMP if tags["Result"] != "1/2-1/2" else 0
        scores.append(s)
    losses = []
    for i, mv in enumerate(moves):
        white = (i % 2 == 0) == white_first
        player = tags["White"] if white else tags["Black"]
        losses.append((player, scores[i] + scores[i + 1]))
    return losses


def blunders(args):
    """Judges every game not yet in OUT/judged-LIMIT.jsonl (one line per game, so that a run
    can be stopped and resumed), then prints the table of all the games judged."""
    limit = f"nodes {args.nodes}" if args.depth == 0 else f"depth {args.depth}"
    cpus = expand_cpus(args.cpus)
    store = os.path.join(args.out, "judged-" + limit.replace(" ", "") + ".jsonl")
    done = {}
    if os.path.exists(store):
        for line in open(store):
            g = json.loads(line)
            done[(g["level"], g["game"])] = g["losses"]
    jobs = []
    for elo in args.levels:
        pgn = os.path.join(args.out, f"{elo}-{args.tc}.pgn")
        for n, (tags, moves) in enumerate(games_of(pgn)):
            if n < args.games and (elo, n) not in done:
                jobs.append((elo, n, tags, moves))
    jobs.sort(key=lambda job: job[1])  # game by game across the levels: a part run covers each level alike
    free = list(cpus)
    lock = threading.Lock()

    def work(job):
        elo, n, tags, moves = job
        with lock:
            cpu = free.pop()
        try:
            judge = Judge(args.engine, limit, cpu)
            losses = judge_game(judge, tags, moves)
            judge.quit()
        finally:
            with lock:
                free.append(cpu)
        with lock:
            done[(elo, n)] = losses
            with open(store, "a") as f:
                f.write(json.dumps({"level": elo, "game": n, "losses": losses}) + "\n")

    with ThreadPoolExecutor(len(cpus)) as pool:
        list(pool.map(work, jobs))
    results = {}
    for (elo, n), losses in done.items():
        if elo in args.levels and n < args.games:
            for player, loss in losses:
                results.setdefault((elo, player), []).append(loss)
    print(f"Moves that lose at least 1, 3 and 9 pawns (judged by Varnok at full strength, go {limit}, "
          f"before and after each move; {args.tc} games, first {args.games} of each level):")
    print("| level | engine | games | moves | >= 1 pawn | >= 3 pawns | >= 9 pawns |")
    print("|---|---|---|---|---|---|---|")
    for elo in args.levels:
        games = sum(1 for (e, n) in done if e == elo and n < args.games)
        for player in ("Varnok", "Stockfish"):
            ls = results.get((elo, player), [])
            if not ls:
                continue
            share = lambda t: 100 * sum(l >= t for l in ls) / len(ls)
            print(f"| {elo} | {player} | {games} | {len(ls)} | {share(100):.2f} % | {share(300):.2f} % | "
                  f"{share(900):.2f} % |")


def expand_cpus(spec):
    out = []
    for part in spec.split(","):
        a, _, b = part.partition("-")
        out += [str(c) for c in range(int(a), int(b or a) + 1)]
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("step", choices=["match", "blunders", "monotone"])
    ap.add_argument("engine")
    ap.add_argument("out")
    ap.add_argument("--levels", default="1400,1700,2000,2300,2600")
    ap.add_argument("--pairs", default="1700:1400,2000:1700,2300:2000,2600:2300")
    ap.add_argument("--games", type=int, default=200)
    ap.add_argument("--tc", default="10+0.1")
    ap.add_argument("--concurrency", type=int, default=8)
    ap.add_argument("--cpus", default="0-7")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--nodes", type=int, default=200000)
    ap.add_argument("--depth", type=int, default=0)
    ap.add_argument("--table-only", action="store_true", help="only read the PGNs of an earlier run")
    args = ap.parse_args()
    args.levels = [int(x) for x in args.levels.split(",")]
    {"match": match, "blunders": blunders, "monotone": monotone}[args.step](args)


if __name__ == "__main__":
    main()
