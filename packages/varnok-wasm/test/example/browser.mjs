// A static server with the headers that make a page cross-origin isolated,
// and Debian's Chromium or Firefox ESR, headless, through puppeteer-core.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";
import puppeteer from "puppeteer-core";

const TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".wasm": "application/wasm",
};
export const ISOLATION = {
  "Cross-Origin-Opener-Policy": "same-origin",
  "Cross-Origin-Embedder-Policy": "require-corp",
};

function isFile(path) {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

// Serves `root` on 127.0.0.1 (isolated unless told otherwise); resolves with its address.
export function serve(root, { isolated = true } = {}) {
  const headers = { "Cache-Control": "no-store", ...(isolated ? ISOLATION : {}) };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    if (!file.startsWith(root + sep) || !isFile(file)) {
      res.writeHead(404, headers).end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream", ...headers });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () =>
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() }),
    ),
  );
}

function executable(names) {
  for (const name of names) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error(`none of ${names.join(", ")} on PATH`);
}

// which: 'chromium' or 'firefox'. close() also removes the profile.
export async function launch(which = "chromium") {
  const userDataDir = mkdtempSync(join(tmpdir(), "varnok-example-"));
  const browser =
    which === "firefox"
      ? await puppeteer.launch({
          browser: "firefox",
          executablePath: executable(["firefox-esr", "firefox"]),
          userDataDir,
        })
      : await puppeteer.launch({
          executablePath: executable(["chromium", "chromium-browser"]),
          userDataDir,
          args: [
            "--headless",
            "--disable-gpu",
            "--no-first-run",
            ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
          ],
        });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}
