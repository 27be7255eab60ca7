// The engine's lines under the board (each with its score from White's side,
// in standard notation), depth and speed, and the evaluation bar beside the board.
import { sanLine, scoreText, speedText, whiteView } from "./notation.mjs";

const BAR_LIMIT_CP = 800; // the bar is full at this score
const LINE_MOVES = 12; // moves shown of each line

// The share of the bar that is White's (0..1) for a score from White's side.
export function barShare(score) {
  if (!score) return 0.5;
  if ("mate" in score) return score.mate > 0 ? 1 : 0;
  const x = Math.max(-BAR_LIMIT_CP, Math.min(BAR_LIMIT_CP, score.cp)) / BAR_LIMIT_CP;
  return 0.5 + 0.5 * Math.sin((x * Math.PI) / 2);
}

export class AnalysisView {
  constructor({ box, head, list, bar }) {
    Object.assign(this, { box, head, list, bar });
    this.clear();
  }

  clear(message = "") {
    this.head.textContent = message;
    this.list.replaceChildren();
    delete this.box.dataset.depth;
    delete this.box.dataset.nps;
    this.showBar(null);
  }

  // lines: the engine's infos, best first, for the position `fen` (of a Chess960 game or not).
  show(fen, lines, { label = "", chess960 = false } = {}) {
    const whiteToMove = fen.split(" ")[1] === "w";
    const best = lines[0];
    const score = whiteView(best.score, whiteToMove);
    const depth = "mate" in best.score ? `mate in ${Math.abs(best.score.mate)}` : `depth ${best.depth}`;
    const speed = speedText(best.nps);
    this.head.textContent = [label + depth, speed, (whiteToMove ? "White" : "Black") + " to move"]
      .filter(Boolean)
      .join(" · ");
    this.box.dataset.depth = String(best.depth);
    this.box.dataset.nps = String(best.nps ?? "");
    const items = lines.map((info, i) => {
      const li = document.createElement("li");
      li.dataset.testid = "line";
      li.dataset.multipv = String(i + 1);
      const s = document.createElement("b");
      s.className = "score";
      s.textContent = scoreText(whiteView(info.score, whiteToMove));
      const moves = document.createElement("span");
      moves.textContent = sanLine(fen, info.pv, LINE_MOVES, chess960);
      li.append(s, " ", moves);
      return li;
    });
    this.list.replaceChildren(...items);
    this.showBar(score);
  }

  // Room for n lines, kept while they come and go.
  reserve(n) {
    this.list.style.setProperty("--lines", String(n));
  }

  showBar(score) {
    const share = barShare(score);
    this.bar.style.setProperty("--white-share", (share * 100).toFixed(1) + "%");
    this.bar.dataset.score = score ? scoreText(score) : "";
    this.bar.setAttribute("aria-valuenow", String(Math.round(share * 100)));
    this.bar.setAttribute("aria-valuetext", score ? "evaluation " + scoreText(score) : "no evaluation");
    this.bar.querySelector(".eval-bar-label").textContent = score ? scoreText(score) : "";
  }
}
