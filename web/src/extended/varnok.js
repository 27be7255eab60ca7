// The engine's worker with the command-line switch --extended (the package
// starts a browser's engine without command-line words): its settings, then
// the package's varnok.js from ../varnok/, whose files lie there.
self.Module = Object.assign(self.Module || {}, {
  arguments: ["--extended"],
  locateFile: (path) => new URL("../varnok/" + path, self.location.href).href,
  mainScriptUrlOrBlob: new URL("../varnok/varnok.js", self.location.href).href,
});
importScripts("../varnok/varnok.js");
