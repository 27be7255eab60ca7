// The position in the address (#fen=...) and the game kept across a reload.
import { Game } from "./game.mjs";

const KEY = "varnok-game";

// "#fen=rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR_b_KQkq_-_0_1": spaces as "_"
// (also "+" or %20 from a hand-made address); null without a FEN.
export function fenFromHash(hash) {
  const m = /^#?fen=(.*)$/.exec(hash || "");
  if (!m) return null;
  let text;
  try {
    text = decodeURIComponent(m[1].replace(/\+/g, " "));
  } catch {
    return null;
  }
  return text.replace(/_/g, " ").trim() || null;
}

export const hashOfFen = (fen) => "#fen=" + fen.replace(/ /g, "_");

// The game as plain data.
export function gameData(game) {
  return {
    startFen: game.startFen,
    chess960: game.chess960,
    moves: game.moves.map((m) => [m.uci, m.eval]),
    ply: game.ply,
    ending: game.ending,
  };
}

// A game from gameData(), or null if it does not replay.
export function gameFromData(data) {
  try {
    const game = new Game(data.startFen, { chess960: !!data.chess960 });
    for (const [uci, score] of data.moves) {
      const played = game.play(uci);
      if (!played) return null;
      played.move.eval = score ?? null;
    }
    game.ending = data.ending || null;
    game.goTo(data.ply);
    return game;
  } catch {
    return null;
  }
}

export function save(storage, page) {
  try {
    storage.setItem(KEY, JSON.stringify(page));
  } catch {
    // storage full or refused (private mode): the game is not kept
  }
}

export function load(storage) {
  try {
    return JSON.parse(storage.getItem(KEY) || "null");
  } catch {
    return null;
  }
}
