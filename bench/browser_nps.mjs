// The engine's speed in the page, in headless Chromium, against the native
// build on the same machine: `bench` (one thread) and `go movetime` from the
// start position with 1 and more threads, then `bench` on a page that is not
// cross-origin isolated (the build without threads). Pin it, as every benchmark:
//   make web && taskset -c 2-4 node bench/browser_nps.mjs [native binary] [threads...]
// The timed searches use the page's own table size (the Hash it sets when its
// engine starts), or HASH_MB=N. Native runs them at that size and at its own
// default: the page's memory lies on small pages, the native table on huge ones
// where the system gives them, so a larger table costs the page more.
import { execFileSync, spawn } from 'node:child_process';
import { serve } from '../web/serve.mjs';
import { launchBrowser } from '../web/test/browser.mjs';

const native = process.argv[2] || 'build/varnok';
const threadCounts = (process.argv.length > 3 ? process.argv.slice(3) : ['1', '4']).map(Number);
const MOVETIME_MS = 10000;

function nativeLines(input) {
  return new Promise((resolve) => {
    const p = spawn(native, [], { stdio: ['pipe', 'pipe', 'ignore'] });
    let out = '';
    p.stdout.on('data', (d) => { out += d; });
    p.on('close', () => resolve(out.split('\n')));
    p.stdin.end(input);
  });
}

const lastNps = (lines) => Number(lines.filter((l) => / nps \d+/.test(l)).pop().match(/ nps (\d+)/)[1]);
const benchNps = (lines) => Number(lines.find((l) => /^Nodes\/second/.test(l)).split(':')[1]);

const server = await serve(0);
const browser = await launchBrowser();
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/?threads=1`);
await page.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
const inPage = (lines, until) => page.evaluate((l, u) => window.varnok.session.command(l, (x) => x.startsWith(u)), lines, until);
const hashMb = Number(process.env.HASH_MB || (await page.evaluate(() => window.varnok.session.values.get('Hash'))));

const rows = [];
const nativeBench = benchNps(execFileSync(native, ['bench'], { encoding: 'utf8' }).split('\n'));
const pageBench = benchNps(await inPage(['bench'], 'Nodes/second'));
rows.push(['bench, 1 thread', pageBench, nativeBench, nativeBench]);
for (const t of threadCounts) {
  const go = ['ucinewgame', 'position startpos', `go movetime ${MOVETIME_MS}`];
  const withHash = [`setoption name Threads value ${t}`, `setoption name Hash value ${hashMb}`, ...go];
  const pageGo = lastNps(await inPage(withHash, 'bestmove'));
  const nativeGo = lastNps(await nativeLines(withHash.join('\n') + '\n'));
  const nativeDefault = lastNps(await nativeLines([`setoption name Threads value ${t}`, ...go].join('\n') + '\n'));
  rows.push([`go movetime ${MOVETIME_MS}, ${t} thread${t > 1 ? 's' : ''}, Hash ${hashMb}`, pageGo, nativeGo, nativeDefault]);
}
// A page that is not cross-origin isolated: the build without threads.
const plain = await serve(0, { isolated: false });
const plainPage = await browser.newPage();
await plainPage.goto(`http://127.0.0.1:${plain.address().port}/`);
await plainPage.waitForSelector('body[data-engine="ready"]', { timeout: 30000 });
const single = await plainPage.evaluate(() => window.varnok.session.command(['bench'], (x) => x.startsWith('Nodes/second')));
rows.push(['bench, 1 thread, page not isolated (build without threads)', benchNps(single), nativeBench, nativeBench]);
await browser.close();
server.close();
plain.close();
console.log('| search | Chromium nps | native nps, same Hash | Chromium / native | native nps, its default Hash | Chromium / native |');
console.log('|---|---|---|---|---|---|');
for (const [what, p, n, d] of rows) console.log(`| ${what} | ${p} | ${n} | ${(p / n).toFixed(2)} | ${d} | ${(p / d).toFixed(2)} |`);
