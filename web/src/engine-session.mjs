// The page's side of the engine: one command at a time, each a promise that
// settles on the line that ends it (bestmove, readyok).
import { createEngine } from './varnok/index.mjs';

// "info depth 12 score cp 31 nodes 1 time 2 nps 3 pv e2e4 e7e5" as an object.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info') return null;
  const info = {};
  for (let i = 1; i < words.length; ++i) {
    const w = words[i];
    if (w === 'depth' || w === 'seldepth' || w === 'nodes' || w === 'nps' || w === 'time') info[w] = Number(words[++i]);
    else if (w === 'score') {
      const kind = words[++i];
      info.score = { [kind]: Number(words[++i]) };
    } else if (w === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    } else if (w === 'string') {
      info.string = words.slice(i + 1).join(' ');
      break;
    }
  }
  return info;
}

export class EngineSession {
  constructor(engine) {
    this.engine = engine;
    this.waiting = null;  // { until(line), lines, resolve, onLine }
    this.chain = Promise.resolve();
    this.searching = false;
    engine.addListener((line) => this.line(line));
  }

  static async start(threads) {
    const engine = await createEngine({ threads });
    const session = new EngineSession(engine);
    await session.command(['uci'], (l) => l === 'uciok');
    await session.command(['isready'], (l) => l === 'readyok');
    return session;
  }

  line(line) {
    const w = this.waiting;
    if (!w) return;
    w.lines.push(line);
    if (w.onLine) w.onLine(line);
    if (w.until(line)) {
      this.waiting = null;
      w.resolve(w.lines);
    }
  }

  // Queue lines to send; resolves with the lines up to the one `until` accepts.
  command(lines, until, onLine) {
    const run = () => new Promise((resolve) => {
      this.waiting = { until, lines: [], resolve, onLine };
      for (const l of lines) this.engine.send(l);
    });
    const p = this.chain.then(run);
    this.chain = p.catch(() => {});
    return p;
  }

  // The engine's messages on a position, none when it takes it.
  async check(positionLine) {
    const lines = await this.command([positionLine, 'isready'], (l) => l === 'readyok');
    return lines.filter((l) => l.startsWith('info string')).map((l) => l.slice('info string '.length));
  }

  // A search: resolves with { best, info } (the last info line with a score).
  async search(positionLine, goLine, onInfo) {
    let last = null;
    this.searching = true;
    try {
      const lines = await this.command([positionLine, goLine],
        (l) => l.startsWith('bestmove'),
        (l) => {
          const info = l.startsWith('info ') ? parseInfo(l) : null;
          if (info && info.score && info.pv) {
            last = info;
            if (onInfo) onInfo(info);
          }
        });
      const best = lines[lines.length - 1].split(/\s+/)[1];
      return { best: best === '(none)' ? null : best, info: last };
    } finally {
      this.searching = false;
    }
  }

  // Ends the running search at once (its promise settles with its best move).
  stop() {
    if (this.waiting) this.engine.send('stop');
  }

  // Stop whatever runs and wait for the queue to empty.
  async settle() {
    this.stop();
    await this.chain;
  }

  quit() { return this.engine.quit(); }
}
