// Cold starts in a row, run by hand: a new tab opens a page, which starts the
// engine; counts the starts that did not answer within 20 s. Firefox once hung
// in 5 of 50 (its workers started from a worker, then a port's first message
// lost); the example page built by the tests (dist/vite), or any other folder.
//   node cold-starts.mjs [chromium|firefox] [count=50] [folder] [query, e.g. ?threads=4]
import { resolve } from "node:path";
import { launch, serve } from "./browser.mjs";

const [which = "chromium", count = "50", dir = new URL("dist/vite", import.meta.url).pathname, query = ""] =
  process.argv.slice(2);
const READY = 'body[data-bestmove], body[data-engine="ready"], body[data-error]';
const server = await serve(resolve(dir));
const browser = await launch(which);
const times = [];
let hung = 0;
for (let i = 0; i < Number(count); ++i) {
  const tab = await browser.newPage();
  const start = Date.now();
  await tab.goto(server.url + query);
  try {
    await tab.waitForSelector(READY, { timeout: 20000 });
    times.push(Date.now() - start);
  } catch {
    ++hung;
    console.log(`start ${i + 1}: no answer within 20 s`);
  }
  await tab.close();
}
await browser.close();
server.close();
times.sort((a, b) => a - b);
console.log(`${which}: ${times.length} of ${count} started, ${hung} hung; median ${times[times.length >> 1]} ms`);
