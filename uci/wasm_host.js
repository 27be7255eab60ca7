// The host's side of the engine's input in the WebAssembly build (see
// uci/input_source.h). Added in front of the generated glue.
//
//   Module.sendInput(text or bytes)  hands the engine input: UCI lines, each
//                                    ending in a newline; may come before
//                                    the engine has started
//   Module.endInput()                no more input will come
//   Module.hostInput = true          set by a host that sends the input itself;
//                                    otherwise, under node, the engine reads
//                                    the process's standard input
//
// Output lines go to Module.print, as in any Emscripten program.
//
// Run as a worker of its own (a Web Worker, or a node worker thread started
// with workerData { varnok: { args } }), the engine talks with whoever
// started it through messages:
//   to the engine    a string: one or more UCI lines (the last newline may be
//                    left out); null: the end of input
//   from the engine  a string: one line of output;
//                    { stderr: line }, { exit: status }, { error: text }
// The engine's own threads are workers too; they are told apart by
// Module.ENVIRONMENT_IS_PTHREAD, set before they load this file.
//
// In a browser, a host may start the engine's threads itself: Firefox now and
// then never returns from `new Worker` in a worker while its devtools or a
// remote agent watch workers, and the engine started its threads from its
// own worker. The host opts in with the worker's address, varnok.js#host=threads
// (and may name the binary and the threads' script there: &wasm=URL,
// &thread=URL, for bundlers that rename files). Then
//   from the engine  { startThread: id }   start varnok.worker.js, hand it one
//                                          end of a MessageChannel as
//                                          { varnokPort: port }, the engine the
//                                          other as { id, threadPort: port }
//                                          (the thread says when it holds its
//                                          end, see uci/wasm_thread_host.js)
//                    { endThread: id }     terminate that worker
//   to the engine    { id, threadError: text }  that worker failed
// and the thread talks with the engine's worker through its port (see
// uci/wasm_thread_host.js).
//
// A browser's worker has no command line: the host gives the engine's
// command-line words in its address too, one &arg=word each (varnok.js#arg=--extended,
// for the build without threads as well).
//
// The build without threads (varnok-single.js) runs on the event loop's own
// thread and lets it run now and then; it cannot be called meanwhile, so the
// input is kept here (Module.keepInput) until the engine takes it
// (Module.takeInput, Module.inputEnded).
(function () {
  const onNode = typeof process === 'object' && typeof process.versions === 'object' && !!process.versions.node;
  const engineThread = !!Module['ENVIRONMENT_IS_PTHREAD'];
  // Node has fetch, which the generated loader takes for a browser's and
  // fails on a file path: under node the binary is read from the file here.
  if (onNode && !Module['wasmBinary'] && !engineThread && !Module['locateFile'])
    Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));

  // Where the host said the files lie (a browser worker's address, see above).
  const given = !onNode && typeof importScripts === 'function' ? new URLSearchParams(self.location.hash.slice(1)) : null;
  const hostThreads = !!given && !engineThread && given.get('host') === 'threads';
  if (given && (given.has('wasm') || given.has('thread')) && !Module['locateFile']) {
    Module['locateFile'] = (path, dir) => {
      if (/\.wasm$/.test(path) && given.has('wasm')) return given.get('wasm');
      if (/\.worker\.js$/.test(path) && given.has('thread')) return given.get('thread');
      return dir + path;
    };
  }
  if (given && !engineThread && given.has('arg')) Module['arguments'] = given.getAll('arg');
  const hosted = new Map();  // id: the stand-in of a worker the host started
  let lastId = 0;

  // What the engine sees of a thread's worker that the host started: messages
  // wait here until the port to it has come.
  function HostedWorker() {
    this.id = ++lastId;
    this.channel = null;  // the engine's end of the channel to the thread
    this.port = null;  // the same, once the thread holds its end
    this.waiting = [];
    this.onmessage = null;
    this.onerror = null;
    hosted.set(this.id, this);
    self.postMessage({ startThread: this.id });
  }
  HostedWorker.prototype.postMessage = function (message, transfer) {
    if (this.port) this.port.postMessage(message, transfer || []);
    else this.waiting.push([message, transfer || []]);
  };
  HostedWorker.prototype.terminate = function () {
    hosted.delete(this.id);
    if (this.channel) this.channel.close();
    self.postMessage({ endThread: this.id });
  };
  function threadMessage(data) {
    const worker = hosted.get(data.id);
    if (!worker) return;
    if (data.threadPort) {
      // Messages wait until the thread says it holds its end of the channel:
      // Firefox cannot hand the memory over while that end is on its way
      // (the thread never heard of it, and the engine never started).
      const port = data.threadPort;
      port.onmessage = (event) => {
        if (worker.port) {
          if (worker.onmessage) worker.onmessage(event);
        } else if (event.data && event.data.varnokThreadReady) {
          worker.port = port;
          // (no destructuring here: emscripten's minifier drops it)
          for (const waiting of worker.waiting.splice(0)) port.postMessage(waiting[0], waiting[1]);
        }
      };
      worker.channel = port;
    } else if (worker.onerror) {
      worker.onerror({ message: data.threadError, filename: '', lineno: 0 });
    }
  }
  if (hostThreads) self.Worker = HostedWorker;

  const INPUT_CHUNK = 1 << 15;  // bytes per hand-over, kept small for the stack
  let ready = false;
  let queue = [];
  let ended = false;
  let kept = null;  // the build without threads: input not yet taken, in pieces
  let keptEnded = false;

  function deliver(bytes) {
    if (kept) {
      if (bytes.length > 0) kept.push(bytes.slice());
      return;
    }
    for (let i = 0; i < bytes.length; i += INPUT_CHUNK) {
      const part = bytes.subarray(i, i + INPUT_CHUNK);
      Module['ccall']('varnok_input', null, ['array', 'number'], [part, part.length]);
    }
  }

  Module['sendInput'] = function (data) {
    const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : new Uint8Array(data);
    if (ready) deliver(bytes);
    else queue.push(bytes);
  };

  Module['endInput'] = function () {
    if (!ready) ended = true;
    else if (kept) keptEnded = true;
    else Module['ccall']('varnok_input_end', null, [], []);
  };

  Module['keepInput'] = function () { kept = []; };

  // Copies up to `room` bytes of the kept input to the engine's memory at `to`;
  // returns how many.
  Module['takeInput'] = function (to, room) {
    let n = 0;
    while (kept.length > 0 && n < room) {
      const piece = kept[0];
      const k = Math.min(piece.length, room - n);
      HEAPU8.set(piece.subarray(0, k), to + n);
      n += k;
      if (k === piece.length) kept.shift();
      else kept[0] = piece.subarray(k);
    }
    return n;
  };

  Module['inputEnded'] = function () { return keptEnded && kept.length === 0; };

  // Called once, on the main thread, when the engine first reads a line.
  Module['onInputWanted'] = function () {
    ready = true;
    queue.forEach(deliver);
    queue = [];
    if (ended) Module['endInput']();
    if (onNode && !Module['hostInput']) {
      process.stdin.on('data', (chunk) => deliver(chunk));
      process.stdin.on('end', () => Module['endInput']());
      process.stdin.on('error', () => Module['endInput']());
    }
  };

  // The engine as a worker of its own: its host is the one that started it.
  if (engineThread) return;
  let port = null;
  if (onNode) {
    const threads = require('worker_threads');
    if (!threads.isMainThread && threads.workerData && threads.workerData.varnok) {
      port = threads.parentPort;
      Module['arguments'] = threads.workerData.varnok.args || [];
    }
  } else if (typeof importScripts === 'function') {
    port = self;
  }
  if (!port) return;
  const post = (message) => port.postMessage(message);
  Module['hostInput'] = true;
  Module['print'] = (line) => post(line);
  Module['printErr'] = (line) => post({ stderr: line });
  Module['onExit'] = (status) => post({ exit: status });
  Module['onAbort'] = (what) => post({ error: String(what) });
  const receive = (data) => {
    if (data === null) Module['endInput']();
    else if (hostThreads && data && typeof data.id === 'number') threadMessage(data);
    else if (typeof data === 'string') Module['sendInput'](data.endsWith('\n') ? data : data + '\n');
  };
  if (onNode) port.on('message', receive);
  else port.addEventListener('message', (event) => receive(event.data));
})();
