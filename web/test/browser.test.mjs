// The page in a real browser: served by serve.mjs, driven through its
// data-square and data-testid attributes as a user's script would.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { serve } from '../serve.mjs';
import { launchBrowser, watchErrors } from './browser.mjs';

const shots = join(dirname(fileURLToPath(import.meta.url)), '..', 'test-output');
mkdirSync(shots, { recursive: true });
const MOVE_TIME_MS = 500;
const REPLY_MS = MOVE_TIME_MS + 4000;  // the reply, with room for a loaded machine
const ANALYSIS_FEN = 'r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4';

let server, browser, page, errors, base;

before(async () => {
  server = await serve(0);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchBrowser();
  page = await browser.newPage();
  errors = watchErrors(page);
});

after(async () => {
  await browser?.close();
  server?.close();
});

const text = (id) => page.$eval(`[data-testid="${id}"]`, (e) => e.textContent);
const plies = () => page.$$eval('[data-testid="moves"] [data-ply]', (e) => e.length);
const graphPoints = () => page.$eval('[data-testid="eval-graph"]', (e) => Number(e.dataset.points || 0));

async function clickSquare(square) {
  const rect = await page.$(`rect[data-square="${square}"]`);
  assert.ok(rect, 'a square ' + square);
  await rect.click();
}

async function playMove(from, to) {
  await clickSquare(from);
  await clickSquare(to);
}

test('opens cross-origin isolated and the engine answers', async () => {
  const opened = Date.now();
  await page.goto(base + '?threads=2');
  await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
  const firstAnswerMs = Date.now() - opened;
  assert.equal(await page.evaluate(() => crossOriginIsolated), true);
  const timings = await page.evaluate(() => window.varnok.timings);
  console.log(`# engine ready ${timings.engineReadyMs} ms after the page's start, ${firstAnswerMs} ms after goto`);
  assert.match(await text('status'), /ready \(2 threads/);
  assert.equal(await text('fen'), 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  await page.select('[data-testid="level"]', 'movetime ' + MOVE_TIME_MS);
});

test('e2-e4 by clicks, the reply within the time, the graph grows', async () => {
  const t0 = Date.now();
  await playMove('e2', 'e4');
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="moves"] [data-ply]').length === 2,
    { timeout: REPLY_MS });
  const replyMs = Date.now() - t0;
  console.log(`# reply after ${replyMs} ms (movetime ${MOVE_TIME_MS})`);
  assert.match(await text('fen'), / w KQkq - \d+ 2$|\bw\b.* 2$/);
  assert.match(await text('moves'), /^e4 \S+/);
  assert.equal(await graphPoints(), 2);
  await page.screenshot({ path: join(shots, 'play.png') });

  await playMove('g1', 'f3');
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="moves"] [data-ply]').length === 4,
    { timeout: REPLY_MS });
  assert.equal(await graphPoints(), 4);
});

test('an illegal move snaps back; take back returns to the move before', async () => {
  const fen = await text('fen');
  await playMove('a1', 'a5');  // the rook is shut in
  await new Promise((r) => setTimeout(r, 400));
  assert.equal(await text('fen'), fen);
  assert.equal(await page.$eval('g[data-piece][data-square="a1"]', (e) => e.getAttribute('data-piece')), 'wr');
  assert.equal(await page.$('g[data-piece][data-square="a5"]'), null);
  await page.click('[data-testid="take-back"]');
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="moves"] [data-ply]').length === 2);
  assert.equal(await graphPoints(), 2);
});

test('a FEN the engine refuses is shown with its message, the game kept', async () => {
  const fen = await text('fen');
  await page.type('[data-testid="fen-input"]', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('[data-testid="fen-error"]').textContent !== '');
  assert.equal(await text('fen-error'), 'FEN refused: invalid FEN: unknown piece letter');
  assert.equal(await text('fen'), fen);
  assert.equal(await plies(), 2);
});

test('analyse a FEN: depth 10 or more and a line, until Stop', async () => {
  await page.$eval('[data-testid="fen-input"]', (e) => { e.value = ''; });
  await page.select('[data-testid="side"]', 'both');
  await page.type('[data-testid="fen-input"]', ANALYSIS_FEN);
  await page.keyboard.press('Enter');
  await page.waitForFunction((f) => document.querySelector('[data-testid="fen"]').textContent === f, {}, ANALYSIS_FEN);
  assert.equal(await text('fen-error'), '');
  await page.click('[data-testid="analyse"]');
  // The depth of the last search may still stand while the new one starts: wait for its text too.
  await page.waitForFunction(() => {
    const shown = document.querySelector('[data-testid="analysis"]');
    return Number(shown.dataset.depth) >= 10 && shown.textContent.startsWith('depth ');
  }, { timeout: 30000 });
  const analysis = await text('analysis');
  assert.match(analysis, /^depth \d+ +score [+-]?\d+\.\d\d \(White to move\)/);
  assert.match(analysis.split('\n')[1], /^4\. (O-O|[KQRBNa-h])\S*/);  // the line in standard notation, from White's 4th move
  await page.screenshot({ path: join(shots, 'analyse.png') });
  await page.click('[data-testid="stop"]');
  await page.waitForFunction(() => document.querySelector('[data-testid="analyse"]').disabled === false);
  const depth = Number(await page.$eval('[data-testid="analysis"]', (e) => e.dataset.depth));
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(Number(await page.$eval('[data-testid="analysis"]', (e) => e.dataset.depth)), depth, 'stopped');
  console.log(`# analysis reached depth ${depth}`);
});

test('a move on the board while analysing: the graph and the analysis follow it', async () => {
  await page.click('[data-testid="analyse"]');
  await playMove('e1', 'g1');  // castles
  await page.waitForFunction(() => document.querySelector('[data-testid="fen"]').textContent.includes(' b kq '));
  await page.waitForFunction(() => Number(document.querySelector('[data-testid="eval-graph"]').dataset.points) === 1,
    { timeout: 10000 });
  await page.waitForFunction(() => /Black to move/.test(document.querySelector('[data-testid="analysis"]').textContent),
    { timeout: 10000 });
  await page.click('[data-testid="stop"]');
  await page.screenshot({ path: join(shots, 'graph.png') });
});

test('no error in the browser console', () => {
  assert.deepEqual(errors, []);
});

test('a page that is not cross-origin isolated analyses with one thread, without an error', async () => {
  const plain = await serve(0, { isolated: false });
  const other = await browser.newPage();
  const otherErrors = watchErrors(other);
  const onPage = (id) => other.$eval(`[data-testid="${id}"]`, (e) => e.textContent);
  try {
    await other.goto(`http://127.0.0.1:${plain.address().port}/?threads=4`);
    await other.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
    assert.equal(await other.evaluate(() => crossOriginIsolated), false);
    assert.equal(await other.evaluate(() => typeof SharedArrayBuffer), 'undefined');
    assert.match(await onPage('status'), /ready \(1 thread: the page is not cross-origin isolated/);
    assert.deepEqual(await other.$$eval('[data-testid="threads"] option', (o) => o.map((e) => e.value)), ['1']);

    await other.type('[data-testid="fen-input"]', ANALYSIS_FEN);
    await other.keyboard.press('Enter');
    await other.waitForFunction((f) => document.querySelector('[data-testid="fen"]').textContent === f, {}, ANALYSIS_FEN);
    await other.click('[data-testid="analyse"]');
    await other.waitForFunction(() => Number(document.querySelector('[data-testid="analysis"]').dataset.depth) >= 10,
      { timeout: 30000 });
    assert.match((await onPage('analysis')).split('\n')[1], /^4\. (O-O|[KQRBNa-h])\S*/);
    // The page stays live while the engine thinks on its one thread: Stop is heard.
    await other.click('[data-testid="stop"]');
    await other.waitForFunction(() => document.querySelector('[data-testid="analyse"]').disabled === false,
      { timeout: 5000 });
    const depth = Number(await other.$eval('[data-testid="analysis"]', (e) => e.dataset.depth));
    console.log(`# one thread on a page that is not isolated: depth ${depth}`);
    await other.screenshot({ path: join(shots, 'not-isolated.png') });
    assert.deepEqual(otherErrors, []);
  } finally {
    await other.close();
    plain.close();
  }
});
