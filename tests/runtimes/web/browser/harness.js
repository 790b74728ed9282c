// What the browser tests share: the built page served on a free port, a
// headless Chromium (found on PATH or in COREVIA_CHROMIUM) emulating a
// phone, and a clock the test drives.
//
// The clock: a script put into the page before its own (test side only;
// the page has no hook) replaces Date's "now" with a test clock that starts
// paused at a given instant. While it is paused no app frame is due;
// `advance(page, frames)` moves it on by whole frames, and the page's
// animation frames run them as they would after the phone was locked.
'use strict';

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..', '..', '..');
const DIST = process.env.COREVIA_WEB_DIST || path.join(ROOT, 'build', 'web', 'dist');
const PLAY = process.env.COREVIA_PLAY || path.join(ROOT, 'build', 'release', 'corevia-play');
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const FRAME_MS = 1000 / 30;

function chromium() {
  if (process.env.COREVIA_CHROMIUM) return process.env.COREVIA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) { /* next */ }
    }
  }
  throw new Error('no Chromium: install it (tools/install-web-deps test) or set COREVIA_CHROMIUM');
}

// The built page on 127.0.0.1 (a secure context), by runtimes/web/build/serve.py.
async function serve(dist = DIST) {
  const child = spawn('/usr/bin/python3', [path.join(ROOT, 'runtimes', 'web', 'build', 'serve.py'), dist,
    '--port', '0', '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/at (http:\/\/[^ ]+\/)/);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error('server exited ' + code)));
  });
  return { url, close: () => child.kill() };
}

// Fresh Chromium profiles, removed when the test process ends.
const profiles = [];
process.on('exit', () => {
  for (const dir of profiles) fs.rmSync(dir, { recursive: true, force: true });
});
function profile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-chromium-'));
  profiles.push(dir);
  return dir;
}

async function launch(userDataDir) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-renderer-backgrounding',
    '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: chromium(), headless: true, userDataDir, args,
    protocolTimeout: 120000,
  });
}

// The test clock, put into the page before any of its scripts.
function clockScript(startMs) {
  return `(() => {
    const RealDate = Date;
    let now = ${startMs}, paused = true, anchor = performance.now();
    const read = () => paused ? now : now + (performance.now() - anchor);
    class TestDate extends RealDate {
      constructor(...a) { if (a.length) super(...a); else super(read()); }
      static now() { return read(); }
    }
    globalThis.Date = TestDate;
    Object.defineProperty(globalThis, '__coreviaTestClock', { value: Object.freeze({
      advance(ms) { now = read() + ms; anchor = performance.now(); },
      pause() { now = read(); paused = true; },
      run() { anchor = performance.now(); paused = false; },
      now: read,
    }) });
  })();`;
}

// A page on a phone, the clock paused at startMs (and `setup`, a test's
// own script, put in before the page's), the app loaded.
async function openApp(browser, url, { startMs, timezone = 'UTC', cpu = 1, setup } = {}) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: await browser.userAgent() });
  await page.emulateTimezone(timezone);
  if (cpu > 1) await page.emulateCPUThrottling(cpu);
  if (startMs !== undefined) await page.evaluateOnNewDocument(clockScript(startMs));
  if (setup) await page.evaluateOnNewDocument(setup);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.corevia !== undefined, { timeout: 30000 });
  return page;
}

const frame = (page) => page.evaluate(() => window.corevia.frame());
const read = (page, what) => page.evaluate((w) => window.corevia[w](), what);

// Runs `n` frames on the test clock and waits until the page has run them.
async function advance(page, n) {
  const target = (await frame(page)) + n;
  // A still app asks for no animation frame: the clock moving on wakes it
  // as a phone coming back does (it then passes the frames it owes).
  await page.evaluate((ms) => {
    window.__coreviaTestClock.advance(ms);
    document.dispatchEvent(new Event('visibilitychange'));
  }, n * FRAME_MS + 0.01);
  await page.waitForFunction((t) => window.corevia.frame() >= t, { timeout: 60000, polling: 'raf' }, target);
  const got = await frame(page);
  if (got !== target) throw new Error(`ran to frame ${got}, wanted ${target}`);
}

// The CSS pixel of canvas point (x, y): through the letterbox, as a finger
// would find it.
async function canvasPoint(page, x, y) {
  return page.evaluate((cx, cy) => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    const scale = Math.min(c.width / 640, c.height / 960);
    const ox = (c.width - 640 * scale) / 2, oy = (c.height - 960 * scale) / 2;
    return { x: r.left + (ox + cx * scale) * r.width / c.width, y: r.top + (oy + cy * scale) * r.height / c.height };
  }, x, y);
}

// A touch at canvas (x, y), taken by the next frame; returns that frame's number.
async function tap(page, x, y) {
  const p = await canvasPoint(page, x, y);
  const next = (await frame(page)) + 1;
  await page.touchscreen.tap(p.x, p.y);
  await advance(page, 1);
  return next;
}

// corevia-play on a script; its standard output.
function play(script, { now, data } = {}) {
  const args = ['--seed', '1'];
  if (now) args.push('--now', now);
  if (data) args.push('--data', data);
  return execFileSync(PLAY, args, { input: script, env: { ...process.env, TZ: 'UTC' } }).toString();
}

// The part of corevia-play's output that a command printed.
function section(output, start, end) {
  const from = output.indexOf(start);
  return from < 0 ? '' : output.slice(from, end ? output.indexOf(end, from + start.length) : undefined);
}

module.exports = { ROOT, DIST, PHONE, FRAME_MS, serve, profile, launch, openApp, frame, read, advance, tap,
  canvasPoint, play, section, chromium, clockScript };
