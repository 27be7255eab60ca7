// Serves web/dist/ on 127.0.0.1 for local use, with the headers that make the
// page cross-origin isolated (the engine's threads need SharedArrayBuffer).
//   node web/serve.mjs [port]        (8080 by default; 0: any free port)
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { dirname, extname, join, normalize, sep } from "node:path";
import { fileURLToPath } from "node:url";

const DIST = join(dirname(fileURLToPath(import.meta.url)), "dist");
const DEFAULT_PORT = 8080;
const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
  ".wasm": "application/wasm",
  ".txt": "text/plain; charset=utf-8",
  ".json": "application/json",
  ".png": "image/png",
  ".ico": "image/x-icon",
};
const ISOLATION = {
  "Cross-Origin-Opener-Policy": "same-origin",
  "Cross-Origin-Embedder-Policy": "require-corp",
  "Cross-Origin-Resource-Policy": "same-origin",
  "X-Content-Type-Options": "nosniff",
};

function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split("?")[0]);
  } catch {
    return null;
  }
  if (path.includes("\0")) return null;
  const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
  if (file !== root && !file.startsWith(root + sep)) return null; // outside dist/
  try {
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

// options.isolated = false leaves the isolation headers out (to try the page
// without them); options.root serves another folder than dist/; options.hold(path)
// may return a promise that the answer waits for (a slow network, in tests).
export function serve(port = DEFAULT_PORT, options = {}) {
  const headers = options.isolated === false ? { "X-Content-Type-Options": "nosniff" } : ISOLATION;
  const root = options.root || DIST;
  const server = createServer(async (req, res) => {
    if (options.hold) await options.hold(req.url || "/");
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD", ...headers }).end();
      return;
    }
    const file = fileFor(root, req.url || "/");
    if (!file) {
      res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8", ...headers }).end("not found\n");
      return;
    }
    res.writeHead(200, {
      "Content-Type": TYPES[extname(file)] || "application/octet-stream",
      "Content-Length": statSync(file).size,
      "Cache-Control": "no-cache",
      ...headers,
    });
    if (req.method === "HEAD") res.end();
    else createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === normalize(process.argv[1])) {
  const arg = process.argv[2];
  const port = arg === undefined ? DEFAULT_PORT : Number(arg);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node web/serve.mjs [port]");
    process.exit(2);
  }
  try {
    const server = await serve(port);
    console.log(`Varnok: http://127.0.0.1:${server.address().port}/`);
  } catch (e) {
    console.error(`cannot serve on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  }
}
