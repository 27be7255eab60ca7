// The evaluation graph: one point per move of the game, the score from
// White's side in pawns, clipped to +-GRAPH_LIMIT (mates at the limit).
const GRAPH_LIMIT = 5;
const WIDTH = 600, HEIGHT = 140;
const SVG = 'http://www.w3.org/2000/svg';

// A score from the engine (side to move) from White's side, in pawns.
export function whiteScore(score, whiteToMove) {
  if (!score) return null;
  let pawns = 'mate' in score ? (score.mate > 0 ? GRAPH_LIMIT : -GRAPH_LIMIT) : score.cp / 100;
  if (!whiteToMove) pawns = -pawns;
  return Math.max(-GRAPH_LIMIT, Math.min(GRAPH_LIMIT, pawns));
}

export function drawGraph(svg, scores, current) {
  svg.setAttribute('viewBox', `0 0 ${WIDTH} ${HEIGHT}`);
  svg.replaceChildren();
  const n = Math.max(scores.length, 2);
  const x = (i) => (i + 1) * WIDTH / (n + 1);
  const y = (s) => HEIGHT / 2 - s * (HEIGHT / 2 - 6) / GRAPH_LIMIT;
  const add = (name, attrs) => {
    const e = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
    svg.appendChild(e);
    return e;
  };
  add('rect', { x: 0, y: 0, width: WIDTH, height: HEIGHT / 2, class: 'graph-white' });
  add('rect', { x: 0, y: HEIGHT / 2, width: WIDTH, height: HEIGHT / 2, class: 'graph-black' });
  add('line', { x1: 0, y1: HEIGHT / 2, x2: WIDTH, y2: HEIGHT / 2, class: 'graph-axis' });
  for (const [s, label] of [[GRAPH_LIMIT - 1, '+' + (GRAPH_LIMIT - 1)], [0, '0'], [1 - GRAPH_LIMIT, '-' + (GRAPH_LIMIT - 1)]])
    add('text', { x: 4, y: y(s) + 4, class: 'graph-label' }).textContent = label;
  const known = scores.map((s, i) => [i, s]).filter(([, s]) => s !== null);
  if (known.length > 1)
    add('polyline', { points: known.map(([i, s]) => `${x(i).toFixed(1)},${y(s).toFixed(1)}`).join(' '), class: 'graph-line' });
  for (const [i, s] of known) {
    const dot = add('circle', { cx: x(i), cy: y(s), r: i === current ? 5 : 3, class: 'graph-point', 'data-ply': i + 1 });
    const title = document.createElementNS(SVG, 'title');
    title.textContent = `move ${Math.floor(i / 2) + 1}${i % 2 ? '...' : '.'} ${s > 0 ? '+' : ''}${s.toFixed(2)}`;
    dot.appendChild(title);
  }
  svg.dataset.points = String(known.length);
}
