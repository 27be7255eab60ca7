// The evaluation graph: one point per move of the game, the score from White's
// side in pawns, clipped to +-GRAPH_LIMIT (mates at the limit). It is drawn in
// the pixels the graph has on the page (no stretched or empty bands), and
// drawn anew when its size changes.
import { scoreText } from "./notation.mjs";

const GRAPH_LIMIT = 5;
const SVG = "http://www.w3.org/2000/svg";
const DEFAULT_SIZE = { width: 600, height: 140 };

// A score from White's side ({ cp } or { mate }) in pawns, clipped for the graph.
export function graphPawns(score) {
  if (!score) return null;
  const pawns = "mate" in score ? (score.mate > 0 ? GRAPH_LIMIT : -GRAPH_LIMIT) : score.cp / 100;
  return Math.max(-GRAPH_LIMIT, Math.min(GRAPH_LIMIT, pawns));
}

// evals: after each move, from White's side (null: not known); current: the ply shown.
// label(i): the move's name for its point's title ("12... Nf6").
export function drawGraph(svg, evals, current, label = (i) => `move ${i + 1}`) {
  const width = svg.clientWidth || DEFAULT_SIZE.width;
  const height = svg.clientHeight || DEFAULT_SIZE.height;
  svg.setAttribute("viewBox", `0 0 ${width} ${height}`);
  svg.setAttribute("preserveAspectRatio", "none");
  svg.replaceChildren();
  const n = Math.max(evals.length, 2);
  const x = (i) => ((i + 1) * width) / (n + 1);
  const y = (s) => height / 2 - (s * (height / 2 - 6)) / GRAPH_LIMIT;
  const add = (name, attrs, parent = svg) => {
    const e = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
    parent.appendChild(e);
    return e;
  };
  add("rect", { x: 0, y: 0, width, height: height / 2, class: "graph-white" });
  add("rect", { x: 0, y: height / 2, width, height: height / 2, class: "graph-black" });
  add("line", { x1: 0, y1: height / 2, x2: width, y2: height / 2, class: "graph-axis" });
  for (const [s, text] of [
    [GRAPH_LIMIT - 1, "+" + (GRAPH_LIMIT - 1)],
    [0, "0"],
    [1 - GRAPH_LIMIT, "-" + (GRAPH_LIMIT - 1)],
  ])
    add("text", { x: 4, y: y(s) + 4, class: "graph-label" }).textContent = text;
  const known = evals.map((e, i) => [i, graphPawns(e), e]).filter(([, s]) => s !== null);
  if (known.length > 1)
    add("polyline", {
      points: known.map(([i, s]) => `${x(i).toFixed(1)},${y(s).toFixed(1)}`).join(" "),
      class: "graph-line",
    });
  if (current > 0) add("line", { x1: x(current - 1), y1: 0, x2: x(current - 1), y2: height, class: "graph-cursor" });
  for (const [i, s, e] of known) {
    const dot = add("circle", {
      cx: x(i),
      cy: y(s),
      r: i === current - 1 ? 5 : 3,
      class: "graph-point",
      "data-ply": i + 1,
    });
    add("title", {}, dot).textContent = `${label(i)} ${scoreText(e)}`;
  }
  svg.dataset.points = String(known.length);
}

// The ply of the move nearest to a click at clientX, or null.
export function plyAt(svg, clientX, moves) {
  if (moves === 0) return null;
  const box = svg.getBoundingClientRect();
  const n = Math.max(moves, 2);
  const i = Math.round(((clientX - box.left) * (n + 1)) / box.width) - 1;
  return Math.max(0, Math.min(moves - 1, i)) + 1;
}
