// Debian's chromium, headless, through puppeteer-core (no browser download);
// with VARNOK_BROWSER=firefox, Debian's firefox-esr instead.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const FIREFOX = process.env.VARNOK_BROWSER === "firefox";

// Where the tests leave their screenshots.
export const shots = join(dirname(fileURLToPath(import.meta.url)), "..", "test-output");
mkdirSync(shots, { recursive: true });

function findBrowser() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of FIREFOX ? ["firefox-esr", "firefox"] : ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      /* not this one */
    }
  }
  throw new Error("no chromium on PATH (apt-get install chromium or firefox-esr, or set CHROMIUM to the browser)");
}

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "varnok-browser-"));
  if (FIREFOX) {
    const browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: findBrowser(),
      headless: true,
      userDataDir: profile,
      defaultViewport: { width: 1280, height: 900 },
    });
    return withProfile(browser, profile);
  }
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
    "--window-size=1280,900",
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findBrowser(),
    headless: true,
    args,
    userDataDir: profile,
    defaultViewport: { width: 1280, height: 900 },
  });
  return withProfile(browser, profile);
}

function withProfile(browser, profile) {
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Every error the page shows in its console, an uncaught exception or a failed request.
export function watchErrors(page) {
  const errors = [];
  page.on("console", (m) => {
    if (m.type() === "error") errors.push("console: " + m.text());
  });
  page.on("pageerror", (e) => errors.push("page error: " + e.message));
  page.on("requestfailed", (r) => errors.push("request failed: " + r.url() + " " + (r.failure()?.errorText ?? "")));
  page.on("response", (r) => {
    if (r.status() >= 400) errors.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  return errors;
}

// A page of the served site, opened and driven through its data-testid and
// data-square attributes as a user's script would.
export class PageDriver {
  constructor(page) {
    this.page = page;
    this.errors = watchErrors(page);
  }

  // Each page in a context of its own: no game kept from another test.
  static async open(browser, url, { ready = true, viewport } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (viewport) await page.setViewport(viewport);
    const driver = new PageDriver(page);
    driver.context = context;
    await page.goto(url);
    if (ready) await driver.ready();
    return driver;
  }

  ready(timeout = 30000) {
    return this.page.waitForSelector('body[data-engine="ready"]', { timeout });
  }

  text(id) {
    return this.page.$eval(`[data-testid="${id}"]`, (e) => e.textContent);
  }

  plies() {
    return this.page.$$eval('[data-testid="moves"] [data-ply]', (e) => e.length);
  }

  waitPlies(n, timeout = 10000) {
    return this.page.waitForFunction(
      (k) => document.querySelectorAll('[data-testid="moves"] [data-ply]').length === k,
      { timeout },
      n,
    );
  }

  // Waits until the element's text matches the regular expression.
  waitText(id, re, timeout = 10000) {
    return this.page.waitForFunction(
      (sel, src, flags) => new RegExp(src, flags).test(document.querySelector(sel)?.textContent ?? ""),
      { timeout },
      `[data-testid="${id}"]`,
      re.source,
      re.flags,
    );
  }

  // A click in the middle of the square, where it is on the screen now: once
  // the board has turned, if it turns (its squares move then).
  async clickSquare(square) {
    await this.page.waitForSelector('[data-testid="board"]:not([data-turning])');
    const box = await this.page.$eval(`rect[data-square="${square}"]`, (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await this.page.mouse.click(box.x, box.y);
  }

  async move(from, to) {
    await this.clickSquare(from);
    await this.clickSquare(to);
  }

  click(id) {
    return this.page.click(`[data-testid="${id}"]`);
  }

  select(id, value) {
    return this.page.select(`[data-testid="${id}"]`, value);
  }

  async setFen(fen) {
    await this.page.$eval('[data-testid="fen-input"]', (e) => {
      e.value = "";
    });
    await this.page.type('[data-testid="fen-input"]', fen);
    await this.page.keyboard.press("Enter");
    await this.page.waitForFunction((f) => document.querySelector('[data-testid="fen"]').textContent === f, {}, fen);
  }

  // The lines the page sends to the engine from now on (window.sent).
  recordSent() {
    return this.page.evaluate(() => {
      const engine = window.varnok.session.engine;
      window.sent = [];
      const send = engine.send.bind(engine);
      engine.send = (line) => {
        window.sent.push(String(line));
        send(line);
      };
    });
  }

  sent() {
    return this.page.evaluate(() => window.sent);
  }

  close() {
    return this.context.close();
  }
}

// The page served (dist/ or options.root) and a browser; close() ends both.
export async function site(options = {}) {
  const { serve } = await import("../serve.mjs");
  const root = options.root || process.env.VARNOK_WEB_ROOT;
  const server = await serve(0, { ...options, root });
  const browser = await launchBrowser();
  const open = (path = "", opts) => PageDriver.open(browser, `http://127.0.0.1:${server.address().port}/${path}`, opts);
  return {
    base: `http://127.0.0.1:${server.address().port}/`,
    browser,
    open,
    // Opens the page, runs f(page), checks that the page showed no error and closes it.
    async withPage(f, path = "", opts) {
      const p = await open(path, opts);
      try {
        await f(p);
        assert.deepEqual(p.errors, []);
      } finally {
        await p.close();
      }
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
