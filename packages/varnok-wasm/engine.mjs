// What the browser's and node's entries share: the engine's side of a worker
// made into the package's Engine (index.d.mts), and the thread count.

import { MAX_THREADS } from "./limits.mjs"; // the engine's, written by make package

export function clampThreads(n) {
  n = Math.floor(Number(n));
  if (!Number.isFinite(n) || n < 1) return 1;
  return n > MAX_THREADS ? MAX_THREADS : n;
}

// worker: post(message), onMessage(f), onGone(f), end(). Resolves once the
// engine's first line is out.
export async function connect(worker, threads, onStderr) {
  const listeners = new Set();
  const early = []; // lines that came before the first listener
  let gone = false;
  let started, failed, exited;
  const start = new Promise((resolve, reject) => {
    started = resolve;
    failed = reject;
  });
  const exit = new Promise((resolve) => {
    exited = resolve;
  });

  const finish = (status, error) => {
    if (gone) return;
    gone = true;
    failed(new Error(error || "the engine ended before it started (status " + status + ")"));
    exited(status);
    worker.end();
  };
  const emit = (line) => {
    if (listeners.size === 0) early.push(line);
    else for (const f of [...listeners]) f(line);
  };
  worker.onMessage((m) => {
    if (gone) return;
    if (typeof m === "string") {
      emit(m);
      started();
    } else if (m && typeof m.stderr === "string") {
      if (onStderr) onStderr(m.stderr);
    } else if (m && "exit" in m) {
      finish(m.exit);
    } else if (m && "error" in m) {
      finish(1, m.error);
    }
  });
  worker.onGone((m) => finish("exit" in m ? m.exit : 1, m.error));

  await start;
  if (threads > 1) worker.post("setoption name Threads value " + threads);

  return {
    threads,
    addListener(f) {
      listeners.add(f);
      if (listeners.size === 1) for (const line of early.splice(0)) f(line);
    },
    removeListener(f) {
      listeners.delete(f);
    },
    send(line) {
      if (gone) throw new Error("the engine has ended");
      worker.post(String(line));
    },
    endInput() {
      if (!gone) worker.post(null);
    },
    exited: exit,
    quit(timeoutMs = 2000) {
      if (!gone) {
        worker.post("quit");
        const timer = setTimeout(() => finish(0), timeoutMs);
        if (timer.unref) timer.unref();
        exit.then(() => clearTimeout(timer));
      }
      return exit;
    },
  };
}
