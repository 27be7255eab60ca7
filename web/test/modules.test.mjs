// The page's modules without a browser: the game's rules and results, PGN
// out and in, the clock, the address, scores as shown.
import assert from "node:assert/strict";
import { test } from "node:test";
import { Game } from "../src/game.mjs";
import { parsePgn, toPgn } from "../src/pgn.mjs";
import { Clock, clockText } from "../src/clock.mjs";
import { fenFromHash, gameData, gameFromData, hashOfFen } from "../src/saved.mjs";
import { sanLine, scoreText, whiteView } from "../src/notation.mjs";
import { barShare } from "../src/analysis-view.mjs";
import { statusText } from "../src/status.mjs";

const play = (game, moves) => {
  for (const m of moves.split(" ")) assert.ok(game.play(m), m);
  return game;
};

test("the end of a game by the rules, with its result and reason", () => {
  const cases = [
    ["checkmate", new Game(), "f3 e5 g4 Qh4", "0-1", "Black wins by checkmate"],
    ["stalemate", new Game("7k/5Q2/8/6K1/8/8/8/8 w - - 0 1"), "Kg6", "1/2-1/2", "Draw by stalemate"],
    [
      "insufficient material",
      new Game("8/8/8/4k3/8/8/3q4/4K3 w - - 0 1"),
      "Kxd2",
      "1/2-1/2",
      "Draw by insufficient material",
    ],
    ["repetition", new Game(), "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8", "1/2-1/2", "Draw by repetition"],
    ["fifty moves", new Game("8/8/8/4k3/8/8/3r4/R3K3 w - - 99 80"), "Ra8", "1/2-1/2", "Draw by the fifty-move rule"],
  ];
  for (const [reason, game, moves, result, text] of cases) {
    assert.equal(game.result(), null, reason + " not before");
    play(game, moves);
    assert.deepEqual(game.result(), { result, reason, text }, reason);
    assert.equal(game.play("a3") || game.play("Ke1"), null, "no move after the end: " + reason);
  }
  const g = play(new Game(), "e4 e5");
  g.end("w", "resignation");
  assert.deepEqual(g.result(), { result: "0-1", reason: "resignation", text: "Black wins: White resigned" });
  g.end("b", "time");
  assert.equal(g.result().text, "White wins on time");
});

test("navigation and a new line from an earlier position, with the cut moves back on undo", () => {
  const g = play(new Game(), "e4 e5 Nf3 Nc6");
  g.goTo(2);
  assert.equal(g.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
  assert.equal(g.positionLine(), "position startpos moves e2e4 e7e5");
  const { cut } = g.play("d4");
  assert.deepEqual(
    cut.map((m) => m.san),
    ["Nf3", "Nc6"],
  );
  assert.deepEqual(
    g.moves.map((m) => m.san),
    ["e4", "e5", "d4"],
  );
  g.restore(2, cut);
  assert.deepEqual(
    g.moves.map((m) => m.san),
    ["e4", "e5", "Nf3", "Nc6"],
  );
  assert.equal(g.ply, 4);
  const black = new Game("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  play(black, "e5 Nf3");
  assert.deepEqual(
    [1, 2, 3].map((ply) => black.moveNumber(ply)),
    ["1...", "2.", "2..."],
  );
  assert.match(black.positionLine(), /^position fen \S+ b KQkq - 0 1 moves e7e5 g1f3$/);
});

test("PGN out: the usual tags, a set-up position, evaluations as [%eval], the result", () => {
  const g = play(new Game(), "f3 e5 g4 Qh4");
  g.moves[0].eval = { cp: -34 };
  g.moves[3].eval = { mate: -0 };
  g.moves[2].eval = { mate: -1 };
  const pgn = toPgn(g, { White: "You", Black: "Varnok 1400" });
  for (const tag of ["Event", "Site", "Date", "Round"]) assert.match(pgn, new RegExp(`^\\[${tag} ".+"\\]$`, "m"));
  assert.match(pgn, /^\[White "You"\]\n\[Black "Varnok 1400"\]\n\[Result "0-1"\]\n\[Termination "normal"\]\n\n/m);
  assert.match(
    pgn,
    /\n1\. f3 \{\[%eval -0\.34\]\} 1\.\.\. e5 2\. g4 \{\[%eval #-1\]\} 2\.\.\. Qh4# \{\[%eval #0\]\}\n\{Black wins by checkmate\} 0-1\n$/,
  );
  const set = play(new Game("4k3/8/8/8/8/8/4P3/4K3 b - - 0 30"), "Kd7");
  assert.match(toPgn(set), /\[SetUp "1"\]\n\[FEN "4k3\/8\/8\/8\/8\/8\/4P3\/4K3 b - - 0 30"\]/);
  assert.match(toPgn(set), /\n30\.\.\. Kd7 \*\n$/);
});

test("PGN in: comments, NAGs, variations and move numbers passed over; evaluations kept; a round trip", () => {
  const text = `[Event "Club"]
[White "A \\"Quoted\\" Name"]
[Result "1-0"]

1. e4 {[%eval 0.30] [%clk 0:05:00]} e5 $1 2. Nf3!? (2. Bc4 Nf6 (2... Bc5 3. Qh5) 3. d3) Nc6 ; a comment
3.Bb5 a6 {[%eval #-3]} 4. Ba4 1-0

[Event "Second"]

1. d4 *`;
  const { game, tags, result } = parsePgn(text);
  assert.equal(tags.White, 'A "Quoted" Name');
  assert.equal(result, "1-0");
  assert.deepEqual(
    game.moves.map((m) => m.san),
    ["e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4"],
  );
  assert.deepEqual(game.moves[0].eval, { cp: 30 });
  assert.deepEqual(game.moves[5].eval, { mate: -3 });
  assert.equal(game.moves[1].eval, null);
  const again = parsePgn(toPgn(game));
  assert.deepEqual(gameData(again.game), gameData(game));

  const set = parsePgn('[FEN "4k3/8/8/8/8/8/4P3/4K3 b - - 0 30"]\n\n30... Kd7 31. e4 *');
  assert.equal(set.game.fen(), "8/3k4/8/8/4P3/8/8/4K3 b - - 0 31");
  assert.throws(() => parsePgn("1. e4 e5 2. Ke3"), /move 2\. Ke3 is not legal here/);
  assert.throws(() => parsePgn('[FEN "nonsense"]\n\n*'), /the FEN tag is not a position/);
  assert.throws(() => parsePgn("hello world"), /move 1\. hello is not legal here/);
});

test("the clock: time runs for the side to move, the increment after its move, the flag", () => {
  const c = Clock.parse("10+5");
  assert.equal(c.name, "10+5");
  c.moved("w", 0); // White's first move: Black's time runs
  assert.equal(c.remaining("b", 3000), 597000);
  c.moved("b", 3000);
  assert.equal(c.remaining("b", 999999), 602000);
  assert.equal(c.goLine(4000), "go wtime 599000 btime 602000 winc 5000 binc 5000");
  assert.equal(c.flagged(600000), null);
  assert.equal(c.flagged(603000), "w");
  c.start("b", 5000); // a take back: White's 2 s are spent, Black's time runs
  assert.deepEqual([c.remaining("w", 9000), c.remaining("b", 9000)], [598000, 598000]);
  assert.equal(Clock.parse(""), null);
  assert.deepEqual([300000, 61000, 9300, 0].map(clockText), ["5:00", "1:01", "0:09.3", "0:00.0"]);
});

test("the address: #fen= both ways; a saved game comes back as it was", () => {
  const fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
  assert.equal(fenFromHash(hashOfFen(fen)), fen);
  assert.equal(fenFromHash("#fen=" + encodeURIComponent(fen)), fen);
  assert.equal(fenFromHash("#fen=8/8/8/8/8/8/8/8+w+-+-+0+1"), "8/8/8/8/8/8/8/8 w - - 0 1");
  assert.equal(fenFromHash("#other"), null);
  assert.equal(fenFromHash("#fen=%E0%A4%A"), null);
  const g = play(new Game(), "e4 e5 Nf3");
  g.moves[1].eval = { cp: 12 };
  g.goTo(1);
  const back = gameFromData(JSON.parse(JSON.stringify(gameData(g))));
  assert.deepEqual(gameData(back), gameData(g));
  assert.equal(back.ply, 1);
  assert.equal(gameFromData({ startFen: "x", moves: [] }), null);
  assert.equal(gameFromData({ startFen: g.startFen, moves: [["e2e5", null]] }), null);
});

test("scores and lines as shown: from White's side, mates as #N, numbered lines", () => {
  assert.deepEqual(
    [
      [{ cp: 34 }, true],
      [{ cp: 34 }, false],
      [{ mate: 3 }, true],
      [{ mate: 2 }, false],
      [{ cp: 0 }, false],
    ].map(([s, w]) => scoreText(whiteView(s, w))),
    ["+0.34", "-0.34", "#3", "#-2", "0.00"],
  );
  const fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 4 4";
  assert.equal(sanLine(fen, ["f6e4", "e1g1", "zz99"]), "4... Nxe4 5. O-O");
  assert.equal(barShare(null), 0.5);
  assert.equal(barShare({ mate: -2 }), 0);
  assert.ok(barShare({ cp: 100 }) > 0.5 && barShare({ cp: 100 }) < barShare({ cp: 300 }));
});

test("the status line follows the state: never thinking when the engine is not, the result once the game is over", () => {
  const playing = play(new Game(), "e4");
  const mated = play(new Game(), "f3 e5 g4 Qh4");
  const looking = play(new Game(), "e4 e5");
  looking.goTo(1);
  const ready = { engine: "ready", engineSide: "b", paused: false, analysing: false, thinking: false, readyNote: "" };
  const cases = [
    [{ game: playing, thinking: true }, "Varnok is thinking…"],
    [{ game: playing }, "Varnok is to move"],
    [{ game: playing, paused: true }, "Varnok (Black) is to move: press Play from here, or Analyse"],
    [{ game: playing, engineSide: "w" }, "Your move"],
    [{ game: playing, engineSide: null }, "Black to move"],
    [{ game: playing, analysing: true }, "Analysing: press Stop to end"],
    [{ game: mated, engineSide: "w" }, "Black wins by checkmate"],
    [{ game: mated, analysing: true }, "Black wins by checkmate"],
    [{ game: looking }, "Looking at the position after 1. e4 (End or → goes back to the game)"],
    [
      { game: new Game(), engine: "starting", engineSide: "b" },
      "Your move (the engine is starting; you can move already)",
    ],
    [
      { game: playing, engine: "stopped", engineText: "The engine stopped (status 0)" },
      "The engine stopped (status 0): press Restart to start it again",
    ],
  ];
  for (const [page, text] of cases) assert.equal(statusText({ ...ready, ...page }), text);
});
