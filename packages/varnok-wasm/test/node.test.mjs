// The package under node, as an app uses it: start, UCI, a search, bad input, quit.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { createEngine, engineSupported } from "varnok-wasm";

const ANSWER_MS = 60000;

// Lines from the engine, with a wait for the first one that matches from a given index.
function recorder(engine) {
  const lines = [];
  let waiting = [];
  engine.addListener((line) => {
    lines.push(line);
    waiting = waiting.filter((w) => !w());
  });
  const waitFor = (pattern, from = 0) =>
    new Promise((resolve, reject) => {
      const timer = setTimeout(
        () => reject(new Error("no line matching " + pattern + " in " + JSON.stringify(lines))),
        ANSWER_MS,
      );
      const check = () => {
        for (let i = from; i < lines.length; ++i)
          if (pattern.test(lines[i])) {
            clearTimeout(timer);
            resolve(i);
            return true;
          }
        return false;
      };
      if (!check()) waiting.push(check);
    });
  return { lines, waitFor };
}

test("runs here", () => assert.equal(engineSupported(), true));

test("uci, isready, go depth, bad input and quit", async () => {
  const engine = await createEngine();
  const { lines, waitFor } = recorder(engine);
  assert.match(lines[0], /^Varnok \S+ \S+ by /); // the start-up line, kept for the first listener
  engine.send("uci");
  await waitFor(/^uciok$/);
  assert.ok(lines.some((l) => /^id name Varnok/.test(l)));
  assert.ok(lines.includes("option name Threads type spin default 1 min 1 max 128"));
  assert.ok(lines.includes("option name Hash type spin default 128 min 1 max 1024")); // what 2 GB of memory holds
  engine.send("isready");
  await waitFor(/^readyok$/);

  engine.send("position startpos moves e2e4 e7e5");
  engine.send("go depth 8");
  const best = await waitFor(/^bestmove /);
  assert.match(lines[best], /^bestmove [a-h][1-8][a-h][1-8][nbrq]?( ponder [a-h][1-8][a-h][1-8][nbrq]?)?$/);
  assert.ok(lines.slice(0, best).some((l) => /^info depth 8 .* pv /.test(l)));

  const from = lines.length;
  engine.send("position fen 8/8/8/8/8/8/8/8 w - - 0 1");
  engine.send("position fen bad");
  engine.send("setoption name Hash value 2048");
  engine.send("isready");
  const ready = await waitFor(/^readyok$/, from);
  assert.deepEqual(lines.slice(from, ready).filter((l) => l.startsWith("info string")).length, 3);
  assert.ok(lines.slice(from, ready).includes("info string invalid FEN: unknown piece letter"));
  assert.ok(lines.slice(from, ready).includes("info string hash table of 2048MB could not be allocated, using 128MB"));

  assert.equal(await engine.quit(), 0);
  assert.throws(() => engine.send("isready"), /ended/);
});

// The start-up table (128 MB) is grown memory, zero without being written: a
// fresh process holds far less than it once the engine is ready. Each build in
// a process of its own, so that no engine before it is in the figure.
test("the start-up table is not written", () => {
  const TABLE_MB = 128;
  const script = `
    const { createEngine } = await import("varnok-wasm");
    const before = process.memoryUsage().rss;
    const engine = await createEngine(JSON.parse(process.argv[1]));
    await new Promise((ready) => {
      engine.addListener((l) => l === "readyok" && ready());
      engine.send("isready");
    });
    console.log((process.memoryUsage().rss - before) / 2 ** 20);
    await engine.quit();`;
  for (const options of [{}, { single: true }]) {
    const cwd = new URL("..", import.meta.url);
    const mb = Number(
      execFileSync(process.execPath, ["--input-type=module", "-e", script, JSON.stringify(options)], { cwd }),
    );
    assert.ok(mb < TABLE_MB, `${JSON.stringify(options)}: ${mb.toFixed(0)} MB more once ready`);
  }
});

test("threads", async () => {
  const engine = await createEngine({ threads: 3 });
  const { lines, waitFor } = recorder(engine);
  await waitFor(/^threads=3$/);
  engine.send("go movetime 500");
  const best = await waitFor(/^bestmove /);
  const info = lines
    .slice(0, best)
    .filter((l) => / nodes \d+/.test(l))
    .pop();
  assert.ok(info, "an info line with nodes before the best move");
  assert.equal(await engine.quit(), 0);
});

test("the end of input during an infinite search answers and ends", async () => {
  const engine = await createEngine();
  const { waitFor } = recorder(engine);
  engine.send("go infinite");
  await waitFor(/^info depth 5 /);
  engine.endInput();
  await waitFor(/^bestmove /);
  assert.equal(await engine.exited, 0);
});

test("a command line runs one command and ends with its status", async () => {
  const engine = await createEngine({ args: ["perft", "4"] });
  const { lines } = recorder(engine);
  assert.equal(await engine.exited, 0);
  assert.ok(
    lines.some((l) => /^perft\(4\)=197281,/.test(l)),
    JSON.stringify(lines),
  );
  let stderr = "";
  const bad = await createEngine({
    args: ["frobnicate"],
    onStderr: (l) => {
      stderr += l + "\n";
    },
  });
  assert.equal(await bad.exited, 2);
  assert.match(stderr, /^unknown command: frobnicate\nusage: varnok /);
});

test("the engine from a file path given", async () => {
  const path = new URL("../varnok.js", import.meta.url).pathname;
  const engine = await createEngine({ url: path });
  assert.equal(await engine.quit(), 0);
});

test("the build with one thread: a search, Threads kept at 1, stop and the end of input heard", async () => {
  const engine = await createEngine({ single: true, threads: 4 });
  assert.equal(engine.threads, 1);
  const { lines, waitFor } = recorder(engine);
  engine.send("setoption name Threads value 3");
  await waitFor(/^info string 1 of 3 search threads could be started$/);
  await waitFor(/^threads=1$/);
  engine.send("position startpos moves e2e4");
  engine.send("go depth 8");
  const first = await waitFor(/^bestmove /);
  assert.ok(lines.slice(0, first).some((l) => /^info depth 8 .* pv /.test(l)));
  engine.send("go infinite");
  await waitFor(/^info depth 6 /, first);
  engine.send("isready"); // answered while the search runs on the engine's one thread
  const ready = await waitFor(/^readyok$/, first);
  assert.ok(!lines.slice(first + 1, ready).some((l) => l.startsWith("bestmove")));
  engine.send("stop");
  const second = await waitFor(/^bestmove /, first + 1);
  engine.send("go infinite");
  await waitFor(/^info depth 5 /, second);
  engine.endInput();
  await waitFor(/^bestmove /, second + 1);
  assert.equal(await engine.exited, 0);
});
