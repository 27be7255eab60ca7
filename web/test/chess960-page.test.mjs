// Chess960 on the page: New game from a start number or a random one, castling
// on the board both ways, the engine playing and analysing in its mode, and
// back to standard chess.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { shots, site } from "./browser.mjs";
import { startFen } from "../src/chess960.mjs";

let web;

before(async () => {
  web = await site();
});

after(() => web?.close());

const withPage = (f) => web.withPage(f);

const markers = (p, cls) =>
  p.page.$$eval(`.markers g[data-square]:has(use.${cls})`, (e) => e.map((g) => g.dataset.square).sort());
const pieceOn = (p, square) =>
  p.page.$eval(`g[data-piece][data-square="${square}"]`, (e) => e.getAttribute("data-piece")).catch(() => null);
const moveTexts = (p) => p.page.$$eval('[data-testid="move"]', (e) => e.map((b) => b.textContent));

async function play(p, moves) {
  for (const m of moves.split(" ")) {
    const n = await p.plies();
    await p.move(m.slice(0, 2), m.slice(2, 4));
    await p.waitPlies(n + 1);
  }
}

test("a Chess960 game from its number: castling by the rook and by the king's square, the engine's move, analysis", () =>
  withPage(async (p) => {
    await p.recordSent();
    await p.select("side", "both");
    await p.select("variant", "960");
    await p.page.type('[data-testid="start-number"]', "0");
    await p.click("new-game");
    assert.equal(await p.text("fen"), startFen(0)); // bbqnnrkr, king g1, rooks f1 and h1
    assert.equal(await p.text("variant-note"), "Chess960, start position 0");

    await play(p, "d2d4 d7d5 e1d3 e8d6 d1c3 d8c6 c1d2 c8d7");
    await p.clickSquare("g1");
    assert.deepEqual(await markers(p, "marker-dot"), ["c1"], "the king's square of castling");
    assert.deepEqual(await markers(p, "marker-bevel"), ["f1"], "its own rook");
    await p.clickSquare("f1"); // the king onto its rook
    await p.waitPlies(9);
    await play(p, "g8c8"); // the king two squares
    assert.deepEqual((await moveTexts(p)).slice(8), ["O-O-O", "O-O-O"]);
    const fen = "bbkr3r/pppqpppp/2nn4/3p4/3P4/2NN4/PPPQPPPP/BBKR3R w - - 8 6";
    assert.equal(await p.text("fen"), fen);
    // The board shows the king and the rook on their squares once its animation ends.
    for (const [square, piece] of [
      ["c1", "wk"],
      ["d1", "wr"],
      ["c8", "bk"],
      ["d8", "br"],
    ])
      await p.page.waitForSelector(`g[data-piece="${piece}"][data-square="${square}"]`, { timeout: 3000 });
    for (const square of ["f1", "g1", "f8", "g8"]) assert.equal(await pieceOn(p, square), null, square);

    // The engine plays White from here.
    await p.select("side", "b");
    await p.waitPlies(11, 15000);
    const sent = (await p.sent()).join("\n");
    assert.match(sent, /setoption name UCI_Chess960 value true\n/);
    assert.ok(
      sent.includes(`position fen ${startFen(0)} moves d2d4 d7d5 e1d3 e8d6 d1c3 d8c6 c1d2 c8d7 g1f1 g8f8\ngo `),
      sent,
    );

    await p.click("analyse");
    await p.page.waitForFunction(() => Number(document.querySelector('[data-testid="analysis"]').dataset.depth) >= 6, {
      timeout: 20000,
    });
    const lines = await p.page.$$eval('[data-testid="line"]', (e) => e.map((l) => l.textContent));
    assert.ok(lines.length >= 1);
    for (const l of lines) assert.match(l, /^([+-]?\d+\.\d\d|#-?\d+) 6\.\.\. \S+ 7\. \S+/, l);
    assert.ok(await p.page.$eval('[data-testid="best-arrow"]', (e) => e.classList.contains("shown")));
    await p.page.screenshot({ path: join(shots, "chess960.png") });
    await p.click("stop");

    // A standard game: the engine leaves the mode.
    await p.select("variant", "standard");
    await p.click("new-game");
    await p.waitPlies(1, 15000);
    assert.match(
      (await p.sent()).join("\n"),
      /setoption name UCI_Chess960 value false\n(setoption.*\n)*position startpos\n/,
    );
    assert.equal(await p.text("variant-note"), "");
  }));

test("a pasted Chess960 FEN: the engine finds mate by castling, played on the board; random and bad start numbers, a reload", () =>
  withPage(async (p) => {
    await p.select("side", "both");
    await p.setFen("2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1");
    await p.click("analyse");
    await p.waitText("analysis", /#1 1\. O-O-O#/, 15000);
    assert.equal(await p.page.$eval('[data-testid="best-arrow"]', (e) => e.dataset.move), "b1a1");
    await p.click("stop");
    await p.clickSquare("b1");
    assert.deepEqual(await markers(p, "marker-bevel"), ["a1"], "castling only onto the rook: c1 is one file");
    await p.clickSquare("a1");
    await p.waitText("result", /^1-0 White wins by checkmate/);
    assert.deepEqual(await moveTexts(p), ["O-O-O#"]);

    await p.select("variant", "960");
    await p.click("new-game");
    const note = await p.text("variant-note");
    const n = Number(/^Chess960, start position (\d+)$/.exec(note)?.[1]);
    assert.equal(await p.text("fen"), startFen(n), note);

    await p.page.type('[data-testid="start-number"]', "960");
    await p.click("new-game");
    await p.waitText("fen-error", /numbered 0 to 959/);
    assert.equal(await p.text("fen"), startFen(n), "the game stays");

    await p.move("e2", "e4");
    await p.waitPlies(1);
    await p.page.reload();
    await p.ready();
    assert.equal(await p.text("variant-note"), note, "a reload keeps the Chess960 game");
    assert.equal(await p.page.$eval('[data-testid="variant"]', (e) => e.value), "960");
    assert.deepEqual(await moveTexts(p), ["e4"]);
  }));
