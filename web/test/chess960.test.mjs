// Chess960 without a browser: the start positions by their numbers, the
// castling rules (the cases that go wrong most often), rights lost by play,
// a game of it in the page's modules.
import assert from "node:assert/strict";
import { test } from "node:test";
import { Chess960, backRank, boardTargets, isChess960Fen, startFen, startNumber } from "../src/chess960.mjs";
import { Game } from "../src/game.mjs";
import { parsePgn, toPgn } from "../src/pgn.mjs";
import { gameData, gameFromData } from "../src/saved.mjs";
import { sanLine } from "../src/notation.mjs";

test("the start positions by their numbers", () => {
  const known = [
    [0, "BBQNNRKR"],
    [1, "BQNBNRKR"],
    [2, "BQNNRBKR"],
    [518, "RNBQKBNR"],
    [959, "RKRNNQBB"],
  ];
  for (const [n, rank] of known) assert.equal(backRank(n), rank, `number ${n}`);
  assert.equal(startFen(518), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");
  assert.equal(startFen(959), "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAca - 0 1");

  const seen = new Set();
  for (let n = 0; n < 960; ++n) {
    const rank = backRank(n);
    seen.add(rank);
    const b = [...rank].flatMap((p, i) => (p === "B" ? [i % 2] : []));
    assert.deepEqual(b.sort(), [0, 1], `bishops on both colours: ${n} ${rank}`);
    assert.match(rank, /^[^K]*R[^R]*K[^R]*R[^K]*$/, `the king between the rooks: ${n}`);
    assert.equal(startNumber(startFen(n)), n);
  }
  assert.equal(seen.size, 960);
  assert.equal(startNumber("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"), null);
  for (const n of [-1, 960, 1.5, "518"]) assert.throws(() => backRank(n), RangeError);
});

const castles = (fen) =>
  new Chess960(fen)
    .moves({ verbose: true })
    .filter((m) => m.kingTo)
    .map((m) => `${m.san} ${m.from}${m.to}`)
    .sort();

test("castling from any start: who may castle, written as the king taking its rook", () => {
  const cases = [
    ["the standard squares", "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", ["O-O e1h1", "O-O-O e1a1"]],
    ["X-FEN reads as Shredder-FEN", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", ["O-O e1h1", "O-O-O e1a1"]],
    ["king on b1, its rook beside it", "rk6/8/8/8/8/8/8/RK6 w Aa - 0 1", ["O-O-O b1a1"]],
    ["the king stays on g1", "6kr/8/8/8/8/8/8/6KR w Hh - 0 1", ["O-O g1h1"]],
    ["the king stays on c1, the rook goes a long way", "7k/8/8/8/8/8/8/R1K5 w A - 0 1", ["O-O-O c1a1"]],
    ["the rook's destination attacked, the king's way free", "3r3k/8/8/8/8/8/8/RK6 w A - 0 1", ["O-O-O b1a1"]],
    ["blocked only by the other rook", "k7/8/8/8/8/8/8/1R1RK3 w B - 0 1", []],
    ["the other rook on the king's destination", "k7/8/8/8/8/8/8/4KRR1 w G - 0 1", []],
    ["the castling rook shields the king's destination", "k7/8/8/8/8/8/8/rRK5 w B - 0 1", []],
    ["in check", "1k2r3/8/8/8/8/8/8/R3K2R w HA - 0 1", []],
    ["a square the king crosses attacked", "1k3r2/8/8/8/8/8/8/R3K2R w HA - 0 1", ["O-O-O e1a1"]],
    ["Black, giving check by castling", "r3k3/8/8/8/8/8/8/3K4 b a - 0 1", ["O-O-O+ e8a8"]],
  ];
  for (const [what, fen, expected] of cases) assert.deepEqual(castles(fen), expected, what);
});

test("a castling right whose king or rook is not there is refused", () => {
  for (const [fen, why] of [
    ["4k3/8/8/8/8/8/8/4K3 w H - 0 1", /without a rook/],
    ["4k3/8/8/8/8/8/4K3/7R w H - 0 1", /without the king/],
    ["4k3/8/8/8/8/8/8/R3K3 w K - 0 1", /without a rook/],
    ["4k3/8/8/8/8/8/8/RR2K3 w AB - 0 1", /two castling rights on one side/],
    ["4k3/8/8/8/8/8/8/4K2R w E - 0 1", /without a rook/],
    ["4k3/8/8/8/8/8/8/4K2R w H1 - 0 1", /is not one/],
  ])
    assert.throws(() => new Chess960(fen), why, fen);
});

test("castling by the king onto its rook or onto its square, rights lost by play", () => {
  const c = new Chess960(startFen(518));
  for (const san of ["e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5"]) c.move(san);
  const board = boardTargets(c.moves({ square: "e1", verbose: true }));
  assert.deepEqual(board.map((m) => m.to).sort(), ["e2", "f1", "g1", "h1"]);
  const played = c.move({ from: "e1", to: "g1" });
  assert.equal(played.san, "O-O");
  assert.equal(played.from + played.to, "e1h1");
  assert.equal(c.fen(), "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b ha - 5 4");
  c.move("Nf6");
  assert.throws(() => c.move("O-O"), "no second castling");

  // King on f1: g1 is a king's move; castling only by taking the rook.
  const f = new Chess960("k7/8/8/8/8/8/8/5K1R w H - 0 1");
  assert.equal(f.move({ from: "f1", to: "g1" }).san, "Kg1");
  const f2 = new Chess960("k7/8/8/8/8/8/8/5K1R w H - 0 1");
  assert.equal(f2.move({ from: "f1", to: "h1" }).san, "O-O");
  assert.equal(f2.fen(), "k7/8/8/8/8/8/8/5RK1 b - - 1 1");

  const rights = (fen, moves) => {
    const x = new Chess960(fen);
    for (const m of moves) x.move(m);
    return x.fen().split(" ")[2];
  };
  const start = startFen(0); // bbqnnrkr: rooks on f and h
  assert.equal(rights(start, ["h4", "a5", "Rh3"]), "Fhf", "a rook that moves");
  assert.equal(rights(start, ["f4", "e5", "Kf2"]), "hf", "the king that moves");
  assert.equal(rights(start, ["b3", "g6", "Bxh8"]), "HFf", "a rook taken on its square");
  assert.equal(rights("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", ["O-O", "O-O-O"]), "-", "castled");
});

test("repetition counts castling rights, stalemate counts castling", () => {
  const r = new Chess960("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1");
  for (const m of ["Kf1", "Kf8", "Ke1", "Ke8", "Kf1", "Kf8", "Ke1", "Ke8"]) r.move(m);
  assert.equal(r.isThreefoldRepetition(), false, "the start had its castling rights: twice only");
  for (const m of ["Kf1", "Kf8"]) r.move(m);
  assert.equal(r.isThreefoldRepetition(), true);
  // White's only legal move is to castle (the king stays on g1): no stalemate.
  const only = new Chess960("k4r2/8/8/8/8/7p/7P/6KR w H - 0 1");
  assert.deepEqual(only.moves(), ["O-O"]);
  assert.equal(only.isStalemate(), false);
  only.move("O-O");
  assert.equal(only.fen(), "k4r2/8/8/8/8/7p/7P/5RK1 b - - 1 1");
});

test("a Chess960 game in the page's modules: moves, the engine's position line, PGN, saved", () => {
  // Start 0, bbqnnrkr: king g1, rooks f1 and h1; castling long takes the king to c1.
  const g = new Game(startFen(0), { chess960: true });
  for (const m of ["d4", "d5", "Nd3", "Nd6", "Nc3", "Nc6", "Qd2", "Qd7"]) assert.ok(g.play(m), m);
  const targets = g.legalMoves("g1").map((m) => m.to);
  assert.ok(targets.includes("f1") && targets.includes("c1"), "castling by the rook or the king's square");
  const castled = g.play({ from: "g1", to: "c1" }).move;
  assert.deepEqual([castled.san, castled.uci], ["O-O-O", "g1f1"]);
  assert.ok(g.play("g8f8"), "Black castles as the engine writes it");
  assert.equal(g.moves[9].san, "O-O-O");
  assert.equal(g.fen(), "bbkr3r/pppqpppp/2nn4/3p4/3P4/2NN4/PPPQPPPP/BBKR3R w - - 8 6");
  assert.equal(g.positionLine(), `position fen ${startFen(0)} moves d2d4 d7d5 e1d3 e8d6 d1c3 d8c6 c1d2 c8d7 g1f1 g8f8`);
  assert.equal(new Game(startFen(518), { chess960: true }).positionLine(), `position fen ${startFen(518)}`);

  const pgn = toPgn(g);
  assert.match(
    pgn,
    /\[Variant "Chess960"\]\n\[SetUp "1"\]\n\[FEN "bbqnnrkr\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/BBQNNRKR w HFhf - 0 1"\]/,
  );
  assert.match(pgn, /5\. O-O-O O-O-O \*/);
  const back = parsePgn(pgn).game;
  assert.equal(back.chess960, true);
  assert.equal(back.fen(), g.fen());
  assert.equal(gameFromData(JSON.parse(JSON.stringify(gameData(g)))).fen(), g.fen());

  assert.equal(sanLine(g.fen(8), ["g1f1", "g8f8"], Infinity, true), "5. O-O-O O-O-O");
  assert.equal(isChess960Fen(startFen(518)), true);
  assert.equal(isChess960Fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), false);
  assert.equal(isChess960Fen("bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1"), true);
});

test("the legal moves agree with the engine's along games from random starts", async () => {
  const { createEngine } = await import("../../packages/varnok-wasm/node.mjs");
  const engine = await createEngine({ args: ["--extended"], single: true });
  const waiting = [];
  engine.addListener((line) => {
    if (line.startsWith("legalmoves")) waiting.shift()(line.split(" ").slice(1));
  });
  const engineMoves = (fen) =>
    new Promise((resolve) => {
      waiting.push(resolve);
      engine.send("position fen " + fen);
      engine.send("legalmoves");
    });
  engine.send("setoption name UCI_Chess960 value true");
  let seed = 960;
  const random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
  let positions = 0;
  let castlings = 0;
  try {
    for (let game = 0; game < 12; ++game) {
      const c = new Chess960(startFen(Math.floor(random() * 960)));
      for (let ply = 0; ply < 60 && !c.isGameOver(); ++ply) {
        const moves = c.moves({ verbose: true });
        const uci = moves.map((m) => m.from + m.to + (m.promotion || "")).sort();
        assert.deepEqual(uci, (await engineMoves(c.fen())).sort(), c.fen());
        positions++;
        // Castle when it can, mostly, so that the games reach the positions castling makes.
        const castling = moves.find((m) => m.kingTo);
        const m = castling && random() < 0.7 ? castling : moves[Math.floor(random() * moves.length)];
        if (m.kingTo) castlings++;
        c.move(m);
      }
    }
  } finally {
    await engine.quit();
  }
  assert.ok(positions > 500 && castlings > 10, `${positions} positions, ${castlings} castlings`);
});
