// varnok-wasm under node: the engine in a worker thread of its own, its
// search threads beside it. The same interface as in a browser (index.d.mts).
import { Worker } from "node:worker_threads";
import { fileURLToPath, pathToFileURL } from "node:url";
import { clampThreads, connect } from "./engine.mjs";

export function threadsSupported() {
  return true;
}

export function engineSupported() {
  return true;
}

// varnok.js (or the build with one thread beside it): a URL or a file path.
function enginePath(given, single) {
  let url;
  if (!given) url = new URL("./varnok.js", import.meta.url);
  else if (given instanceof URL) url = given;
  else if (/^[a-z][a-z0-9+.-]*:/i.test(given) && !/^[a-z]:[\\/]/i.test(given)) url = new URL(given);
  else url = pathToFileURL(given);
  return fileURLToPath(single ? new URL("./varnok-single.js", url) : url);
}

export async function createEngine(options = {}) {
  const single = options.single === true;
  const threads = single ? 1 : clampThreads(options.threads ?? 1);
  const args = (options.args || []).map(String);
  const worker = new Worker(enginePath(options.url, single), { workerData: { varnok: { args } } });
  return connect(
    {
      post: (m) => worker.postMessage(m),
      onMessage: (f) => worker.on("message", f),
      onGone: (f) => {
        worker.on("exit", (code) => f({ exit: code }));
        worker.on("error", (e) => f({ error: String(e && e.message ? e.message : e) }));
      },
      end: () => worker.terminate(),
    },
    threads,
    options.onStderr,
  );
}
