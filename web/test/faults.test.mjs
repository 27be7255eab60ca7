// Faults players met in the first minute, each shown in the browser.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { site, sleep } from "./browser.mjs";

const MATE_IN_ONE_FOR_BLACK = "6k1/8/8/8/8/8/r4PPP/6K1 b - - 0 1"; // Ra1#
const CHECKMATED = "6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1";
const STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
const MATE_IN_ONE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"; // Ra8#

let web;
// The engine's files wait while `slow` holds (a slow network at the start).
let slow = null;

before(async () => {
  web = await site({ hold: (path) => (slow && /\/varnok\.wasm$/.test(path) ? slow : null) });
});

after(() => web?.close());

test("a move made before the engine is ready counts, and the engine answers it", async () => {
  let release;
  slow = new Promise((r) => {
    release = r;
  });
  const p = await web.open("", { ready: false });
  try {
    await p.page.waitForSelector('rect[data-square="e2"]');
    await p.page.waitForSelector('g[data-piece="wp"][data-square="e2"]');
    await p.move("e2", "e4");
    await p.waitPlies(1, 3000);
    assert.match(await p.text("status"), /engine is starting/);
    release();
    await p.ready();
    await p.waitPlies(2, 10000);
    assert.deepEqual(p.errors, []);
  } finally {
    slow = null;
    release();
    await p.close();
  }
});

test("playing Black: Take back of the engine's first move lets it play again, then Black moves", async () => {
  const p = await web.open();
  try {
    await p.select("strength", "full"); // a level answers at once; the test needs the second
    await p.select("level", "movetime 1000");
    await p.select("side", "b");
    await p.waitPlies(1);
    await p.click("take-back");
    await p.waitPlies(0, 900);
    await p.waitPlies(1); // the engine plays its first move again
    await p.waitText("status", /^Your move/);
    await p.move("a7", "a6"); // legal after any first move
    await p.waitPlies(3);
  } finally {
    await p.close();
  }
});

test('"thinking" ends with Take back, New game and a pasted FEN; after a mate the result shows', async () => {
  const p = await web.open();
  try {
    await p.select("strength", "full");
    await p.select("level", "movetime 3000");
    for (const interrupt of ["take-back", "new-game", "fen"]) {
      await p.move("e2", "e4");
      await p.waitText("status", /thinking/);
      if (interrupt === "fen") await p.setFen("rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1");
      else await p.click(interrupt);
      await p.waitText("status", /^(Your move|Varnok \(Black\) is to move: press Play)/, 3000);
      await sleep(300);
      assert.doesNotMatch(await p.text("status"), /thinking/, interrupt);
      if (interrupt === "fen") await p.click("new-game");
    }
    await p.select("level", "movetime 300");
    await p.setFen(MATE_IN_ONE_FOR_BLACK);
    await p.click("play");
    await p.waitPlies(1);
    await p.waitText("status", /^Black wins by checkmate$/);
    assert.equal(await p.text("result"), "0-1 Black wins by checkmate");
  } finally {
    await p.close();
  }
});

test("Analyse in a checkmate or a stalemate says so at once", async () => {
  const p = await web.open();
  try {
    await p.select("side", "both");
    for (const [fen, said] of [
      [CHECKMATED, /Black wins by checkmate: no moves to analyse/],
      [STALEMATE, /Draw by stalemate: no moves to analyse/],
    ]) {
      await p.setFen(fen);
      await p.click("analyse");
      await p.waitText("analysis", said, 2000);
      await p.click("stop");
      await p.page.waitForFunction(() => !document.querySelector('[data-testid="analyse"]').disabled);
    }
  } finally {
    await p.close();
  }
});

test("changing sides keeps the game; a pasted FEN waits for Analyse or Play", async () => {
  const p = await web.open();
  try {
    await p.select("level", "movetime 100");
    await p.move("e2", "e4");
    await p.waitPlies(2);
    const moves = await p.text("moves");
    await p.select("side", "b"); // the engine now plays White, which is to move
    await p.waitPlies(3);
    assert.ok((await p.text("moves")).startsWith(moves.trim()), "the game is kept");

    const fen = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 1 2"; // White, the engine, to move
    await p.setFen(fen);
    await sleep(1000);
    assert.equal(await p.text("fen"), fen, "the engine waits");
    assert.match(await p.text("status"), /press Play from here, or Analyse/);
    await p.click("analyse");
    await p.page.waitForFunction(() => Number(document.querySelector('[data-testid="analysis"]').dataset.depth) >= 6);
    assert.equal(await p.text("fen"), fen, "analysed, not played");
    await p.click("stop");
    await p.click("play");
    await p.waitPlies(1);
  } finally {
    await p.close();
  }
});

// Clicks on the squares in the page, each click a task of its own as the
// browser makes them, but with no time in between (no round trip to the test).
const clickAtOnce = (p, squares) =>
  p.page.evaluate(async (list) => {
    const click = (square) => {
      const rect = document.querySelector(`rect[data-square="${square}"]`);
      const box = rect.getBoundingClientRect();
      const at = { bubbles: true, button: 0, clientX: box.x + box.width / 2, clientY: box.y + box.height / 2 };
      rect.dispatchEvent(new MouseEvent("mousedown", at));
      rect.dispatchEvent(new MouseEvent("mouseup", at));
    };
    for (const square of list) await new Promise((r) => setTimeout(() => r(click(square))));
  }, squares);

test("with both sides, moves 150, 50 and 0 ms apart all count, also while the board animates", async () => {
  const moves = [
    ["e2", "e4"],
    ["e7", "e5"],
    ["g1", "f3"],
    ["b8", "c6"],
    ["f1", "b5"],
    ["a7", "a6"],
  ];
  const p = await web.open();
  try {
    await p.select("side", "both");
    await sleep(300);
    for (const gap of [150, 50, 0]) {
      // From the second round on, New game slides the pieces back while the first moves are made.
      await p.click("new-game");
      if (gap) {
        for (const [from, to] of moves) {
          await p.move(from, to);
          await sleep(gap);
        }
      } else await clickAtOnce(p, moves.flat());
      await p.waitPlies(moves.length, 3000);
      assert.equal(
        await p.text("fen"),
        "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
        `${gap} ms`,
      );
    }
    assert.deepEqual(p.errors, []);
  } finally {
    await p.close();
  }
});

test("the graph fills its box on desktop and phone; a mate is shown as its distance", async () => {
  for (const viewport of [
    { width: 1280, height: 900 },
    { width: 390, height: 844, isMobile: true, hasTouch: true },
  ]) {
    const p = await web.open("", { viewport });
    try {
      const [svg, rect] = await p.page.$eval('[data-testid="eval-graph"]', (e) =>
        [e, e.querySelector("rect.graph-white")].map((x) => x.getBoundingClientRect().width),
      );
      assert.ok(Math.abs(svg - rect) <= 3, `graph drawn ${rect} px wide in ${svg} px (${viewport.width})`);
    } finally {
      await p.close();
    }
  }
  const p = await web.open();
  try {
    await p.select("side", "both");
    await p.setFen(MATE_IN_ONE);
    await p.click("analyse");
    await p.waitText("analysis", /mate in 1/, 5000);
    const text = await p.text("analysis");
    assert.doesNotMatch(text, /depth 99/);
    assert.match(await p.page.$eval('[data-testid="line"]', (e) => e.textContent), /^#1 1\. Ra8#/);
  } finally {
    await p.close();
  }
});
