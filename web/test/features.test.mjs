// What players expect of an online board: levels, dots and check, clock and
// resign, navigation, PGN out and in, the address and a reload, the engine's
// end and its table, labels and keys, the dark theme and the phone layout.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { FIREFOX, shots, site, sleep } from "./browser.mjs";

let web;

before(async () => {
  web = await site();
});

after(() => web?.close());

const withPage = (f, path, options) => web.withPage(f, path, options);

const markers = (p, cls) =>
  p.page.$$eval(`.markers g[data-square]:has(use.${cls})`, (e) => e.map((g) => g.dataset.square).sort());

test("levels name their Elo; play is limited, analysis at full strength", () =>
  withPage(async (p) => {
    const entries = await p.page.$$eval('[data-testid="strength"] option', (o) => o.map((e) => [e.value, e.text]));
    assert.deepEqual(
      entries.map(([v]) => v),
      ["1400", "1700", "2000", "2300", "2600", "full"],
    );
    for (const [v, text] of entries.slice(0, 5)) assert.match(text, new RegExp("^" + v));
    assert.equal(await p.page.$eval('[data-testid="strength"]', (e) => e.value), "1400");
    assert.equal(await p.page.$eval('[data-testid="strength"]', (e) => e.disabled), false, "the engine has levels");
    await p.recordSent();
    await p.select("level", "movetime 100");
    await p.select("strength", "2000");
    await p.move("e2", "e4");
    await p.waitPlies(2);
    await p.click("analyse");
    await p.page.waitForFunction(() => Number(document.querySelector('[data-testid="analysis"]').dataset.depth) >= 4);
    await p.click("stop");
    const sent = (await p.sent()).join("\n");
    assert.match(
      sent,
      /setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 2000\nposition startpos moves e2e4\ngo movetime 100/,
    );
    assert.match(sent, /setoption name UCI_LimitStrength value false\n(setoption.*\n)*position .*\ngo infinite/);
  }));

test("the legal moves of the picked piece as dots; a king in check marked; a promotion", () =>
  withPage(async (p) => {
    await p.clickSquare("g1");
    assert.deepEqual(await markers(p, "marker-dot"), ["f3", "h3"]);
    await p.clickSquare("g1"); // put back
    assert.deepEqual(await markers(p, "marker-dot"), []);
    await p.select("side", "both");
    for (const [i, [from, to]] of [
      ["e2", "e4"],
      ["f7", "f6"],
      ["d1", "h5"],
    ].entries()) {
      await p.move(from, to);
      await p.waitPlies(i + 1);
    }
    await p.page.waitForSelector('[data-testid="board"][data-check="e8"]');
    assert.deepEqual(await markers(p, "marker-check"), ["e8"]);
    await p.move("g7", "g6");
    await p.page.waitForSelector('[data-testid="board"][data-check=""]');

    // A promotion by clicks, with the board's dialog: a knight.
    await p.setFen("8/4P1k1/8/8/8/8/8/4K3 w - - 0 1");
    await p.move("e7", "e8");
    const knight = await p.page.waitForSelector('.promotion-dialog-button[data-piece="wn"]');
    await knight.click();
    await p.waitPlies(1);
    assert.equal(await p.text("fen"), "4N3/6k1/8/8/8/8/8/4K3 b - - 0 1");
  }));

test("the clock: both shown, the engine plays on its time; resign and a fallen flag end the game with the reason", () =>
  withPage(async (p) => {
    await p.recordSent();
    await p.select("clock", "3+2");
    await p.click("new-game");
    assert.equal(await p.text("clock-bottom"), "White 3:00");
    assert.equal(await p.text("clock-top"), "Black 3:00");
    await p.move("e2", "e4");
    await p.waitPlies(2, 15000);
    assert.match((await p.sent()).join("\n"), /go wtime \d+ btime \d+ winc 2000 binc 2000/);
    await p.page.waitForSelector('[data-testid="clock-bottom"].running');
    const before = await p.text("clock-bottom");
    await sleep(1200);
    assert.notEqual(await p.text("clock-bottom"), before, "White's time runs");
    await p.click("resign");
    await p.waitText("result", /^0-1 Black wins: White resigned$/);
    assert.match(await p.text("status"), /White resigned/);
    await p.page.waitForFunction(() => !document.querySelector('[data-testid="clock-bottom"].running'));

    // A flag falls: White's last half second runs out.
    await p.click("new-game");
    await p.move("e2", "e4");
    await p.waitPlies(2, 15000);
    await p.page.evaluate(() => {
      const clock = window.varnok.state.clock;
      clock.left.w = 500 + (performance.now() - clock.since);
    });
    await p.waitText("result", /^0-1 Black wins on time$/, 3000);
    assert.equal(await p.text("clock-bottom"), "White 0:00.0");
  }));

test("navigation: the move list, the keys, the graph, flip; a move in the past starts a new line, with Undo", () =>
  withPage(async (p) => {
    await p.select("side", "both");
    const moves = [
      ["e2", "e4"],
      ["e7", "e5"],
      ["g1", "f3"],
      ["b8", "c6"],
    ];
    for (const [i, [from, to]] of moves.entries()) {
      await p.move(from, to);
      await p.waitPlies(i + 1);
    }
    const fenAfter = (ply) => p.page.$eval(`[data-testid="move"][data-ply="${ply}"]`, (e) => e.textContent);
    assert.equal(await fenAfter(1), "e4");
    await p.page.click('[data-testid="move"][data-ply="1"]');
    assert.equal(await p.text("fen"), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    assert.match(await p.text("status"), /Looking at the position after 1\. e4/);
    await p.page.keyboard.press("ArrowRight");
    assert.match(await p.text("fen"), /^rnbqkbnr\/pppp1ppp\/8\/4p3\/4P3\/8\/PPPP1PPP\/RNBQKBNR w/);
    await p.page.keyboard.press("Home");
    assert.match(await p.text("fen"), /^rnbqkbnr\/pppppppp\/8\/8\/8\/8\/PPPPPPPP\/RNBQKBNR w/);
    await p.page.keyboard.press("End");
    assert.match(await p.text("fen"), /^r1bqkbnr\/pppp1ppp\/2n5\/4p3\/4P3\/5N2\/PPPP1PPP\/RNBQKB1R w/);
    await p.page.keyboard.press("ArrowLeft");
    assert.equal(await p.page.$eval('[aria-current="true"]', (e) => e.dataset.ply), "3");

    // The graph: a click near the first move's point.
    await p.page.waitForFunction(() => document.querySelector('[data-testid="eval-graph"]').dataset.points === "4", {
      timeout: 10000,
    });
    const point = await p.page.$eval('[data-testid="eval-graph"] circle[data-ply="2"]', (c) => {
      const r = c.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await p.page.mouse.click(point.x, point.y);
    assert.equal(await p.page.$eval('[aria-current="true"]', (e) => e.dataset.ply), "2");

    await p.click("flip");
    await p.page.waitForSelector('[data-testid="board"][data-orientation="b"]');
    // Two flips at once, the second while the board turns: Black stays at the bottom.
    await p.page.$eval('[data-testid="flip"]', (b) => (b.click(), b.click()));
    await p.page.waitForSelector('[data-testid="board"]:not([data-turning])');
    assert.equal(await p.page.evaluate(() => window.varnok.board.board.getOrientation()), "b");
    assert.equal(await p.page.$eval('[data-testid="board"]', (e) => e.dataset.orientation), "b");

    // 2. d4 instead of 2. Nf3: the later moves go, Undo brings them back.
    await p.move("d2", "d4");
    await p.waitPlies(3);
    assert.match(await p.text("notice"), /A new line from 2\. d4: 2 later move\(s\) went/);
    await p.click("restore");
    await p.waitPlies(4);
    assert.equal(await p.text("moves"), ["e4", "e5", "Nf3", "Nc6"].join(" ") + " ");
  }));

test("PGN out with tags, [%eval] and the result, downloaded and copied; PGN in with comments and variations", () =>
  withPage(async (p) => {
    await p.select("level", "movetime 100");
    await p.move("e2", "e4");
    await p.waitPlies(2);
    await p.page.waitForFunction(() => document.querySelector('[data-testid="eval-graph"]').dataset.points === "2", {
      timeout: 10000,
    });
    await p.click("resign");
    await p.click("pgn-export");
    const pgn = await p.text("pgn");
    assert.match(pgn, /^\[Event "Casual game"\]\n\[Site ".+"\]\n\[Date "\d{4}\.\d\d\.\d\d"\]\n\[Round "-"\]\n/);
    assert.match(pgn, /\[White "You"\]\n\[Black "Varnok 1400"\]\n\[Result "0-1"\]/);
    assert.match(
      pgn,
      /\n1\. e4 \{\[%eval -?\d+\.\d\d\]\} 1\.\.\. \S+ \{\[%eval -?\d+\.\d\d\]\} \{Black wins: White resigned\} 0-1\n$/,
    );
    await p.page.$eval('[data-testid="pgn"]', (e) => e.scrollIntoView());
    await p.page.screenshot({ path: join(shots, "pgn-export.png") });

    // The download is the same text.
    await p.page.evaluate(() => {
      window.downloaded = null;
      const make = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        blob.text().then((t) => (window.downloaded = t));
        return make(blob);
      };
    });
    await p.click("pgn-download");
    await p.page.waitForFunction(() => window.downloaded !== null);
    assert.equal(await p.page.evaluate(() => window.downloaded), pgn);
    // Copy: the same text on the clipboard.
    if (!FIREFOX) {
      await p.context.overridePermissions(web.base, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
      await p.click("pgn-copy");
      await p.waitText("status", /^PGN copied$/);
      assert.equal(await p.page.evaluate(() => navigator.clipboard.readText()), pgn);
    }

    const game = `[Event "Analysed"]\n[Result "*"]\n\n1. e4 {best by test} e5 2. Nf3 $1 (2. f4 exf4 (2... d5) 3. Nf3)
      2... Nc6 {[%eval 0.25]} 3. Bb5 a6 *`;
    await p.page.type('[data-testid="pgn-input"]', game);
    await p.click("pgn-import");
    await p.waitPlies(6);
    assert.equal(await p.text("fen"), "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4");
    assert.equal(await p.text("result"), "");
    // A game loaded is for a look: the engine (Black here) does not move until Play.
    await sleep(500);
    assert.equal(await p.plies(), 6);
    await p.page.type('[data-testid="pgn-input"]', "1. e4 e5 2. Ke3");
    await p.click("pgn-import");
    await p.waitText("fen-error", /PGN refused: move 2\. Ke3 is not legal here/);
  }));

test("#fen= in the address sets the position; a reload keeps the game", async () => {
  const fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const p = await web.open("#fen=" + fen.replace(/ /g, "_"));
  try {
    assert.equal(await p.text("fen"), fen);
    await p.select("side", "both");
    await p.move("f1", "b5");
    await p.move("a7", "a6");
    await p.waitPlies(2);
    assert.match(await p.page.evaluate(() => location.hash), /^#fen=r1bqkbnr\/1ppp1ppp\/p1n5\/1B2p3/);
    await p.page.reload();
    await p.ready();
    await p.waitPlies(2);
    assert.equal(await p.text("moves"), "Bb5 a6 ");
    assert.equal(await p.page.$eval('[data-testid="side"]', (e) => e.value), "both");
    assert.equal(await p.page.$eval('[data-testid="move"][data-ply="1"]', (e) => e.parentElement.value), 3);
    // Another position in the address replaces the game.
    await p.page.evaluate(() => {
      location.hash = "#fen=8/8/8/4k3/8/8/4P3/4K3_w_-_-_0_1";
    });
    await p.waitText("fen", /^8\/8\/8\/4k3\/8\/8\/4P3\/4K3 w - - 0 1$/);
    assert.equal(await p.plies(), 0);
    assert.deepEqual(p.errors, []);
  } finally {
    await p.close();
  }
});

test("the engine ending is noticed: pending commands settle, the page says so and restarts it", () =>
  withPage(async (p) => {
    await p.select("side", "both");
    await p.click("analyse");
    await p.page.waitForFunction(() => Number(document.querySelector('[data-testid="analysis"]').dataset.depth) >= 2);
    const pending = p.page.evaluate(() =>
      window.varnok.session.check("position startpos").then(
        () => "resolved",
        (e) => "failed: " + e.message,
      ),
    );
    await p.page.evaluate(() => window.varnok.session.engine.send("quit"));
    assert.match(await pending, /^failed: the engine stopped/);
    await p.waitText("status", /The engine stopped \(status \d+\): press Restart/);
    await p.page.waitForSelector('body[data-engine="stopped"]');
    assert.equal(await p.page.$eval('[data-testid="analyse"]', (e) => e.disabled), true);
    await p.click("restart");
    await p.ready();
    await p.click("analyse");
    await p.page.waitForFunction(() => Number(document.querySelector('[data-testid="analysis"]').dataset.depth) >= 6);
    await p.click("stop");
  }));

// How much of the engine's table (per mille, its hashfull) a search of a fixed
// number of nodes fills: about twice as much of a table half as large.
async function tableFilled(p) {
  const reply = await p.page.evaluate(() =>
    window.varnok.session.command(["ucinewgame", "position startpos", "go nodes 3000000"], (l) =>
      l.startsWith("bestmove"),
    ),
  );
  return Number(/ hashfull (\d+) /.exec(reply.filter((l) => / hashfull /.test(l)).pop())[1]);
}

test("the page gives the engine a table smaller than its default; ?hash=N asks for another", async () => {
  let smaller, engineDefault;
  await withPage(async (p) => {
    smaller = await tableFilled(p);
  }, "?threads=1");
  await withPage(async (p) => {
    engineDefault = await tableFilled(p);
  }, "?threads=1&hash=128");
  // Natively, over six draws of the keys: 176-209 of 128 MB, 338-368 of 64 MB.
  assert.ok(smaller > 1.3 * engineDefault, `filled ${smaller} of the page's table, ${engineDefault} of 128 MB`);
});

test("every control has a name for screen readers; a move can be typed", () =>
  withPage(async (p) => {
    const unnamed = await p.page.$$eval("button, select, input, textarea", (all) =>
      all
        .filter((e) => !e.closest(".visually-hidden"))
        .filter((e) => {
          const label = e.getAttribute("aria-label") || e.closest("label")?.textContent || e.textContent;
          return !label || !label.trim();
        })
        .map((e) => e.outerHTML.slice(0, 80)),
    );
    assert.deepEqual(unnamed, []);
    await p.select("level", "movetime 100");
    await p.page.focus('[data-testid="move-input"]');
    await p.page.keyboard.type("Nf3");
    await p.page.keyboard.press("Enter");
    await p.waitPlies(2);
    assert.equal(await p.page.$eval('[data-testid="move"][data-ply="1"]', (e) => e.textContent), "Nf3");
  }));

const ANALYSED = "#fen=" + "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4".replace(/ /g, "_");

// Firefox through WebDriver BiDi cannot emulate the system's colour scheme.
test("a dark theme when the system prefers one", { skip: FIREFOX && "no colour scheme emulation" }, async () => {
  await withPage(async (p) => {
    await p.page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
    await p.page.reload();
    await p.ready();
    const bg = await p.page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const [r, g, b] = bg.match(/\d+/g).map(Number);
    assert.ok(r + g + b < 150, "a dark background: " + bg);
    await p.select("side", "both");
    await p.click("analyse");
    await p.page.waitForFunction(
      () =>
        document.querySelectorAll('[data-testid="line"]').length === 3 &&
        Number(document.querySelector('[data-testid="analysis"]').dataset.depth) >= 12,
      { timeout: 20000 },
    );
    await p.page.screenshot({ path: join(shots, "dark.png") });
    await p.click("stop");
  }, ANALYSED);
});

test("on a phone the analysis is on screen under the board", async () => {
  await withPage(
    async (p) => {
      await p.select("side", "both");
      await p.click("analyse");
      await p.page.waitForFunction(() => document.querySelectorAll('[data-testid="line"]').length === 3, {
        timeout: 20000,
      });
      const box = (id) =>
        p.page.$eval(`[data-testid="${id}"]`, (e) => {
          const r = e.getBoundingClientRect();
          return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };
        });
      const board = await box("board");
      const analysis = await box("analysis");
      assert.ok(board.right <= 390 && board.left >= 0, "the board fits the width");
      assert.ok(analysis.top >= board.bottom - 1, "the analysis is below the board");
      assert.ok(analysis.top < 844, `the analysis starts on screen (at ${Math.round(analysis.top)} px)`);
      await p.page.screenshot({ path: join(shots, "phone.png") });
      await p.click("stop");
    },
    ANALYSED,
    { viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 } },
  );
});
