// The page: a game against the engine or analysis of any position, with the
// controls around it. What the engine should do is derived from the state
// after every change (wantedJob): play its move, analyse the position shown,
// score the last move for the graph, or nothing; a job that no longer fits is
// stopped. The status line is derived the same way, so it never goes stale.
import { Game, START_FEN } from "./game.mjs";
import { BoardView } from "./board-view.mjs";
import { AnalysisView } from "./analysis-view.mjs";
import { EngineSession, EngineStopped } from "./engine-session.mjs";
import { drawGraph, plyAt } from "./graph.mjs";
import { parsePgn, toPgn } from "./pgn.mjs";
import { Clock, clockText } from "./clock.mjs";
import { whiteView } from "./notation.mjs";
import { statusText } from "./status.mjs";
import { MoveList } from "./move-list.mjs";
import { fenFromHash, gameData, gameFromData, hashOfFen, load, save } from "./saved.mjs";
import { engineSupported, threadsSupported } from "./varnok/index.mjs";
import { START_COUNT, isChess960Fen, randomStart, startFen, startNumber } from "./chess960.mjs";

const SCORE_GO = "go movetime 300"; // the graph's score after a move nobody plays against
const ANALYSIS_UPDATE_MS = 100;
const CLOCK_TICK_MS = 100;
// The engine's command line: --extended offers MultiPV and the levels.
const ENGINE_ARGS = ["--extended"];
// The engine's table (MB), set before its first search; ?hash=N asks for another.
// Smaller than the engine's own default: a page's memory lies on small pages,
// where a large table costs more speed than natively, and a phone's tab memory.
const ENGINE_HASH_MB = 64;
const opened = performance.now();

const $ = (id) => document.getElementById(id);
const ui = {
  status: $("status"),
  restart: $("restart"),
  fen: $("fen"),
  fenInput: $("fen-input"),
  fenError: $("fen-error"),
  graph: $("eval-graph"),
  moves: $("moves"),
  result: $("result"),
  side: $("side"),
  level: $("level"),
  strength: $("strength"),
  clock: $("clock"),
  lines: $("lines-count"),
  threads: $("threads"),
  analyse: $("analyse"),
  stop: $("stop"),
  play: $("play"),
  resign: $("resign"),
  takeBack: $("take-back"),
  notice: $("notice"),
  pgn: $("pgn"),
  pgnInput: $("pgn-input"),
  clockTop: $("clock-top"),
  clockBottom: $("clock-bottom"),
  moveInput: $("move-input"),
  variant: $("variant"),
  startNumber: $("start-number"),
  startNumberLabel: $("start-number-label"),
  variantNote: $("variant-note"),
};

const state = {
  game: new Game(),
  paused: false, // a position set up to look at: the engine does not move until Play
  analysing: false,
  clock: null,
  engine: "starting", // 'ready', 'stopped', 'failed'
  engineText: "",
  readyNote: "",
  job: null, // the engine's job: { kind, key }
  lastDone: null, // the key of the last job that ended by itself
  scored: new Set(), // the positions (their "position" lines) searched for the graph
  cut: null, // moves cut off by a new line, for Undo: { ply, moves }
  analysisShown: "", // the position (its "position" line) whose analysis is on screen
};

let session = null;
const moveList = new MoveList($("moves"));
const analysisView = new AnalysisView({
  box: $("analysis"),
  head: $("analysis-head"),
  list: $("lines"),
  bar: $("eval-bar"),
});
const board = new BoardView($("board"), {
  canMove: (square) => mayMove(square),
  legalMoves: (square) => state.game.legalMoves(square),
  onMove: (move) => userMove(move),
});

window.varnok = {
  state,
  board,
  get session() {
    return session;
  },
  timings: {},
};

// The side the engine plays, or null.
function engineSide() {
  return ui.side.value === "both" ? null : ui.side.value === "w" ? "b" : "w";
}

function report(e) {
  if (e instanceof EngineStopped) return; // the status says so already
  console.error(e);
  ui.status.textContent = "Error: " + (e && e.message ? e.message : e);
}

// Runs a handler; its failure is shown, never lost.
const act =
  (f) =>
  (...args) => {
    try {
      const r = f(...args);
      if (r && typeof r.catch === "function") r.catch(report);
    } catch (e) {
      report(e);
    }
  };

// ---- the engine's job ------------------------------------------------------

// The engine reads and writes castling as the game does (the king taking its
// rook in Chess960); the option is left unsent while it stays at its default.
function variantOption(chess960 = state.game.chess960) {
  return chess960 || (session && session.values.has("UCI_Chess960")) ? { UCI_Chess960: chess960 } : {};
}

function playOptions() {
  const limited = ui.strength.value !== "full";
  const o = { MultiPV: 1, UCI_LimitStrength: limited, ...variantOption() };
  if (limited) o.UCI_Elo = ui.strength.value;
  return o;
}

const fullStrength = (multiPv = 1) => ({ MultiPV: multiPv, UCI_LimitStrength: false, ...variantOption() });

function wantedJob() {
  if (!session || !session.alive) return null;
  const g = state.game;
  let want = null;
  if (state.analysing) {
    if (!g.result()) want = { kind: "analyse", key: `a ${g.positionLine()} ${ui.lines.value}` };
  } else if (g.atEnd() && !g.over() && !state.paused && engineSide() === g.turn()) {
    want = { kind: "move", key: `m ${g.positionLine()} ${ui.strength.value} ${ui.level.value}` };
  } else {
    const ply = unscoredPly(g);
    if (ply) want = { kind: "score", ply, key: `s ${g.positionLine(ply)}` };
  }
  return want && want.key !== state.lastDone ? want : null;
}

// Brings the engine's job in line with the state (and the page with both).
function sync() {
  const want = wantedJob();
  if (!(state.job && want && state.job.key === want.key)) {
    if (state.job) cancelJob();
    if (want) startJob(want);
  }
  render();
}

function cancelJob() {
  state.job.cancelled = true;
  state.job = null;
  session.dropSearches();
  session.stop();
}

function startJob(job) {
  state.job = job;
  const run = { analyse: runAnalysis, move: runEngineMove, score: runScore }[job.kind];
  run(job)
    .catch(report)
    .then(() => {
      if (state.job !== job) return;
      state.job = null;
      state.lastDone = job.key;
      sync();
    })
    .catch(report);
}

async function runEngineMove(job) {
  const g = state.game;
  const fen = g.fen();
  const go = state.clock ? state.clock.goLine(performance.now()) : "go " + ui.level.value;
  const result = await session.search(g.positionLine(), go, { options: playOptions() });
  if (job.cancelled || !result.best) return;
  // The search's score is that of the position before its move (the user's
  // move's), and the score it expects after its own move.
  const score = result.info ? whiteView(result.info.score, fen.split(" ")[1] === "w") : null;
  const before = g.moves[g.length - 1];
  if (before && !before.eval) before.eval = score;
  const played = g.play(result.best);
  if (!played) throw new Error("the engine played " + result.best + ", which is not legal here");
  played.move.eval = score;
  afterMove(played.move);
}

// The last move of the game without a score that a search can give one, or 0.
function unscoredPly(g) {
  for (let ply = g.length; ply > 0; --ply) {
    const line = g.positionLine(ply);
    if (g.moves[ply - 1].eval || state.scored.has(line)) continue;
    if (ply === g.length && g.over()) continue; // no moves to search after the last
    return ply;
  }
  return 0;
}

async function runScore(job) {
  const g = state.game;
  const whiteToMove = g.turn(job.ply) === "w";
  const target = g.moves[job.ply - 1];
  const line = g.positionLine(job.ply);
  const result = await session.search(line, SCORE_GO, { options: fullStrength() });
  if (job.cancelled) return;
  state.scored.add(line);
  if (result.info) target.eval = whiteView(result.info.score, whiteToMove);
}

let lastShown = 0;
async function runAnalysis(job) {
  const g = state.game;
  const fen = g.fen();
  const ply = g.ply;
  const target = ply > 0 ? g.moves[ply - 1] : null;
  analysisView.clear("analysing…");
  board.drawArrow(null);
  state.analysisShown = g.positionLine();
  await session.search(g.positionLine(), "go infinite", {
    options: fullStrength(Number(ui.lines.value)),
    onInfo: (info, lines) => {
      if (job.cancelled) return;
      const now = performance.now();
      if (now - lastShown < ANALYSIS_UPDATE_MS && info.depth < 10) return;
      lastShown = now;
      analysisView.show(fen, lines, { chess960: g.chess960 });
      board.drawArrow(lines[0].pv[0]);
      if (target && lines[0]) {
        target.eval = whiteView(lines[0].score, fen.split(" ")[1] === "w");
        drawGameGraph();
      }
    },
  });
}

// ---- changes of the game ---------------------------------------------------

// May the user pick up the piece on `square` now?
function mayMove(square) {
  const g = state.game;
  const piece = g.chessAt(g.ply).get(square);
  if (!piece || piece.color !== g.turn()) return false;
  if (g.result()) return false;
  // At the end of a game against the engine, only the user's own side; in an
  // earlier position any side (a new line, as in analysis).
  if (g.atEnd() && !state.paused && engineSide() === g.turn()) return false;
  return true;
}

function userMove(spec) {
  const g = state.game;
  const ply = g.ply;
  const played = g.play(spec);
  if (!played) return false;
  state.readyNote = "";
  if (played.cut.length) {
    state.cut = { ply, moves: played.cut };
    showNotice(`A new line from ${g.moveNumber(ply + 1)} ${played.move.san}: ${played.cut.length} later move(s) went.`);
  } else hideNotice();
  state.paused = false;
  afterMove(played.move);
  return true;
}

// A move at the end of the game, by the user or the engine.
function afterMove(move) {
  const g = state.game;
  if (state.clock) {
    const now = performance.now();
    if (g.over()) state.clock.stop(now);
    else state.clock.moved(move.color, now);
  }
  sync();
}

// The New game choice follows the game that was set up (by New game, a FEN or a PGN).
function followVariant(g) {
  ui.variant.value = g.chess960 ? "960" : "standard";
  ui.startNumberLabel.hidden = !g.chess960;
}

function newGame(fen = START_FEN, { paused = false, chess960 = false } = {}) {
  state.game = new Game(fen, { chess960 });
  followVariant(state.game);
  state.paused = paused;
  state.lastDone = null;
  state.clock = Clock.parse(ui.clock.value);
  state.readyNote = "";
  hideNotice();
  analysisView.clear();
  board.drawArrow(null);
  orientToSide();
  sync();
}

// New game: standard chess, or Chess960 from the start position asked for (a random one when none is).
function newGameAsked() {
  if (ui.variant.value !== "960") return newGame();
  const text = ui.startNumber.value.trim();
  const n = text === "" ? randomStart() : Number(text);
  if (!Number.isInteger(n) || n < 0 || n >= START_COUNT) {
    ui.fenError.textContent = `No Chess960 start position "${text}": they are numbered 0 to ${START_COUNT - 1}`;
    return;
  }
  ui.fenError.textContent = "";
  newGame(startFen(n), { chess960: true });
}

function takeBack() {
  const g = state.game;
  if (!g.length) return;
  // Back to the last position where the user is to move (one move with both sides).
  const side = engineSide();
  let n = 1;
  if (side !== null) {
    while (n < g.length && g.turn(g.length - n) === side) n++;
  }
  g.takeBack(n);
  // With nothing left to take back and the engine to move, it plays again.
  state.paused = false;
  state.lastDone = null;
  if (state.clock && state.clock.running) state.clock.start(g.turn(), performance.now());
  hideNotice();
  sync();
}

function goTo(ply) {
  state.game.goTo(ply);
  sync();
}

// Play from the position shown: a position set up, or an earlier one of the game.
function playFromHere() {
  const g = state.game;
  if (!g.atEnd()) {
    const ply = g.ply;
    const cut = g.moves.splice(ply);
    g.ending = null;
    state.cut = { ply, moves: cut };
    showNotice(
      `Playing on from ${ply ? "after " + g.moveNumber(ply) + " " + g.moves[ply - 1].san : "the start"}: ` +
        `${cut.length} later move(s) went.`,
    );
  }
  state.paused = false;
  state.analysing = false;
  state.lastDone = null;
  sync();
}

function restoreLine() {
  if (!state.cut) return;
  state.game.restore(state.cut.ply, state.cut.moves);
  state.cut = null;
  state.paused = true;
  hideNotice();
  sync();
}

function resign() {
  const g = state.game;
  if (g.over()) return;
  g.end(engineSide() === null ? g.turn() : engineSide() === "w" ? "b" : "w", "resignation");
  if (state.clock) state.clock.stop(performance.now());
  sync();
}

function showNotice(text) {
  ui.notice.querySelector("span").textContent = text + " ";
  ui.notice.hidden = false;
}

function hideNotice() {
  ui.notice.hidden = true;
  state.cut = null;
}

// Stops the engine's job and drops its queued searches, so that a command of the page runs next.
function freeEngine() {
  if (state.job) cancelJob();
  state.lastDone = null;
}

async function setFen(text) {
  text = text.trim().replace(/\s+/g, " ");
  if (!text) return;
  let refusal = "";
  const chess960 = isChess960Fen(text);
  try {
    new Game(text, { chess960 });
  } catch (e) {
    refusal = e.message;
  }
  if (session && session.alive) {
    freeEngine();
    await session.configure(variantOption(chess960));
    const refusals = await session.check("position fen " + text);
    if (refusals.length) refusal = refusals.join("; ");
    else if (refusal) refusal = "the board cannot show it: " + refusal;
  }
  if (refusal) {
    ui.fenError.textContent = "FEN refused: " + refusal;
    ui.fenError.dataset.refused = "true";
    sync();
    return;
  }
  ui.fenError.textContent = "";
  delete ui.fenError.dataset.refused;
  ui.fenInput.value = "";
  // A position pasted is for a look first: the engine moves once Play is pressed.
  newGame(text, { paused: true, chess960 });
}

function importPgn() {
  let parsed;
  try {
    parsed = parsePgn(ui.pgnInput.value);
  } catch (e) {
    ui.fenError.textContent = "PGN refused: " + e.message;
    return;
  }
  ui.fenError.textContent = "";
  ui.pgnInput.value = "";
  newGame(parsed.game.startFen, { paused: true });
  state.game = parsed.game;
  followVariant(state.game);
  if (["1-0", "0-1"].includes(parsed.result) && !state.game.over())
    state.game.ending = {
      result: parsed.result,
      reason: "the game as loaded",
      text: `${parsed.result === "1-0" ? "White" : "Black"} won (${parsed.tags.Termination || "as loaded"})`,
    };
  sync();
}

function pgnText() {
  const side = engineSide();
  const varnok = "Varnok" + (ui.strength.value === "full" ? "" : " " + ui.strength.value);
  const names = side === null ? {} : side === "w" ? { White: varnok, Black: "You" } : { White: "You", Black: varnok };
  const tags = { ...names };
  if (state.clock) tags.TimeControl = `${state.clock.base / 1000}+${state.clock.inc / 1000}`;
  return toPgn(state.game, tags);
}

function showPgn() {
  ui.pgn.textContent = pgnText();
  ui.pgn.hidden = false;
}

async function copyText(text, what, node) {
  try {
    await navigator.clipboard.writeText(text);
    ui.status.textContent = what + " copied";
  } catch {
    const range = document.createRange();
    range.selectNodeContents(node);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    ui.status.textContent = what + " selected: copy it with Ctrl+C";
  }
}

function downloadPgn() {
  const url = URL.createObjectURL(new Blob([pgnText()], { type: "application/x-chess-pgn" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = "varnok-game.pgn";
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function setThreads(n) {
  freeEngine();
  await session.configure({ Threads: n });
  sync();
}

function orientToSide() {
  const side = ui.side.value;
  if (side !== "both") board.orient(side).catch(report);
}

// ---- the page --------------------------------------------------------------

function checkSquare(g) {
  const chess = g.chessAt(g.ply);
  if (!chess.inCheck()) return null;
  const king = chess.findPiece({ type: "k", color: chess.turn() });
  return king[0] || null;
}

function drawGameGraph() {
  const g = state.game;
  drawGraph(
    ui.graph,
    g.moves.map((m) => m.eval),
    g.ply,
    (i) => `${g.moveNumber(i + 1)} ${g.moves[i].san}`,
  );
}

function variantText(g) {
  if (!g.chess960) return "";
  const n = startNumber(g.startFen);
  return n === null ? "Chess960" : `Chess960, start position ${n}`;
}

function renderClocks() {
  const c = state.clock;
  ui.clockTop.hidden = ui.clockBottom.hidden = !c;
  if (!c) return;
  const now = performance.now();
  const bottom = board.orientation;
  const top = bottom === "w" ? "b" : "w";
  for (const [el, color] of [
    [ui.clockTop, top],
    [ui.clockBottom, bottom],
  ]) {
    el.textContent = `${color === "w" ? "White" : "Black"} ${clockText(c.remaining(color, now))}`;
    el.classList.toggle("running", c.running === color);
    el.dataset.color = color;
  }
}

function render() {
  const g = state.game;
  const fen = g.fen();
  const last = g.ply ? g.moves[g.ply - 1] : null;
  board.show(fen, { last, check: checkSquare(g) });
  ui.fen.textContent = fen;
  moveList.show(g);
  drawGameGraph();
  const end = g.result(g.length);
  ui.result.textContent = end ? `${end.result} ${end.text}` : "";
  ui.variantNote.textContent = variantText(g);
  ui.status.textContent = statusText({
    ...state,
    thinking: !!state.job && state.job.kind === "move",
    engineSide: engineSide(),
  });
  const alive = !!session && session.alive;
  ui.analyse.disabled = state.analysing || !alive;
  ui.stop.disabled = !state.analysing;
  ui.play.hidden = !((state.paused || !g.atEnd()) && engineSide() !== null && !g.result());
  ui.resign.disabled = g.over() || g.length === 0;
  ui.takeBack.disabled = g.length === 0;
  ui.restart.hidden = state.engine !== "stopped";
  document.body.dataset.engine = state.engine;
  if (state.analysing && g.result()) {
    analysisView.clear(`${g.result().text}: no moves to analyse`);
    board.drawArrow(null);
  } else if (state.analysisShown && state.analysisShown !== g.positionLine()) {
    // The lines and the arrow shown are of another position.
    state.analysisShown = "";
    analysisView.clear();
    board.drawArrow(null);
  }
  analysisView.reserve(ui.lines.value);
  // Without lines of this position, the bar shows the score after the move shown.
  if (state.analysisShown !== g.positionLine()) analysisView.showBar(g.ply ? g.moves[g.ply - 1].eval : null);
  renderClocks();
  if (!ui.pgn.hidden) ui.pgn.textContent = pgnText();
  const hash = hashOfFen(fen);
  if (location.hash !== hash) history.replaceState(null, "", hash);
  save(localStorage, { game: gameData(g), paused: state.paused, side: ui.side.value });
}

function tick() {
  const c = state.clock;
  if (!c || !c.running) return;
  const flag = c.flagged(performance.now());
  if (flag) {
    c.stop(performance.now());
    state.game.end(flag, "time");
    sync();
  } else renderClocks();
}

function onKey(event) {
  if (event.target.closest("input, textarea, select") || event.altKey || event.ctrlKey || event.metaKey) return;
  const g = state.game;
  const to = { ArrowLeft: g.ply - 1, ArrowRight: g.ply + 1, Home: 0, End: g.length }[event.key];
  if (to === undefined) return;
  event.preventDefault();
  goTo(to);
}

function fillThreads() {
  const most = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 16));
  // A page that is not cross-origin isolated gets the engine with one thread.
  const usable = threadsSupported() ? most : 1;
  for (let n = 1; n <= usable; ++n) ui.threads.add(new Option(String(n), String(n)));
  const wanted = Number(new URLSearchParams(location.search).get("threads"));
  ui.threads.value = String(wanted >= 1 && wanted <= usable ? wanted : Math.min(4, usable));
}

function tableSize() {
  const wanted = Number(new URLSearchParams(location.search).get("hash"));
  return Number.isInteger(wanted) && wanted >= 1 ? wanted : ENGINE_HASH_MB;
}

// The game from the address or from the last visit.
function restoreGame() {
  const saved = load(localStorage);
  const fen = fenFromHash(location.hash);
  const game = saved && saved.game ? gameFromData(saved.game) : null;
  if (saved && ["w", "b", "both"].includes(saved.side)) ui.side.value = saved.side;
  if (game && (!fen || fen === game.fen())) {
    state.game = game;
    state.paused = !!saved.paused;
    return;
  }
  if (fen) {
    try {
      state.game = new Game(fen, { chess960: isChess960Fen(fen) });
      state.paused = true;
    } catch (e) {
      ui.fenError.textContent = "FEN in the address refused: " + e.message;
    }
  }
}

function engineOptionsShown() {
  const levels = session.offers("UCI_Elo") && session.offers("UCI_LimitStrength");
  ui.strength.disabled = !levels;
  ui.strength.title = levels ? "" : "this engine has no levels: it plays at full strength";
  ui.lines.disabled = !session.offers("MultiPV");
  const chess960 = session.offers("UCI_Chess960");
  ui.variant.querySelector('option[value="960"]').disabled = !chess960;
  if (!chess960 && ui.variant.value === "960") ui.variant.value = "standard";
}

async function startEngine() {
  state.engine = "starting";
  if (session) render(); // a restart (the first start is rendered by main)
  try {
    session = await EngineSession.start({
      threads: Number(ui.threads.value),
      args: ENGINE_ARGS,
      options: { Hash: tableSize() },
      onExit: (status) => {
        state.engine = "stopped";
        state.engineText = `The engine stopped (status ${status})`;
        state.job = null;
        sync();
      },
    });
  } catch (e) {
    state.engine = "failed";
    state.engineText = "The engine could not start: " + e.message;
    render();
    return;
  }
  window.varnok.timings.engineReadyMs = Math.round(performance.now() - opened);
  state.engine = "ready";
  engineOptionsShown();
  const single = threadsSupported() ? "" : ": the page is not cross-origin isolated";
  const threads = ui.threads.value;
  state.readyNote =
    `engine ready (${threads} thread${threads === "1" ? "" : "s"}${single}, ` +
    `${window.varnok.timings.engineReadyMs} ms after opening)`;
  state.lastDone = null;
  sync();
}

function wire() {
  const on = (id, type, f) => $(id).addEventListener(type, act(f));
  on("new-game", "click", newGameAsked);
  on("variant", "change", () => {
    ui.startNumberLabel.hidden = ui.variant.value !== "960";
  });
  on("take-back", "click", takeBack);
  on("copy-fen", "click", () => copyText(state.game.fen(), "FEN", ui.fen));
  on("analyse", "click", () => {
    state.analysing = true;
    state.lastDone = null;
    sync();
  });
  on("stop", "click", () => {
    state.analysing = false;
    // The engine moves on from here only if the game was being played.
    state.lastDone = null;
    sync();
  });
  on("play", "click", playFromHere);
  on("resign", "click", resign);
  on("restore", "click", restoreLine);
  on("restart", "click", startEngine);
  on("flip", "click", () => board.flip().then(renderClocks));
  on("nav-first", "click", () => goTo(0));
  on("nav-back", "click", () => goTo(state.game.ply - 1));
  on("nav-forward", "click", () => goTo(state.game.ply + 1));
  on("nav-last", "click", () => goTo(state.game.length));
  on("side", "change", () => {
    // The game goes on with the sides changed.
    state.paused = false;
    state.lastDone = null;
    orientToSide();
    sync();
  });
  for (const id of ["strength", "level", "lines-count"]) on(id, "change", sync);
  on("clock", "change", () => {
    // A clock chosen during a game starts at once, for the side to move.
    state.clock = Clock.parse(ui.clock.value);
    if (state.clock && state.game.length && !state.game.over()) state.clock.start(state.game.turn(), performance.now());
    sync();
  });
  on("threads", "change", () => setThreads(Number(ui.threads.value)));
  on("fen-form", "submit", (e) => {
    e.preventDefault();
    return setFen(ui.fenInput.value);
  });
  on("move-form", "submit", (e) => {
    e.preventDefault();
    const text = ui.moveInput.value.trim();
    const g = state.game;
    const own = !(g.atEnd() && !state.paused && engineSide() === g.turn());
    if (own && text && userMove(text)) ui.moveInput.value = "";
    else ui.status.textContent = `"${text}" is not a move you can play here`;
  });
  on("pgn-export", "click", showPgn);
  on("pgn-copy", "click", () => {
    showPgn();
    return copyText(ui.pgn.textContent, "PGN", ui.pgn);
  });
  on("pgn-download", "click", downloadPgn);
  on("pgn-import", "click", importPgn);
  ui.graph.addEventListener(
    "click",
    act((e) => {
      const ply = plyAt(ui.graph, e.clientX, state.game.length);
      if (ply !== null) goTo(ply);
    }),
  );
  ui.moves.addEventListener(
    "click",
    act((e) => {
      const b = e.target.closest("[data-ply]");
      if (b) goTo(Number(b.dataset.ply));
    }),
  );
  document.addEventListener("keydown", act(onKey));
  window.addEventListener(
    "hashchange",
    act(() => {
      const fen = fenFromHash(location.hash);
      if (fen && fen !== state.game.fen()) return setFen(fen);
    }),
  );
  new ResizeObserver(act(drawGameGraph)).observe(ui.graph);
  setInterval(act(tick), CLOCK_TICK_MS);
}

function main() {
  fillThreads();
  // The engine first: it starts in its worker while the page sets itself up.
  const starting = engineSupported() ? startEngine() : null;
  restoreGame();
  followVariant(state.game);
  wire();
  orientToSide();
  if (!starting) {
    state.engine = "failed";
    state.engineText = "This browser cannot run the engine (it needs Web Workers and WebAssembly)";
  }
  sync();
  return starting;
}

act(main)();
