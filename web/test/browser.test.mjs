// The page in a real browser: a game by clicks, analysis, the page without
// cross-origin isolation. Screenshots go to test-output/.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { serve } from "../serve.mjs";
import { PageDriver, shots, site, sleep } from "./browser.mjs";

const MOVE_TIME_MS = 500;
const REPLY_MS = MOVE_TIME_MS + 4000; // the reply, with room for a loaded machine
const ANALYSIS_FEN = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

let web, p;

before(async () => {
  web = await site();
});

after(async () => {
  await p?.close();
  await web?.close();
});

const graphPoints = () => p.page.$eval('[data-testid="eval-graph"]', (e) => Number(e.dataset.points || 0));

test("opens cross-origin isolated and the engine answers", async () => {
  const opened = Date.now();
  p = await web.open("?threads=2");
  const firstAnswerMs = Date.now() - opened;
  assert.equal(await p.page.evaluate(() => crossOriginIsolated), true);
  const timings = await p.page.evaluate(() => window.varnok.timings);
  console.log(`# engine ready ${timings.engineReadyMs} ms after the page's start, ${firstAnswerMs} ms after goto`);
  assert.match(await p.text("status"), /ready \(2 threads/);
  assert.equal(await p.text("fen"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  await p.select("level", "movetime " + MOVE_TIME_MS);
});

test("e2-e4 by clicks, the reply within the time, the graph grows", async () => {
  const t0 = Date.now();
  await p.move("e2", "e4");
  await p.waitPlies(2, REPLY_MS);
  console.log(`# reply after ${Date.now() - t0} ms (movetime ${MOVE_TIME_MS})`);
  assert.match(await p.text("fen"), / w KQkq - \d+ 2$|\bw\b.* 2$/);
  assert.match(await p.text("moves"), /^e4 \S+/);
  assert.equal(await graphPoints(), 2);

  await p.move("g1", "f3");
  await p.waitPlies(4, REPLY_MS);
  await p.page.waitForFunction(() => document.querySelector('[data-testid="eval-graph"]').dataset.points === "4");
  await sleep(300); // the reply's animation
  await p.page.screenshot({ path: join(shots, "play.png") });
});

test("an illegal move snaps back; take back returns to the move before", async () => {
  const fen = await p.text("fen");
  await p.move("a1", "a5"); // the rook is shut in
  await sleep(400);
  assert.equal(await p.text("fen"), fen);
  assert.equal(await p.page.$eval('g[data-piece][data-square="a1"]', (e) => e.getAttribute("data-piece")), "wr");
  assert.equal(await p.page.$('g[data-piece][data-square="a5"]'), null);
  await p.click("take-back");
  await p.waitPlies(2);
  assert.equal(await graphPoints(), 2);
});

test("a FEN the engine refuses is shown with its message, the game kept", async () => {
  const fen = await p.text("fen");
  await p.page.type('[data-testid="fen-input"]', "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1");
  await p.page.keyboard.press("Enter");
  await p.page.waitForFunction(() => document.querySelector('[data-testid="fen-error"]').textContent !== "");
  assert.equal(await p.text("fen-error"), "FEN refused: invalid FEN: unknown piece letter");
  assert.equal(await p.text("fen"), fen);
  assert.equal(await p.plies(), 2);
});

test("analyse a FEN: three lines in standard notation with scores, the arrow, the bar, until Stop", async () => {
  await p.select("side", "both");
  await p.setFen(ANALYSIS_FEN);
  assert.equal(await p.text("fen-error"), "");
  assert.equal(await p.page.$eval('[data-testid="lines"]', (e) => e.value), "3");
  const stopAt = () => p.page.$eval('[data-testid="stop"]', (e) => e.getBoundingClientRect().y);
  const before = await stopAt();
  await p.click("analyse");
  await p.page.waitForFunction(
    () => {
      const shown = document.querySelector('[data-testid="analysis"]');
      return Number(shown.dataset.depth) >= 10 && shown.querySelectorAll('[data-testid="line"]').length === 3;
    },
    { timeout: 30000 },
  );
  assert.equal(await stopAt(), before, "the lines take the room kept for them: Stop stays where it was");
  await p.click("stop");
  await p.page.waitForFunction(() => document.querySelector('[data-testid="analyse"]').disabled === false);
  // What is shown once the search has stopped: it no longer changes.
  const shown = await p.page.evaluate(() => ({
    lines: [...document.querySelectorAll('[data-testid="analysis"] [data-testid="line"]')].map((x) => x.textContent),
    head: document.querySelector('[data-testid="analysis-head"]').textContent,
    arrow: document.querySelector('[data-testid="best-arrow"]').dataset.move,
    bar: document.querySelector('[data-testid="eval-bar"]').dataset.score,
    depth: Number(document.querySelector('[data-testid="analysis"]').dataset.depth),
  }));
  for (const line of shown.lines) assert.match(line, /^([+-]?\d+\.\d\d|#-?\d+) 4\. (O-O|[KQRBNa-h])\S*/, line);
  assert.match(shown.head, /^depth \d+ · \d+(\.\d)? [kM]N\/s · White to move/);
  assert.match(shown.arrow, /^[a-h][1-8][a-h][1-8]$/);
  assert.equal(shown.bar, shown.lines[0].split(" ")[0], "the bar shows the best line's score");
  await p.page.screenshot({ path: join(shots, "analysis.png") });
  const depth = shown.depth;
  await sleep(500);
  assert.equal(Number(await p.page.$eval('[data-testid="analysis"]', (e) => e.dataset.depth)), depth, "stopped");
  console.log(`# analysis reached depth ${depth}`);
});

test("five lines, and one", async () => {
  for (const n of [5, 1]) {
    await p.select("lines", String(n));
    await p.click("analyse");
    await p.page.waitForFunction(
      (k) => {
        const shown = document.querySelector('[data-testid="analysis"]');
        return Number(shown.dataset.depth) >= 8 && shown.querySelectorAll('[data-testid="line"]').length === k;
      },
      { timeout: 20000 },
      n,
    );
    await p.click("stop");
  }
  await p.select("lines", "3");
});

test("a move on the board while analysing: the graph and the analysis follow it", async () => {
  await p.click("analyse");
  await p.move("e1", "g1"); // castles
  await p.page.waitForFunction(() => document.querySelector('[data-testid="fen"]').textContent.includes(" b kq "));
  await p.page.waitForFunction(() => document.querySelector('[data-testid="eval-graph"]').dataset.points === "1", {
    timeout: 10000,
  });
  await p.waitText("analysis", /Black to move/);
  await p.page.waitForSelector('g[data-piece="wr"][data-square="f1"]'); // the rook moved too
  await p.click("stop");
  await p.page.screenshot({ path: join(shots, "graph.png") });
});

test("no error in the browser console", () => {
  assert.deepEqual(p.errors, []);
});

test("a page that is not cross-origin isolated analyses with one thread, without an error", async () => {
  const plain = await serve(0, { isolated: false, root: process.env.VARNOK_WEB_ROOT });
  const other = await PageDriver.open(web.browser, `http://127.0.0.1:${plain.address().port}/?threads=4`);
  try {
    assert.equal(await other.page.evaluate(() => crossOriginIsolated), false);
    assert.equal(await other.page.evaluate(() => typeof SharedArrayBuffer), "undefined");
    assert.match(await other.text("status"), /ready \(1 thread: the page is not cross-origin isolated/);
    assert.deepEqual(await other.page.$$eval('[data-testid="threads"] option', (o) => o.map((e) => e.value)), ["1"]);

    await other.setFen(ANALYSIS_FEN);
    await other.click("analyse");
    await other.page.waitForFunction(
      () =>
        Number(document.querySelector('[data-testid="analysis"]').dataset.depth) >= 10 &&
        document.querySelectorAll('[data-testid="line"]').length === 3,
      { timeout: 30000 },
    );
    assert.match(await other.page.$eval('[data-testid="line"]', (e) => e.textContent), /^\S+ 4\. (O-O|[KQRBNa-h])\S*/);
    // The page stays live while the engine thinks on its one thread: Stop is heard.
    await other.click("stop");
    await other.page.waitForFunction(() => document.querySelector('[data-testid="analyse"]').disabled === false, {
      timeout: 5000,
    });
    const depth = Number(await other.page.$eval('[data-testid="analysis"]', (e) => e.dataset.depth));
    console.log(`# one thread on a page that is not isolated: depth ${depth}`);
    await other.page.screenshot({ path: join(shots, "not-isolated.png") });
    assert.deepEqual(other.errors, []);
  } finally {
    await other.close();
    plain.close();
  }
});
