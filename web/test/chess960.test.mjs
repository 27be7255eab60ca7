// Chess960 without a browser: the start positions by their numbers, the
// castling rules (the cases that go wrong most often), rights lost by play.
import assert from "node:assert/strict";
import { test } from "node:test";
import { Chess960, backRank, boardTargets, startFen, startNumber } from "../src/chess960.mjs";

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
