// Scores and lines as players read them: from White's side, +0.34 or #3
// (White mates in 3) and #-2, and lines in standard notation.
import { rulesFor } from "./chess960.mjs";

// The engine's score (for the side to move) from White's side.
export function whiteView(score, whiteToMove) {
  if (!score) return null;
  if ("mate" in score) return { mate: whiteToMove ? score.mate : -score.mate };
  return { cp: whiteToMove ? score.cp : -score.cp };
}

// A score from White's side: "+0.34", "-1.20", "0.00", "#3", "#-2".
export function scoreText(score) {
  if (!score) return "";
  if ("mate" in score) return "#" + score.mate;
  const pawns = score.cp / 100;
  return (pawns > 0 ? "+" : "") + pawns.toFixed(2);
}

// The engine's line ("e2e4 e7e5 ...") from `fen` in standard notation, with
// move numbers: "4. O-O Nxe4 5. Re1" or "4... Nxe4 5. Re1". Stops at a move it
// cannot play. In Chess960 the engine writes castling as the king taking its rook.
export function sanLine(fen, pv, most = Infinity, chess960 = false) {
  const chess = rulesFor(fen, chess960);
  const out = [];
  for (const uci of pv.slice(0, most)) {
    let m;
    try {
      m = chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    } catch {
      break;
    }
    const n = m.color === "w" ? chess.moveNumber() : chess.moveNumber() - 1;
    if (m.color === "w") out.push(`${n}. ${m.san}`);
    else out.push(out.length === 0 ? `${n}... ${m.san}` : m.san);
  }
  return out.join(" ");
}

// Nodes per second, short: "850 kN/s", "1.2 MN/s".
export function speedText(nps) {
  if (!nps) return "";
  if (nps >= 1e6) return (nps / 1e6).toFixed(1) + " MN/s";
  return Math.round(nps / 1e3) + " kN/s";
}
