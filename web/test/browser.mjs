// Debian's chromium, headless, through puppeteer-core (no browser download);
// with VARNOK_BROWSER=firefox, Debian's firefox-esr instead.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const FIREFOX = process.env.VARNOK_BROWSER === 'firefox';

function findBrowser() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of FIREFOX ? ['firefox-esr', 'firefox'] : ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium or firefox-esr, or set CHROMIUM to the browser)');
}

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'varnok-browser-'));
  if (FIREFOX) {
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath: findBrowser(), headless: true,
      userDataDir: profile, defaultViewport: { width: 1280, height: 900 } });
    return withProfile(browser, profile);
  }
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--window-size=1280,900'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findBrowser(), headless: true, args, userDataDir: profile,
    defaultViewport: { width: 1280, height: 900 } });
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
  page.on('console', (m) => { if (m.type() === 'error') errors.push('console: ' + m.text()); });
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('requestfailed', (r) => errors.push('request failed: ' + r.url() + ' ' + (r.failure()?.errorText ?? '')));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`HTTP ${r.status()}: ${r.url()}`); });
  return errors;
}
