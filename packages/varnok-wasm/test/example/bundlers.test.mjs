// The example page (src/main.mjs imports varnok-wasm) bundled as a web
// developer would, without configuration, by esbuild, Vite and webpack, then
// run in headless Chromium (VARNOK_BROWSER=firefox: Firefox ESR): the engine
// starts, searches with two threads on a cross-origin isolated page (one on a
// page that is not) and answers; started with --extended, it offers more.
//   npm ci && npm test        (the package's files built before: make package)
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { launch, serve } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const pkg = join(here, "..", "..");
const FILES = ["varnok.js", "varnok.wasm", "varnok.worker.js", "varnok-single.js", "varnok-single.wasm"];
const ANSWER_MS = 60000;
const run = (command, ...args) => execFileSync(join(here, "node_modules", ".bin", command), args, { cwd: here });
const page = (script) =>
  `<!doctype html><html><head><meta charset="utf-8"><title>varnok-wasm example</title></head>` +
  `<body><pre id="out"></pre>${script}</body></html>\n`;

// Each bundler's output folder, built as its documentation says.
const BUILDS = {
  // esbuild copies no files: they go beside the bundle, and a classic script
  // (esbuild's default format in a browser) finds them there.
  esbuild: (out) => {
    run("esbuild", "src/main.mjs", "--bundle", "--platform=browser", `--outfile=${join(out, "main.js")}`);
    for (const f of FILES) copyFileSync(join(pkg, f), join(out, f));
    writeFileSync(join(out, "index.html"), page('<script src="main.js"></script>'));
  },
  vite: (out) => run("vite", "build", "--outDir", out, "--emptyOutDir", "--logLevel", "warn"),
  webpack: (out) => {
    run("webpack", "--mode", "production", "--entry", "./src/main.mjs", "--output-path", out);
    writeFileSync(join(out, "index.html"), page('<script src="main.js"></script>'));
  },
};

let browser;
before(async () => {
  browser = await launch(process.env.VARNOK_BROWSER || "chromium");
});
after(() => browser?.close());

// Each bundler's output, built once.
const built = new Map();
function output(name) {
  if (!built.has(name)) {
    const out = join(here, "dist", name);
    rmSync(out, { recursive: true, force: true });
    mkdirSync(out, { recursive: true });
    BUILDS[name](out);
    built.set(name, out);
  }
  return built.get(name);
}

// The page's outcome: its body's data attributes, and the engine's output as `out`.
async function answer(dir, isolated, query = "") {
  const server = await serve(dir, { isolated });
  const tab = await browser.newPage();
  const errors = [];
  tab.on("pageerror", (e) => errors.push(e.message));
  try {
    await tab.goto(server.url + query);
    await tab.waitForSelector("body[data-bestmove], body[data-error]", { timeout: ANSWER_MS });
    return await tab.evaluate(() => ({ ...document.body.dataset, out: document.getElementById("out").textContent }));
  } catch (e) {
    throw new Error(`${e.message}; page errors: ${errors.join("; ")}`, { cause: e });
  } finally {
    await tab.close();
    server.close();
  }
}

for (const name of Object.keys(BUILDS)) {
  test(`bundled by ${name}: the engine answers with two threads`, async () => {
    const out = output(name);
    const got = await answer(out, true);
    assert.equal(got.error, undefined);
    assert.equal(got.threads, "2");
    assert.match(got.bestmove, /^bestmove [a-h][1-8][a-h][1-8]/);
    assert.doesNotMatch(got.out, /^option name MultiPV /m); // the plain engine's uci reply
    if (name === "vite") {
      const plain = await answer(out, false); // not isolated: the build without threads
      assert.equal(plain.threads, "1");
      assert.match(plain.bestmove, /^bestmove [a-h][1-8][a-h][1-8]/);
    }
  });
}

// A browser's worker has no command line: the words go in its address, for
// the build with threads (isolated) and the one without.
test("the command line in a browser: --extended adds its options to the uci reply", async () => {
  for (const isolated of [true, false]) {
    const got = await answer(output("vite"), isolated, "?arg=--extended");
    assert.equal(got.error, undefined);
    assert.equal(got.threads, isolated ? "2" : "1");
    assert.match(got.out, /^option name MultiPV type spin default 1 min 1 max \d+$/m);
    assert.match(got.out, /^option name UCI_Elo type spin /m);
    assert.match(got.bestmove, /^bestmove [a-h][1-8][a-h][1-8]/);
  }
});
