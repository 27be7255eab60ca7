// Put in front of the generated varnok.worker.js, the script of each of the
// engine's threads. A thread that its host started rather than the engine's
// worker (see uci/wasm_host.js) first gets a port to the engine's worker as
// { varnokPort: port }, says { varnokThreadReady: true } through it, and from
// then on hears the engine and answers it there.
// A thread that the engine's worker started talks with it as before.
if (typeof importScripts === 'function' && typeof process !== 'object') {
  (function () {
    var port = null;
    var toParent = self.postMessage.bind(self);
    self.postMessage = function (message, transfer) {
      if (port) port.postMessage(message, transfer || []);
      else toParent(message, transfer || []);
    };
    self.addEventListener('message', function (event) {
      if (port || !event.data || !event.data.varnokPort) return;
      event.stopImmediatePropagation();
      port = event.data.varnokPort;
      port.onmessage = function (message) {
        self.onmessage(message);
      };
      port.onmessageerror = function () {
        throw new Error('a message from the engine could not be read by its thread');
      };
      // The engine's first message brings its memory, which Firefox cannot
      // hand over while this end of the channel is on its way: the engine
      // waits for this word.
      port.postMessage({ varnokThreadReady: true });
    });
  })();
}
