// The status line, from the state alone (so that it never goes stale): the
// engine's state, the position looked at, the result, whose move it is.
// page: { game, engine ('starting', 'ready', 'stopped', 'failed'), engineText,
//         analysing, thinking, engineSide ('w', 'b' or null), paused, readyNote }
export function statusText(page) {
  const g = page.game;
  if (page.engine === "failed") return page.engineText;
  if (page.engine === "stopped") return page.engineText + ": press Restart to start it again";
  if (!g.atEnd()) {
    const where = g.ply ? `the position after ${g.moveNumber(g.ply)} ${g.moves[g.ply - 1].san}` : "the start position";
    return `Looking at ${where} (End or → goes back to the game)`;
  }
  const end = g.result();
  if (end) return end.text;
  const toMove = g.turn() === "w" ? "White" : "Black";
  let text;
  if (page.analysing) text = "Analysing: press Stop to end";
  else if (page.thinking) text = "Varnok is thinking…";
  else if (page.engineSide === null) text = toMove + " to move";
  else if (page.engineSide === g.turn())
    text = page.paused ? `Varnok (${toMove}) is to move: press Play from here, or Analyse` : "Varnok is to move";
  else text = "Your move";
  if (page.engine === "starting") text += " (the engine is starting; you can move already)";
  if (page.readyNote) text += " · " + page.readyNote;
  return text;
}
