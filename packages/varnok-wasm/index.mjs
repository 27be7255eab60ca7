// varnok-wasm: the Varnok chess engine, built to WebAssembly, in a worker of
// its own (a Web Worker in a browser, a worker thread under node). It speaks
// UCI: lines in with send(), lines out to the listeners. Two builds: varnok.js
// searches with threads that share memory, which a browser grants only to a
// cross-origin isolated page; varnok-single.js searches with one thread,
// anywhere.

import { MAX_THREADS } from './limits.mjs';  // the engine's, written by make package

const onNode = typeof process === 'object' && !!(process.versions && process.versions.node) &&
  typeof window === 'undefined' && typeof importScripts !== 'function';

/** True where the engine can search with more than one thread: always under
 * node; in a browser, a page that is cross-origin isolated (the threads share
 * memory). Elsewhere createEngine starts the build with one thread. */
export function threadsSupported() {
  return onNode || (globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function');
}

/** True where the engine can run here: under node, and in a browser with
 * workers and WebAssembly. */
export function engineSupported() {
  return onNode || (typeof Worker === 'function' && typeof WebAssembly === 'object');
}

function clampThreads(n) {
  n = Math.floor(Number(n));
  if (!Number.isFinite(n) || n < 1) return 1;
  return n > MAX_THREADS ? MAX_THREADS : n;
}

// A worker with one interface: post(), onMessage(f), onGone(f), end().
async function startWorker(url, args) {
  if (onNode) {
    const { Worker } = await import('node:worker_threads');
    const { fileURLToPath } = await import('node:url');
    const worker = new Worker(fileURLToPath(url), { workerData: { varnok: { args } } });
    return {
      post: (m) => worker.postMessage(m),
      onMessage: (f) => worker.on('message', f),
      onGone: (f) => {
        worker.on('exit', (code) => f({ exit: code }));
        worker.on('error', (e) => f({ error: String(e && e.message ? e.message : e) }));
      },
      end: () => worker.terminate(),
    };
  }
  const worker = new Worker(url);
  return {
    post: (m) => worker.postMessage(m),
    onMessage: (f) => worker.addEventListener('message', (event) => f(event.data)),
    onGone: (f) => worker.addEventListener('error', (event) => {
      event.preventDefault();
      f({ error: event.message || 'the engine\'s worker could not be loaded from ' + url });
    }),
    end: () => worker.terminate(),
  };
}

// Where varnok.js lies: a URL (relative to the page), or under node also a file
// path. The single build lies beside it.
async function engineUrl(given, single) {
  let url;
  if (!given) url = new URL('./varnok.js', import.meta.url);
  else if (given instanceof URL) url = given;
  else if (onNode && !/^[a-z][a-z0-9+.-]*:/i.test(given)) url = (await import('node:url')).pathToFileURL(given);
  else url = new URL(given, globalThis.location?.href);
  return single ? new URL('./varnok-single.js', url) : url;
}

/**
 * Start an engine. Resolves once it has started (its first line is out).
 * options.threads   search threads (1 by default; 1 where threadsSupported()
 *                   is false)
 * options.single    the build with one thread, even where threads could run
 *                   (by default only where they cannot)
 * options.url       where varnok.js lies (varnok.wasm, varnok.worker.js,
 *                   varnok-single.js and varnok-single.wasm beside it), a URL
 *                   or under node a file path; by default beside this module
 * options.args      command-line words (node), as for `varnok bench`: the
 *                   engine runs that one command and exits
 * options.onStderr  receives the engine's error output, line by line
 */
export async function createEngine(options = {}) {
  const single = options.single === true || !threadsSupported();
  const threads = single ? 1 : clampThreads(options.threads ?? 1);
  const url = await engineUrl(options.url, single);
  const args = (options.args || []).map(String);
  const worker = await startWorker(url, args);

  const listeners = new Set();
  const early = [];  // lines that came before the first listener
  let gone = false;
  let started, failed, exited;
  const start = new Promise((resolve, reject) => { started = resolve; failed = reject; });
  const exit = new Promise((resolve) => { exited = resolve; });

  const finish = (status, error) => {
    if (gone) return;
    gone = true;
    failed(new Error(error || 'the engine ended before it started (status ' + status + ')'));
    exited(status);
    worker.end();
  };
  const emit = (line) => {
    if (listeners.size === 0) early.push(line);
    else for (const f of [...listeners]) f(line);
  };
  worker.onMessage((m) => {
    if (gone) return;
    if (typeof m === 'string') {
      emit(m);
      started();
    } else if (m && typeof m.stderr === 'string') {
      if (options.onStderr) options.onStderr(m.stderr);
    } else if (m && 'exit' in m) {
      finish(m.exit);
    } else if (m && 'error' in m) {
      finish(1, m.error);
    }
  });
  worker.onGone((m) => finish('exit' in m ? m.exit : 1, m.error));

  await start;
  if (threads > 1) worker.post('setoption name Threads value ' + threads);

  return {
    threads,
    /** Receive every output line (without its newline). Lines that came
     * before the first listener are handed to it first. */
    addListener(f) {
      listeners.add(f);
      if (listeners.size === 1) for (const line of early.splice(0)) f(line);
    },
    removeListener(f) { listeners.delete(f); },
    /** Send one UCI line (or several, one per line). */
    send(line) {
      if (gone) throw new Error('the engine has ended');
      worker.post(String(line));
    },
    /** The end of input: the engine answers a running finite search, then ends. */
    endInput() { if (!gone) worker.post(null); },
    /** Resolves with the exit status once the engine has ended. */
    exited: exit,
    /** End the engine ("quit"); resolves with its exit status. */
    quit(timeoutMs = 2000) {
      if (!gone) {
        worker.post('quit');
        const timer = setTimeout(() => finish(0), timeoutMs);
        if (timer.unref) timer.unref();
        exit.then(() => clearTimeout(timer));
      }
      return exit;
    },
  };
}
