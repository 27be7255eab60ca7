// The game: a start position and the moves played from it, the position shown
// (a ply of the game, for navigation), the engine's evaluation after each move
// and how the game ended. Plain data with the rules of chess.js (and of
// Chess960 on top of it); nothing here touches the page.
import { DEFAULT_POSITION } from "chess.js";
import { boardTargets, rulesFor } from "./chess960.mjs";

export const START_FEN = DEFAULT_POSITION;

const WINNER = { w: "White", b: "Black" };
const SCORE_OF = { w: "1-0", b: "0-1" };
const other = (color) => (color === "w" ? "b" : "w");

// How the rules end the game in this position (chess.js with its history), or null.
export function rulesResult(chess) {
  if (chess.isCheckmate()) {
    const winner = other(chess.turn());
    return { result: SCORE_OF[winner], reason: "checkmate", text: `${WINNER[winner]} wins by checkmate` };
  }
  if (chess.isStalemate()) return { result: "1/2-1/2", reason: "stalemate", text: "Draw by stalemate" };
  if (chess.isInsufficientMaterial())
    return { result: "1/2-1/2", reason: "insufficient material", text: "Draw by insufficient material" };
  if (chess.isThreefoldRepetition()) return { result: "1/2-1/2", reason: "repetition", text: "Draw by repetition" };
  if (chess.isDrawByFiftyMoves())
    return { result: "1/2-1/2", reason: "fifty moves", text: "Draw by the fifty-move rule" };
  return null;
}

// "e7e8q" from a move of chess.js (a Chess960 castling: the king takes its rook, "e1h1").
export const uciOf = (move) => move.from + move.to + (move.promotion || "");

export class Game {
  // Throws on a FEN that chess.js cannot set up. A Chess960 game castles
  // from any start; its FEN castling fields name the rooks' files ("HAha").
  constructor(startFen = START_FEN, { chess960 = false } = {}) {
    this.chess960 = chess960;
    this.startFen = rulesFor(startFen, chess960).fen();
    this.moves = []; // { san, uci, from, to, color, fen, eval } ; eval from White's side: { cp } or { mate }, or null
    this.ply = 0; // the position shown: after this many moves
    this.ending = null; // a resignation or a loss on time: { result, reason, text }
  }

  get length() {
    return this.moves.length;
  }

  atEnd() {
    return this.ply === this.moves.length;
  }

  fen(ply = this.ply) {
    return ply === 0 ? this.startFen : this.moves[ply - 1].fen;
  }

  turn(ply = this.ply) {
    return this.fen(ply).split(" ")[1];
  }

  // chess.js with the moves up to `ply` (so that it knows repetitions).
  chessAt(ply = this.ply) {
    const chess = rulesFor(this.startFen, this.chess960);
    for (let i = 0; i < ply; ++i) chess.move(this.moves[i].san);
    return chess;
  }

  // The end of the game at `ply`, or null: the rules, or at the last move a resignation or the clock.
  result(ply = this.ply) {
    if (ply === this.moves.length && this.ending) return this.ending;
    return rulesResult(this.chessAt(ply));
  }

  over() {
    return this.result(this.moves.length) !== null;
  }

  goTo(ply) {
    this.ply = Math.max(0, Math.min(this.moves.length, ply));
  }

  // The legal moves (chess.js, verbose) of the shown position, from one square
  // or all; a Chess960 castling once with the rook's square and, where the
  // king goes two files or more, once more with the king's.
  legalMoves(square) {
    const chess = rulesFor(this.fen(), this.chess960);
    const moves = square ? chess.moves({ square, verbose: true }) : chess.moves({ verbose: true });
    return this.chess960 ? boardTargets(moves) : moves;
  }

  // Plays a move in the shown position: { from, to, promotion }, "e2e4" or SAN.
  // From an earlier position the later moves are cut off (a new line); they
  // come back as `cut`. Returns { move, cut } or null for an illegal move.
  play(spec) {
    if (this.over() && this.atEnd()) return null;
    const chess = this.chessAt(this.ply);
    let played;
    try {
      if (typeof spec === "string" && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(spec))
        played = chess.move({ from: spec.slice(0, 2), to: spec.slice(2, 4), promotion: spec[4] });
      else played = chess.move(spec, { strict: false });
    } catch {
      return null;
    }
    const cut = this.moves.splice(this.ply);
    if (cut.length) this.ending = null;
    const move = {
      san: played.san,
      uci: uciOf(played),
      from: played.from,
      to: played.to,
      color: played.color,
      fen: chess.fen(),
      eval: null,
    };
    this.moves.push(move);
    this.ply = this.moves.length;
    return { move, cut };
  }

  // Puts back moves cut off by play() (the new line's moves go).
  restore(ply, cut) {
    this.moves.splice(ply, this.moves.length - ply, ...cut);
    this.ply = this.moves.length;
  }

  // Takes back the last `n` moves; the game shows its new end.
  takeBack(n = 1) {
    this.moves.splice(Math.max(0, this.moves.length - n));
    this.ending = null;
    this.ply = this.moves.length;
  }

  // A resignation of `color`, or its flag falling.
  end(color, reason) {
    const winner = other(color);
    const text =
      reason === "resignation" ? `${WINNER[winner]} wins: ${WINNER[color]} resigned` : `${WINNER[winner]} wins on time`;
    this.ending = { result: SCORE_OF[winner], reason, text };
    this.ply = this.moves.length;
  }

  // The engine's "position" command for the position at `ply`.
  positionLine(ply = this.ply) {
    const start = this.startFen === START_FEN && !this.chess960 ? "position startpos" : "position fen " + this.startFen;
    const moves = this.moves.slice(0, ply).map((m) => m.uci);
    return moves.length ? start + " moves " + moves.join(" ") : start;
  }

  // The number and side of the move that leads to `ply` (1-based): "12." or "12...".
  moveNumber(ply) {
    const [, turn, , , , number] = this.startFen.split(" ");
    const offset = turn === "b" ? 1 : 0;
    const n = Number(number) + Math.floor((ply - 1 + offset) / 2);
    return (ply - 1 + offset) % 2 === 0 ? n + "." : n + "...";
  }
}
