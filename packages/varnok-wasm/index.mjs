// varnok-wasm: the Varnok chess engine, built to WebAssembly, in a Web Worker
// of its own. It speaks UCI: lines in with send(), lines out to the listeners.
// Two builds: varnok.js searches with threads that share memory, which a
// browser grants only to a cross-origin isolated page; varnok-single.js
// searches with one thread, anywhere. Under node, package.json's exports lead
// to node.mjs, which offers the same.
//
// The files are named with new URL('./file', import.meta.url), which bundlers
// (Vite, webpack) follow and copy, renaming them as they like: the engine's
// worker is told where its binary lies. The page starts the engine's threads
// itself (see uci/wasm_host.js in the repository).
import { clampThreads, connect } from "./engine.mjs";

/** True on a page that is cross-origin isolated (the threads share memory). */
export function threadsSupported() {
  return globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === "function";
}

/** True where workers and WebAssembly run. */
export function engineSupported() {
  return typeof Worker === "function" && typeof WebAssembly === "object";
}

// The module's own address; a bundle in a classic script (esbuild's iife)
// has no import.meta, and the files lie beside the script.
const scriptUrl = globalThis.document?.currentScript?.src;

function besideModule() {
  try {
    return {
      engine: new URL("./varnok.js", import.meta.url),
      wasm: new URL("./varnok.wasm", import.meta.url),
      thread: new URL("./varnok.worker.js", import.meta.url),
      singleEngine: new URL("./varnok-single.js", import.meta.url),
      singleWasm: new URL("./varnok-single.wasm", import.meta.url),
    };
  } catch {
    return besideUrl(new URL("./varnok.js", scriptUrl || globalThis.location.href));
  }
}

function besideUrl(engine) {
  return {
    engine,
    wasm: new URL("./varnok.wasm", engine),
    thread: new URL("./varnok.worker.js", engine),
    singleEngine: new URL("./varnok-single.js", engine),
    singleWasm: new URL("./varnok-single.wasm", engine),
  };
}

// The engine's worker, and the workers of its threads, which the page starts
// on its behalf (a worker that starts workers hangs now and then in Firefox).
// The worker's address tells it where its binary lies and its command line.
function startWorker(files, single, args) {
  const address = new URL(single ? files.singleEngine : files.engine);
  const words = new URLSearchParams(single ? {} : { host: "threads" });
  words.set("wasm", single ? files.singleWasm : files.wasm);
  for (const arg of args) words.append("arg", arg);
  address.hash = words.toString();
  const worker = new Worker(address);
  const threads = new Map();
  const startThread = (id) => {
    const thread = new Worker(files.thread);
    const channel = new MessageChannel();
    thread.addEventListener("error", (event) => {
      event.preventDefault();
      worker.postMessage({ id, threadError: event.message || "a thread of the engine could not be loaded" });
    });
    thread.postMessage({ varnokPort: channel.port1 }, [channel.port1]);
    worker.postMessage({ id, threadPort: channel.port2 }, [channel.port2]);
    threads.set(id, thread);
  };
  const endThread = (id) => {
    threads.get(id)?.terminate();
    threads.delete(id);
  };
  return {
    post: (m) => worker.postMessage(m),
    onMessage: (f) =>
      worker.addEventListener("message", (event) => {
        const m = event.data;
        if (m && typeof m.startThread === "number") startThread(m.startThread);
        else if (m && typeof m.endThread === "number") endThread(m.endThread);
        else f(m);
      }),
    onGone: (f) =>
      worker.addEventListener("error", (event) => {
        event.preventDefault();
        f({ error: event.message || "the engine's worker could not be loaded from " + address.href });
      }),
    end: () => {
      worker.terminate();
      for (const thread of threads.values()) thread.terminate();
      threads.clear();
    },
  };
}

/**
 * Start an engine; resolves once it has started (its first line is out).
 * See index.d.mts for the options.
 */
export async function createEngine(options = {}) {
  const single = options.single === true || !threadsSupported();
  const threads = single ? 1 : clampThreads(options.threads ?? 1);
  const files = options.url ? besideUrl(new URL(options.url, globalThis.location?.href)) : besideModule();
  const args = (options.args || []).map(String);
  return connect(startWorker(files, single, args), threads, options.onStderr);
}
