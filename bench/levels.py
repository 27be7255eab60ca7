#!/usr/bin/env python3
"""The playing levels of `varnok --extended` against Debian's Stockfish at the same level.

Three steps, each of which can run alone:

  match     for every level X: a fastchess match of Varnok (UCI_LimitStrength true,
            UCI_Elo X) against /usr/games/stockfish (UCI_LimitStrength true,
            UCI_Elo X), Threads 1, Hash 16, openings from ../shared/tools/match/openings.epd,
            colours swapped per opening; the PGN goes to OUT/X-TC.pgn. Prints the
            calibration table: score, Elo difference with its 95% error, W/D/L,
            time forfeits and illegal moves (from the PGN terminations).
  blunders  every move of those games judged by a full-strength Varnok search of
            the position before and after it (`go nodes N`, or `go depth D`; each
            position sent as a FEN, the hash kept along each game; moves 40 plies
            or more after a capture or pawn move are left out; --confirm D2: the
            moves that lose a pawn or more judged again at depth D2): the share of
            each side's moves that lose at least 1, 3 and 9 pawns (scores clamped
            to +-10 pawns, mates counted as 10 pawns). The judged games are kept
            in OUT/judged-LIMIT.jsonl; a run resumes where one stopped, and
            --table-only prints the table of what it holds.

    bench/levels.py match    BUILD/varnok OUT [--levels 1400,1700] [--games 200] [--tc 10+0.1]
                             [--concurrency 8] [--cpus 0-7]
    bench/levels.py blunders BUILD/varnok OUT [--levels ...] [--tc 10+0.1] [--nodes 200000 | --depth 16]
                             [--confirm 22]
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
import tempfile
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
FIFTY_LEFT_OUT = 40  # plies since a capture or pawn move from which on the judge leaves moves out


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
        "-pgnout", f"file={os.path.abspath(pgn)}", "notation=uci", "append=false", "-recover"]
    with tempfile.TemporaryDirectory() as scratch:  # fastchess leaves its config.json in its directory
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True, cwd=scratch)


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
    """A full-strength Varnok that scores positions for the side to move. It keeps its hash
    from one position to the next, so that the positions of a game, one move apart, are cheap."""

    def __init__(self, path, cpu):
        self.engine = uci_engine.Engine(os.path.abspath(path), cpus=cpu)
        self.engine.send("setoption name Hash value 64")
        self.engine.ready()

    def score(self, fen, moves, limit):
        """The score of the position after `moves` from fen (cp, clamped; mates count as
        CLAMP), or None when the side to move has no legal move."""
        e = self.engine
        e.send(f"position fen {fen} moves {' '.join(moves)}" if moves else f"position fen {fen}")
        e.send(f"go {limit}")
        infos = [l for l in e.wait("bestmove") if l.startswith("info depth")]
        if not infos:
            return None
        m = re.search(r"score (cp|mate) (-?\d+)", infos[-1])
        if m.group(1) == "mate":
            return CLAMP if int(m.group(2)) > 0 else -CLAMP
        return max(-CLAMP, min(CLAMP, int(m.group(2))))

    def quit(self):
        self.engine.quit(timeout=None)


def game_fens(tags, moves, cpu):
    """The FEN of every position of a game, from the first to the last (Stockfish's `d`)."""
    sf = uci_engine.Engine(STOCKFISH, cpus=cpu)
    fens = [tags["FEN"]]
    for mv in moves:
        sf.send(f"position fen {fens[-1]} moves {mv}")
        sf.send("d")
        fens.append(next(l for l in sf.wait("Checkers") if l.startswith("Fen: "))[5:])
    sf.send("quit")
    sf.proc.wait()
    return fens


def move_losses(judge, tags, moves, fens, limit, plies=None):
    """Loss in cp of every move (or of those at `plies`): the score before it plus the score
    after it, each for its side to move; None for a move left out. The judge gets each
    position as a FEN alone: given the game's moves it would score a move that lets the
    other side go back to a position of the game as a draw, which the rules do not (one
    repetition is none), and which a player that knows the rules allows freely. As a FEN
    loses the count of the fifty-move rule, moves FIFTY_LEFT_OUT plies or more after the
    last capture or pawn move are left out. A move that ends the game drawn scores 0 after it."""
    drawn = tags["Result"] == "1/2-1/2"

    def score(i):
        if i == len(moves) and drawn:
            return 0
        s = judge.score(fens[i], [], limit)
        if s is None:  # no legal move: the game ended, the side to move mated
            s = -CLAMP
        return s

    judged = [i for i in (range(len(moves)) if plies is None else plies) if int(fens[i].split()[4]) < FIFTY_LEFT_OUT]
    scores = {}
    for i in judged:
        for k in (i, i + 1):
            if k not in scores:
                scores[k] = score(k)
    losses = {i: scores[i] + scores[i + 1] for i in judged}
    if plies is not None:
        return losses
    return [losses.get(i) for i in range(len(moves))]


def players(tags, moves):
    """The engine that played each move."""
    white_first = tags["FEN"].split()[1] == "w"
    return [tags["White"] if (i % 2 == 0) == white_first else tags["Black"] for i in range(len(moves))]


def blunders(args):
    """Judges every game not yet in OUT/judged-LIMIT.jsonl (one line per game, so that a run
    can be stopped and resumed), then prints the table of all the games judged. With
    --confirm D, every move found to lose a pawn or more is judged again at depth D (the
    positions before and after it, back to back), and that loss counts: the first judge's
    own misreadings drop out."""
    limit = f"nodes {args.nodes}" if args.depth == 0 else f"depth {args.depth}"
    confirm = f"depth {args.confirm}" if args.confirm else None
    cpus = expand_cpus(args.cpus)
    store = os.path.join(args.out, "judged-" + limit.replace(" ", "") + ".jsonl")
    done = {}  # (level, game) -> the stored line; a later line for a game replaces an earlier one
    if os.path.exists(store):
        for line in open(store):
            g = json.loads(line)
            done[(g["level"], g["game"])] = g
    confirmed = lambda g: confirm is None or g.get("confirm") == confirm
    jobs = []
    for elo in args.levels:
        pgn = os.path.join(args.out, f"{elo}-{args.tc}.pgn")
        for n, (tags, moves) in enumerate(games_of(pgn)):
            if n < args.games and not args.table_only and not ((elo, n) in done and confirmed(done[(elo, n)])):
                jobs.append((elo, n, tags, moves))
    jobs.sort(key=lambda job: job[1])  # game by game across the levels: a part run covers each level alike
    free = list(cpus)
    lock = threading.Lock()

    def work(job):
        elo, n, tags, moves = job
        with lock:
            cpu = free.pop()
            g = dict(done.get((elo, n)) or {"level": elo, "game": n})
        try:
            fens = game_fens(tags, moves, cpu)
            judge = Judge(args.engine, cpu)
            if "losses" not in g:
                losses = move_losses(judge, tags, moves, fens, limit)
                g["losses"] = [[p, l] for p, l in zip(players(tags, moves), losses)]
            if confirm:
                flagged = [i for i, (_, l) in enumerate(g["losses"]) if l is not None and l >= 100]
                again = move_losses(judge, tags, moves, fens, confirm, flagged)
                g["confirm"], g["confirmed"] = confirm, {str(i): l for i, l in again.items()}
            judge.quit()
        finally:
            with lock:
                free.append(cpu)
        with lock:
            done[(elo, n)] = g
            with open(store, "a") as f:
                f.write(json.dumps(g) + "\n")

    with ThreadPoolExecutor(len(cpus)) as pool:
        list(pool.map(work, jobs))
    results, games = {}, {}
    for (elo, n), g in done.items():
        if elo not in args.levels or n >= args.games or not confirmed(g):
            continue
        games[elo] = games.get(elo, 0) + 1
        again = g.get("confirmed", {}) if confirm else {}
        for i, (player, loss) in enumerate(g["losses"]):
            if loss is not None:
                results.setdefault((elo, player), []).append(again.get(str(i), loss))
    how = f"go {limit}" + (f", the moves losing 1 pawn or more judged again at go {confirm}" if confirm else "")
    print(f"Moves that lose at least 1, 3 and 9 pawns (judged by Varnok at full strength, {how}; "
          f"the positions before and after each move; {args.tc} games, first {args.games} of each level):")
    print("| level | engine | games | moves | >= 1 pawn | >= 3 pawns | >= 9 pawns |")
    print("|---|---|---|---|---|---|---|")
    for elo in args.levels:
        for player in ("Varnok", "Stockfish"):
            ls = results.get((elo, player), [])
            if not ls:
                continue
            share = lambda t: 100 * sum(l >= t for l in ls) / len(ls)
            print(f"| {elo} | {player} | {games[elo]} | {len(ls)} | {share(100):.2f} % | {share(300):.2f} % | "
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
    ap.add_argument("--confirm", type=int, default=0, help="judge the moves losing a pawn or more again at this depth")
    ap.add_argument("--table-only", action="store_true", help="only read the PGNs of an earlier run")
    args = ap.parse_args()
    args.levels = [int(x) for x in args.levels.split(",")]
    {"match": match, "blunders": blunders, "monotone": monotone}[args.step](args)


if __name__ == "__main__":
    main()
