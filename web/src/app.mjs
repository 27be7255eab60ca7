// The page: a game against the engine, analysis, the evaluation graph.
import { Chessboard, COLOR, INPUT_EVENT_TYPE, FEN } from './vendor/cm-chessboard/src/Chessboard.js';
import { Markers, MARKER_TYPE } from './vendor/cm-chessboard/src/extensions/markers/Markers.js';
import { PromotionDialog } from './vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Chess } from './vendor/chess.js/chess.js';
import { engineSupported, threadsSupported } from './varnok/index.mjs';
import { EngineSession } from './engine-session.mjs';
import { drawGraph, whiteScore } from './graph.mjs';

const SHORT_EVAL = 'movetime 300';  // the graph's score after a move nobody plays against
const ANALYSIS_UPDATE_MS = 100;
const opened = performance.now();

const $ = (id) => document.getElementById(id);
const ui = {
  status: $('status') || document.querySelector('[data-testid=status]'),
  fen: $('fen'), fenInput: $('fen-input'), fenError: $('fen-error'), analysis: $('analysis'),
  graph: $('eval-graph'), moves: $('moves'), result: $('result'), side: $('side'), level: $('level'),
  threads: $('threads'), analyse: $('analyse'), stop: $('stop'),
};

const state = {
  startFen: FEN.start,
  game: new Chess(),
  scores: [],        // after each move, from White's side (null: not known)
  epoch: 0,          // bumped by every change of game that leaves running searches stale
  analysing: false,
  thinking: false,   // the engine is choosing its move
};

const board = new Chessboard($('board'), {
  position: FEN.start,
  assetsUrl: './vendor/cm-chessboard/assets/',
  style: { pieces: { file: 'pieces/staunty.svg' }, animationDuration: 150 },
  extensions: [{ class: Markers }, { class: PromotionDialog }],
});

let session = null;
window.varnok = { state, board, get session() { return session; }, timings: {} };

function setStatus(text) { ui.status.textContent = text; }

function positionLine() {
  const moves = state.game.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
  const start = state.startFen === FEN.start ? 'position startpos' : 'position fen ' + state.startFen;
  return moves.length ? start + ' moves ' + moves.join(' ') : start;
}

function engineSide() { return ui.side.value === 'both' ? null : (ui.side.value === 'w' ? 'b' : 'w'); }

function gameOverText() {
  const g = state.game;
  if (g.isCheckmate()) return (g.turn() === 'w' ? 'Black' : 'White') + ' wins by checkmate';
  if (g.isStalemate()) return 'Draw by stalemate';
  if (g.isInsufficientMaterial()) return 'Draw: insufficient material';
  if (g.isThreefoldRepetition()) return 'Draw by repetition';
  if (g.isDraw()) return 'Draw (fifty moves)';
  return '';
}

function showMoves() {
  const history = state.game.history();
  const first = new Chess(state.startFen);
  const offset = first.turn() === 'b' ? 1 : 0;  // a game from a position with Black to move
  const number = Number(state.startFen.split(/\s+/)[5]) || 1;
  ui.moves.replaceChildren();
  const items = [];
  for (let i = 0; i < history.length; ++i) {
    const k = Math.floor((i + offset) / 2);
    if (!items[k]) {
      items[k] = document.createElement('li');
      items[k].value = number + k;
      if (i === 0 && offset) items[k].textContent = '… ';
      ui.moves.appendChild(items[k]);
    }
    const san = document.createElement('span');
    san.textContent = history[i] + ' ';
    san.dataset.ply = String(i + 1);
    items[k].appendChild(san);
  }
}

function refresh() {
  const fen = state.game.fen();
  ui.fen.textContent = fen;
  showMoves();
  drawGraph(ui.graph, state.scores, state.scores.length - 1);
  ui.result.textContent = gameOverText();
  const last = state.game.history({ verbose: true }).pop();
  board.removeMarkers(MARKER_TYPE.square);
  if (last) {
    board.addMarker(MARKER_TYPE.square, last.from);
    board.addMarker(MARKER_TYPE.square, last.to);
  }
  ui.stop.disabled = !state.analysing;
  ui.analyse.disabled = state.analysing || !session;
  updateInput();
}

function updateInput() {
  board.disableMoveInput();
  if (!session || state.thinking || gameOverText()) return;
  const side = engineSide();
  const color = side === null ? undefined : (side === 'w' ? COLOR.black : COLOR.white);
  board.enableMoveInput(onMoveInput, color);
}

// From the engine's "e7e8q" or the board's squares to a move of the game, or null.
function playMove(from, to, promotion) {
  try {
    return state.game.move({ from, to, promotion });
  } catch {
    return null;
  }
}

function isPromotion(from, to) {
  return state.game.moves({ square: from, verbose: true }).some((m) => m.to === to && m.promotion);
}

function isLegal(from, to) {
  return state.game.moves({ square: from, verbose: true }).some((m) => m.to === to);
}

function onMoveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted:
      return state.game.moves({ square: event.squareFrom }).length > 0;
    case INPUT_EVENT_TYPE.validateMoveInput: {
      const { squareFrom: from, squareTo: to } = event;
      if (!isLegal(from, to)) return false;  // snaps back
      if (isPromotion(from, to)) {
        board.showPromotionDialog(to, state.game.turn() === 'w' ? COLOR.white : COLOR.black, (result) => {
          if (result && result.piece) afterPlayerMove(playMove(from, to, result.piece.charAt(1)));
          else board.setPosition(state.game.fen(), true);
        });
        return true;
      }
      afterPlayerMove(playMove(from, to));
      return true;
    }
    default:
      return undefined;
  }
}

function afterPlayerMove(move) {
  if (!move) return;
  state.epoch++;
  state.scores.push(null);
  board.setPosition(state.game.fen(), true);
  nextStep();
}

// What the engine does after a change of the game: analyse on, play its move, or score the move.
function nextStep() {
  refresh();
  if (!session) return;
  if (state.analysing) return analyse();
  if (gameOverText()) return;
  if (engineSide() === state.game.turn()) return engineMove();
  if (state.scores.length && state.scores[state.scores.length - 1] === null) scoreLastMove();
}

function formatScore(score) {
  if (!score) return '';
  if ('mate' in score) return 'mate ' + score.mate;
  const s = score.cp / 100;
  return (s > 0 ? '+' : '') + s.toFixed(2);
}

// The line in standard notation, from the current position.
function sanLine(pv) {
  const g = new Chess(state.game.fen());
  const out = [];
  for (const uci of pv) {
    try {
      const m = g.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
      const n = g.moveNumber();
      out.push(m.color === 'w' ? n + '. ' + m.san : (out.length === 0 ? n - 1 + '... ' : '') + m.san);
    } catch {
      break;
    }
  }
  return out.join(' ');
}

function showInfo(info, label) {
  const white = state.game.turn() === 'w';
  ui.analysis.textContent = `${label}depth ${info.depth}   score ${formatScore(info.score)} (${white ? 'White' : 'Black'} to move)` +
    `   nodes ${info.nodes ?? ''}   nps ${info.nps ?? ''}\n${sanLine(info.pv)}`;
  ui.analysis.dataset.depth = String(info.depth);
  ui.analysis.dataset.nps = String(info.nps ?? '');
}

function setLastScore(info, whiteToMove) {
  if (!state.scores.length || !info) return;
  state.scores[state.scores.length - 1] = whiteScore(info.score, whiteToMove);
  drawGraph(ui.graph, state.scores, state.scores.length - 1);
}

async function engineMove() {
  const epoch = state.epoch;
  state.thinking = true;
  updateInput();
  setStatus('Varnok is thinking…');
  const whiteToMove = state.game.turn() === 'w';
  let result;
  try {
    result = await session.search(positionLine(), 'go ' + ui.level.value, (info) => showInfo(info, 'Varnok: '));
  } finally {
    if (epoch === state.epoch) state.thinking = false;
  }
  if (epoch !== state.epoch) return;
  setStatus('Your move');
  setLastScore(result.info, whiteToMove);
  const best = result.best;
  const move = best && playMove(best.slice(0, 2), best.slice(2, 4), best[4]);
  if (!move) return refresh();
  state.epoch++;
  // The engine's expected score after its move is the score of its search.
  state.scores.push(result.info ? whiteScore(result.info.score, whiteToMove) : null);
  await board.setPosition(state.game.fen(), true);
  nextStep();
}

async function scoreLastMove() {
  const epoch = state.epoch;
  const whiteToMove = state.game.turn() === 'w';
  const result = await session.search(positionLine(), 'go ' + SHORT_EVAL);
  if (epoch === state.epoch) setLastScore(result.info, whiteToMove);
}

let lastShown = 0;
async function analyse() {
  const epoch = state.epoch;
  state.analysing = true;
  refresh();
  session.stop();
  const whiteToMove = state.game.turn() === 'w';
  ui.analysis.textContent = 'analysing…';
  delete ui.analysis.dataset.depth;  // the depth shown is the new search's, once it has one
  setStatus('Analysing: press Stop to end');
  await session.search(positionLine(), 'go infinite', (info) => {
    if (epoch !== state.epoch) return;
    const now = performance.now();
    if (now - lastShown < ANALYSIS_UPDATE_MS && info.depth < 10) return;
    lastShown = now;
    showInfo(info, '');
    setLastScore(info, whiteToMove);
  });
}

function stopAnalysis() {
  state.analysing = false;
  session.stop();
  setStatus('Analysis stopped');
  refresh();
  if (engineSide() === state.game.turn() && !gameOverText()) {
    state.epoch++;
    engineMove();
  }
}

async function newGame(fen = FEN.start) {
  state.epoch++;
  state.thinking = false;
  if (session) await session.settle();
  state.startFen = fen;
  state.game = new Chess(fen);
  state.scores = [];
  ui.analysis.textContent = '';
  ui.fenError.textContent = '';
  await board.setOrientation(ui.side.value === 'b' ? COLOR.black : COLOR.white);
  await board.setPosition(state.game.fen(), true);
  nextStep();
}

async function takeBack() {
  if (!state.game.history().length) return;
  state.epoch++;
  state.thinking = false;
  if (session) await session.settle();
  do {
    state.game.undo();
    state.scores.pop();
  } while (state.game.history().length && engineSide() === state.game.turn());
  await board.setPosition(state.game.fen(), true);
  if (state.analysing) analyse();
  else refresh();
}

async function setFen(text) {
  text = text.trim().replace(/\s+/g, ' ');
  if (!text) return;
  const wasAnalysing = state.analysing;
  state.epoch++;
  state.thinking = false;
  await session.settle();
  const refusals = await session.check('position fen ' + text);
  let refusal = refusals.join('; ');
  if (!refusal) {
    try {
      new Chess(text);
    } catch (e) {
      refusal = 'the board cannot show it: ' + e.message;
    }
  }
  if (refusal) {
    ui.fenError.textContent = 'FEN refused: ' + refusal;
    ui.fenError.dataset.refused = 'true';
    if (wasAnalysing) analyse();
    else refresh();
    return;
  }
  ui.fenError.textContent = '';
  delete ui.fenError.dataset.refused;
  ui.fenInput.value = '';
  state.analysing = wasAnalysing;
  await newGame(text);
}

async function copyFen() {
  const fen = state.game.fen();
  try {
    await navigator.clipboard.writeText(fen);
    setStatus('FEN copied');
  } catch {
    const range = document.createRange();
    range.selectNodeContents(ui.fen);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    setStatus('FEN selected: copy it with Ctrl+C');
  }
}

async function setThreads(n) {
  state.epoch++;
  state.thinking = false;
  await session.settle();
  await session.command(['setoption name Threads value ' + n, 'isready'], (l) => l === 'readyok');
  nextStep();
}

function fillThreads() {
  const most = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, 16));
  // A page that is not cross-origin isolated gets the engine with one thread.
  const usable = threadsSupported() ? most : 1;
  for (let n = 1; n <= usable; ++n) ui.threads.add(new Option(String(n), String(n)));
  const wanted = Number(new URLSearchParams(location.search).get('threads'));
  ui.threads.value = String(wanted >= 1 && wanted <= usable ? wanted : Math.min(4, usable));
}

async function start() {
  fillThreads();
  refresh();
  $('new-game').addEventListener('click', () => newGame());
  $('take-back').addEventListener('click', takeBack);
  $('copy-fen').addEventListener('click', copyFen);
  ui.analyse.addEventListener('click', () => { state.epoch++; analyse(); });
  ui.stop.addEventListener('click', stopAnalysis);
  ui.side.addEventListener('change', () => newGame(state.startFen));
  ui.threads.addEventListener('change', () => setThreads(Number(ui.threads.value)));
  $('fen-form').addEventListener('submit', (e) => { e.preventDefault(); if (session) setFen(ui.fenInput.value); });
  if (!engineSupported()) {
    setStatus('This browser cannot run the engine (it needs Web Workers and WebAssembly)');
    return;
  }
  try {
    session = await EngineSession.start(Number(ui.threads.value));
  } catch (e) {
    setStatus('The engine could not start: ' + e.message);
    return;
  }
  window.varnok.timings.engineReadyMs = Math.round(performance.now() - opened);
  document.body.dataset.engine = 'ready';
  const single = threadsSupported() ? '' : ': the page is not cross-origin isolated';
  setStatus(`Varnok is ready (${ui.threads.value} thread${ui.threads.value === '1' ? '' : 's'}${single}, ` +
    `${window.varnok.timings.engineReadyMs} ms after opening)`);
  nextStep();
}

start();
