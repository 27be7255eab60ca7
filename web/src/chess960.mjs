// Chess960 (Fischer random): the 960 start positions by their numbers, and
// the rules of the game as chess.js offers them for standard chess (the same
// methods, so that the game, the board and the notation take either).
// chess.js knows no castling from other squares: it plays every other move on
// the position without castling rights, and castling is added here, written
// as the engine writes it in this mode, the king taking its own rook (e1h1).
import { Chess } from "chess.js";

export const STANDARD_NUMBER = 518;
export const START_COUNT = 960;

// Where the knights stand among the five squares left after the bishops and
// the queen, for the numbers 0 to 9 of the numbering scheme.
const KNIGHT_PLACES = [
  [0, 1],
  [0, 2],
  [0, 3],
  [0, 4],
  [1, 2],
  [1, 3],
  [1, 4],
  [2, 3],
  [2, 4],
  [3, 4],
];

// White's back rank of start position n (0 to 959), a to h: "RNBQKBNR" for 518.
export function backRank(n) {
  if (!Number.isInteger(n) || n < 0 || n >= START_COUNT) throw new RangeError(`no Chess960 start number ${n}`);
  const rank = Array(8).fill(null);
  rank[2 * (n % 4) + 1] = "B"; // light squares: b, d, f, h
  n = Math.floor(n / 4);
  rank[2 * (n % 4)] = "B"; // dark squares: a, c, e, g
  n = Math.floor(n / 4);
  const free = () => rank.flatMap((p, i) => (p ? [] : [i]));
  rank[free()[n % 6]] = "Q";
  n = Math.floor(n / 6);
  const left = free();
  for (const k of KNIGHT_PLACES[n]) rank[left[k]] = "N";
  const [r1, k, r2] = free();
  rank[r1] = "R";
  rank[k] = "K";
  rank[r2] = "R";
  return rank.join("");
}

// The FEN of start position n, castling rights in Shredder-FEN ("HAha" for 518).
export function startFen(n) {
  const rank = backRank(n);
  const rooks = [rank.lastIndexOf("R"), rank.indexOf("R")].map((i) => FILES[i]).join("");
  return `${rank.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${rank} w ${rooks.toUpperCase()}${rooks} - 0 1`;
}

// The number of a start position given by its FEN (only the placement is read), or null.
export function startNumber(fen) {
  const placement = String(fen).trim().split(/\s+/)[0];
  const m = /^([bknqr]{8})\/p{8}\/8\/8\/8\/8\/P{8}\/([BKNQR]{8})$/.exec(placement);
  if (!m || m[1].toUpperCase() !== m[2]) return null;
  const n = START_NUMBERS.get(m[2]);
  return n === undefined ? null : n;
}

const START_NUMBERS = new Map(Array.from({ length: START_COUNT }, (_, n) => [backRank(n), n]));

export const randomStart = (random = Math.random) => Math.floor(random() * START_COUNT);

const FILES = "abcdefgh";
const other = (color) => (color === "w" ? "b" : "w");
const backRow = (color) => (color === "w" ? "1" : "8");

// The castling field of a FEN, in Shredder-FEN ("HAha"), X-FEN ("KQkq", a
// file letter for an inner rook) or both, as { w: [files], b: [files] }: the
// files of the rooks that may castle. Throws on a right without its king and rook.
function readCastling(field, chess) {
  const rights = { w: [], b: [] };
  if (field === "-") return rights;
  if (!/^[A-Ha-hKQkq]{1,4}$/.test(field)) throw new Error(`the castling field "${field}" is not one`);
  for (const letter of field) {
    const color = letter === letter.toUpperCase() ? "w" : "b";
    const king = kingFile(chess, color);
    if (king < 0) throw new Error(`castling right "${letter}" without the king on its back rank`);
    const rook = (file) => file >= 0 && isRook(chess, color, file);
    let file;
    const l = letter.toLowerCase();
    if (l === "k" || l === "q") {
      // the outermost rook on that side of the king
      const files = l === "k" ? [7, 6, 5, 4, 3, 2, 1] : [0, 1, 2, 3, 4, 5, 6];
      file = files.find((f) => (l === "k" ? f > king : f < king) && rook(f));
      if (file === undefined) throw new Error(`castling right "${letter}" without a rook on that side of the king`);
    } else {
      file = FILES.indexOf(l);
      if (file === king || !rook(file)) throw new Error(`castling right "${letter}" without a rook on that file`);
    }
    const side = file > king ? "h" : "a";
    if (rights[color].some((f) => (f > king ? "h" : "a") === side))
      throw new Error(`two castling rights on one side in "${field}"`);
    rights[color].push(file);
  }
  for (const c of ["w", "b"]) rights[c].sort((a, b) => b - a);
  return rights;
}

function kingFile(chess, color) {
  for (let f = 0; f < 8; ++f) {
    const p = chess.get(FILES[f] + backRow(color));
    if (p && p.type === "k" && p.color === color) return f;
  }
  return -1;
}

function isRook(chess, color, file) {
  const p = chess.get(FILES[file] + backRow(color));
  return !!p && p.type === "r" && p.color === color;
}

const castlingText = (rights) =>
  rights.w.map((f) => FILES[f].toUpperCase()).join("") + rights.b.map((f) => FILES[f]).join("") || "-";

// chess.js's FEN with the castling field put in.
function withCastling(fen, rights) {
  const fields = fen.split(" ");
  fields[2] = castlingText(rights);
  return fields.join(" ");
}

// The position's identity for repetitions: placement, side to move, castling, en passant.
const positionKey = (fen) => fen.split(" ").slice(0, 4).join(" ");

export class Chess960 {
  // Throws on a FEN that cannot be set up.
  constructor(fen = startFen(STANDARD_NUMBER)) {
    const fields = String(fen).trim().split(/\s+/);
    if (fields.length < 2) throw new Error("a FEN has at least a placement and the side to move");
    while (fields.length < 6) fields.push(["-", "-", "0", "1"][fields.length - 2]);
    const castling = fields[2];
    fields[2] = "-";
    this.inner = new Chess(fields.join(" "));
    this.rights = readCastling(castling, this.inner);
    this.keys = [positionKey(this.fen())];
  }

  fen() {
    return withCastling(this.inner.fen(), this.rights);
  }

  turn() {
    return this.inner.turn();
  }

  get(square) {
    return this.inner.get(square);
  }

  inCheck() {
    return this.inner.inCheck();
  }

  findPiece(piece) {
    return this.inner.findPiece(piece);
  }

  moveNumber() {
    return this.inner.moveNumber();
  }

  isCheckmate() {
    // castling is never a way out of check
    return this.inner.isCheckmate();
  }

  isStalemate() {
    return !this.inCheck() && this.moves().length === 0;
  }

  isInsufficientMaterial() {
    return this.inner.isInsufficientMaterial();
  }

  isThreefoldRepetition() {
    const key = this.keys[this.keys.length - 1];
    return this.keys.filter((k) => k === key).length >= 3;
  }

  isDrawByFiftyMoves() {
    return this.inner.isDrawByFiftyMoves();
  }

  isGameOver() {
    return (
      this.isCheckmate() ||
      this.isStalemate() ||
      this.isInsufficientMaterial() ||
      this.isThreefoldRepetition() ||
      this.isDrawByFiftyMoves()
    );
  }

  // The castlings legal now, as moves: { from: the king's square, to: the
  // rook's, kingTo, rookTo, san: "O-O" or "O-O-O" (with + or #), flags: "k"|"q" }.
  castlings() {
    const color = this.turn();
    if (!this.rights[color].length || this.inCheck()) return [];
    const row = backRow(color);
    const king = kingFile(this.inner, color);
    const out = [];
    for (const rook of this.rights[color]) {
      const short = rook > king;
      const kingTo = short ? 6 : 2;
      const rookTo = short ? 5 : 3;
      // Every square the king and the rook cross or land on is empty but for the two of them.
      const lo = Math.min(king, rook, kingTo, rookTo);
      const hi = Math.max(king, rook, kingTo, rookTo);
      let free = true;
      for (let f = lo; f <= hi && free; ++f) if (f !== king && f !== rook && this.get(FILES[f] + row)) free = false;
      if (!free) continue;
      // No square of the king's way is attacked, looked at with the king and
      // the rook gone (a rook that shields its king's destination shields it no more).
      const bare = new Chess(this.inner.fen());
      bare.remove(FILES[king] + row);
      bare.remove(FILES[rook] + row);
      let safe = true;
      for (let f = Math.min(king, kingTo); f <= Math.max(king, kingTo) && safe; ++f)
        if (bare.isAttacked(FILES[f] + row, other(color))) safe = false;
      if (!safe) continue;
      const move = {
        color,
        piece: "k",
        from: FILES[king] + row,
        to: FILES[rook] + row,
        kingTo: FILES[kingTo] + row,
        rookTo: FILES[rookTo] + row,
        flags: short ? "k" : "q",
      };
      const after = this.castled(move);
      move.san = (short ? "O-O" : "O-O-O") + (after.isCheckmate() ? "#" : after.inCheck() ? "+" : "");
      move.lan = move.from + move.to;
      out.push(move);
    }
    return out;
  }

  // chess.js for the position after a castling (its castling rights apart).
  castled(move) {
    const b = new Chess(this.inner.fen());
    b.remove(move.from);
    b.remove(move.to);
    b.put({ type: "k", color: move.color }, move.kingTo);
    b.put({ type: "r", color: move.color }, move.rookTo);
    const fields = b.fen().split(" ");
    fields[1] = other(move.color);
    fields[3] = "-";
    fields[4] = String(Number(fields[4]) + 1);
    if (move.color === "b") fields[5] = String(Number(fields[5]) + 1);
    return new Chess(fields.join(" "));
  }

  // The legal moves (all, or those from `square`): SAN, or objects as chess.js
  // gives them; castlings with `to` on the rook.
  moves({ verbose = false, square } = {}) {
    const normal = this.inner.moves({ verbose: true, square }).map((m) => ({
      color: m.color,
      piece: m.piece,
      from: m.from,
      to: m.to,
      san: m.san,
      lan: m.lan,
      flags: m.flags,
      ...(m.captured ? { captured: m.captured } : {}),
      ...(m.promotion ? { promotion: m.promotion } : {}),
    }));
    const castlings = this.castlings().filter((m) => !square || m.from === square);
    const all = [...normal, ...castlings];
    return verbose ? all : all.map((m) => m.san);
  }

  // Plays a move given as SAN ("Nf3", "O-O", "0-0-0") or { from, to, promotion }:
  // the king onto its own rook castles, and so does the king onto its
  // castling square two or more files away (e1g1 where that is no king move).
  // Returns the move played; throws on an illegal move, as chess.js does.
  move(spec, { strict = false } = {}) {
    const castling = this.castlingOf(spec);
    if (castling) {
      const after = this.castled(castling);
      this.rights[castling.color] = [];
      this.inner = after;
      this.keys.push(positionKey(this.fen()));
      return castling;
    }
    const played = this.inner.move(spec, { strict });
    this.dropRights(played);
    this.keys.push(positionKey(this.fen()));
    const { color, piece, from, to, san, lan, flags, captured, promotion } = played;
    return {
      color,
      piece,
      from,
      to,
      san,
      lan,
      flags,
      ...(captured ? { captured } : {}),
      ...(promotion ? { promotion } : {}),
    };
  }

  castlingOf(spec) {
    if (typeof spec === "string") {
      const san = spec
        .trim()
        .replace(/0/g, "O")
        .replace(/[+#!?]+$/, "");
      if (!san.startsWith("O-O")) return null;
      return this.castlings().find((m) => m.san.replace(/[+#]$/, "") === san) || null;
    }
    if (!spec || typeof spec !== "object") return null;
    const piece = this.get(spec.from);
    if (!piece || piece.type !== "k") return null;
    const list = this.castlings();
    return (
      list.find((m) => m.from === spec.from && m.to === spec.to) ||
      list.find((m) => m.from === spec.from && m.kingTo === spec.to && kingLeap(m)) ||
      null
    );
  }

  // A king's move takes both rights of its side; a rook leaving its square or
  // taken on it takes that one.
  dropRights(m) {
    const keep = (color, square) => {
      if (square[1] !== backRow(color)) return;
      this.rights[color] = this.rights[color].filter((f) => FILES[f] !== square[0]);
    };
    if (m.piece === "k") this.rights[m.color] = [];
    else keep(m.color, m.from);
    if (m.captured) keep(other(m.color), m.to);
  }
}

// Does the king go two files or more in this castling (so that its
// destination may stand for the move on the board)?
const kingLeap = (m) => Math.abs(m.from.charCodeAt(0) - m.kingTo.charCodeAt(0)) >= 2;

// The squares a player may drop the piece from `moves` on: every move's `to`,
// and for a castling also the king's destination where the king goes two
// files or more and no other move goes there.
export function boardTargets(moves) {
  const out = [...moves];
  for (const m of moves)
    if (m.kingTo && kingLeap(m) && !moves.some((n) => n.from === m.from && n.to === m.kingTo))
      out.push({ ...m, to: m.kingTo });
  return out;
}

// chess.js for standard chess, Chess960 for the other.
export const rulesFor = (fen, chess960) => (chess960 ? new Chess960(fen) : new Chess(fen));

// Does this FEN need Chess960 to be read: castling rights by the rooks' files,
// or KQkq with the king or the rook not where standard chess has them?
export function isChess960Fen(fen) {
  const [placement, , castling = "-"] = String(fen).trim().split(/\s+/);
  if (/[A-Ha-h]/.test(castling)) return true;
  const ranks = (placement || "").split("/");
  if (ranks.length !== 8) return false;
  const square = (rank, file) => {
    let f = 0;
    for (const ch of rank) {
      if (/\d/.test(ch)) f += Number(ch);
      else if (f++ === file) return ch;
      if (f > file) return null;
    }
    return null;
  };
  const needs = { K: ["K", 7, 4, 7], Q: ["K", 7, 4, 0], k: ["k", 0, 4, 7], q: ["k", 0, 4, 0] };
  for (const letter of castling.replace("-", "")) {
    const [king, row, kingAt, rookAt] = needs[letter];
    const rook = king === "K" ? "R" : "r";
    if (square(ranks[row], kingAt) !== king || square(ranks[row], rookAt) !== rook) return true;
  }
  return false;
}
