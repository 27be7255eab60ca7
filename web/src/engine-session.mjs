// The page's side of the engine: one command at a time, each a promise that
// settles on the line that ends it (bestmove, readyok), or fails once the
// engine has ended. Options are sent only when their value changes.
import { createEngine } from "./varnok/index.mjs";

// "info depth 12 multipv 2 score cp 31 nodes 1 time 2 nps 3 pv e2e4 e7e5" as an object.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== "info") return null;
  const info = {};
  for (let i = 1; i < words.length; ++i) {
    const w = words[i];
    if (["depth", "seldepth", "multipv", "nodes", "nps", "time", "hashfull"].includes(w)) info[w] = Number(words[++i]);
    else if (w === "score") {
      const kind = words[++i];
      info.score = { [kind]: Number(words[++i]) };
      if (words[i + 1] === "lowerbound" || words[i + 1] === "upperbound") info.bound = words[++i];
    } else if (w === "pv") {
      info.pv = words.slice(i + 1);
      break;
    } else if (w === "string") {
      info.string = words.slice(i + 1).join(" ");
      break;
    }
  }
  return info;
}

export class EngineStopped extends Error {
  constructor(status) {
    super(`the engine stopped (status ${status})`);
    this.status = status;
  }
}

export class EngineSession {
  constructor(engine, { onExit } = {}) {
    this.engine = engine;
    this.waiting = null; // { until(line), lines, resolve, reject, onLine }
    this.queue = []; // commands not yet sent: { lines, until, onLine, resolve, reject }
    this.options = new Set(); // the names the engine offers
    this.values = new Map(); // option values sent
    this.exitStatus = null;
    this.onExit = onExit;
    engine.addListener((line) => this.line(line));
    engine.exited.then(
      (status) => this.ended(status),
      () => this.ended(1),
    );
  }

  // Starts the engine and sets `options` (name: value) before it is ready.
  static async start({ threads = 1, args, options = {}, onExit } = {}) {
    const engine = await createEngine({ threads, args });
    const session = new EngineSession(engine, { onExit });
    const reply = await session.command(["uci"], (l) => l === "uciok");
    for (const l of reply) {
      const m = /^option name (.+?) type /.exec(l);
      if (m) session.options.add(m[1]);
    }
    await session.configure(options);
    return session;
  }

  get alive() {
    return this.exitStatus === null;
  }

  ended(status) {
    if (!this.alive) return;
    this.exitStatus = status;
    const failure = new EngineStopped(status);
    const pending = [this.waiting, ...this.queue].filter(Boolean);
    this.waiting = null;
    this.queue = [];
    for (const c of pending) c.reject(failure);
    if (this.onExit) this.onExit(status);
  }

  line(line) {
    const w = this.waiting;
    if (!w) return;
    w.lines.push(line);
    if (w.onLine) w.onLine(line);
    if (w.until(line)) {
      this.waiting = null;
      w.resolve(w.lines);
      this.next();
    }
  }

  next() {
    if (this.waiting || !this.queue.length || !this.alive) return;
    const c = this.queue.shift();
    this.waiting = { ...c, lines: [] };
    try {
      // Lines made when sent: the option values are those the engine has by then.
      for (const l of typeof c.lines === "function" ? c.lines() : c.lines) this.engine.send(l);
    } catch {
      this.ended(1);
    }
  }

  // Queues lines to send; resolves with the lines up to the one `until` accepts.
  command(lines, until, onLine, { search = false } = {}) {
    if (!this.alive) return Promise.reject(new EngineStopped(this.exitStatus));
    return new Promise((resolve, reject) => {
      this.queue.push({ lines, until, onLine, resolve, reject, search });
      this.next();
    });
  }

  // Searches queued and not yet sent are dropped: they resolve with no move.
  dropSearches() {
    const dropped = this.queue.filter((c) => c.search);
    this.queue = this.queue.filter((c) => !c.search);
    for (const c of dropped) c.resolve([]);
  }

  offers(name) {
    return this.options.has(name);
  }

  // The setoption lines for the options whose value changes (options the engine does not offer left out).
  optionLines(values) {
    const lines = [];
    for (const [name, value] of Object.entries(values)) {
      if (!this.offers(name) || this.values.get(name) === String(value)) continue;
      this.values.set(name, String(value));
      lines.push(`setoption name ${name} value ${value}`);
    }
    return lines;
  }

  // Sets options and waits until the engine has taken them.
  async configure(values) {
    await this.command(
      () => [...this.optionLines(values), "isready"],
      (l) => l === "readyok",
    );
  }

  // The engine's messages on a position, none when it takes it.
  async check(positionLine) {
    const lines = await this.command([positionLine, "isready"], (l) => l === "readyok");
    return lines.filter((l) => l.startsWith("info string")).map((l) => l.slice("info string ".length));
  }

  // A search: resolves with { best, info, lines } (info: the last line of the
  // first pv with a score; lines: the last of each pv by its number). onInfo
  // gets (info, lines) for each line with a score and a pv.
  async search(positionLine, goLine, { onInfo, options = {} } = {}) {
    const lines = [];
    const reply = await this.command(
      () => [...this.optionLines(options), positionLine, goLine],
      (l) => l.startsWith("bestmove"),
      (l) => {
        const info = l.startsWith("info ") ? parseInfo(l) : null;
        if (!info || !info.score || !info.pv || info.bound) return;
        const k = (info.multipv || 1) - 1;
        // A new depth of the first line starts the list anew: the others follow.
        if (k === 0) lines.length = 1;
        lines[k] = info;
        if (onInfo) onInfo(info, lines.filter(Boolean));
      },
      { search: true },
    );
    if (!reply.length) return { best: null, info: null, lines: [], dropped: true };
    const best = reply[reply.length - 1].split(/\s+/)[1];
    return { best: best === "(none)" ? null : best, info: lines[0] || null, lines: lines.filter(Boolean) };
  }

  // Ends the running search at once (its promise settles with its best move).
  stop() {
    if (this.waiting && this.alive) this.engine.send("stop");
  }

  quit() {
    return this.engine.quit();
  }
}
