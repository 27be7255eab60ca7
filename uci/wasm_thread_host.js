// Put in front of the generated varnok.worker.js, the script of each of the
// engine's threads. A thread that its host started rather than the engine's
// worker (see uci/wasm_host.js) first gets a port to the engine's worker as
// { varnokPort: port }: from then on it hears the engine and answers it there.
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
    });
  })();
}
