// What the browser tests share: the built page served on a free port, a
// headless Chromium (found on PATH or in COREVIA_CHROMIUM) emulating a
// phone, a finger, and a clock the test drives.
//
// As a phone meets a finger: the popup blocker is on; a tap is a CDP touch
// held HOLD_MS (120 ms; COREVIA_HOLD_MS for another, 400 for a slow finger)
// with the app's frame run while the finger is down; the page is read with
// CDP Runtime.evaluate without a user gesture. Puppeteer's own ways into the
// page (page.evaluate, $eval, waitForFunction, tap, touchscreen ...) hand
// it a user activation or lift the finger at once: on the pages made here
// they throw.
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
const HOLD_MS = Number(process.env.COREVIA_HOLD_MS) || 120;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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
    // The popup blocker stays on, as in every browser.
    ignoreDefaultArgs: ['--disable-popup-blocking'],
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

// The ways into a page that give it a user activation or a finger that
// lifts at once; h.evaluate, h.waitFor and h.tap stand for them.
const GESTURING = ['evaluate', 'evaluateHandle', '$eval', '$$eval', '$', '$$', 'waitForFunction',
  'waitForSelector', 'tap', 'click', 'focus', 'hover', 'select', 'type'];
async function honest(page) {
  page.cdp = await page.createCDPSession();
  for (const name of GESTURING) {
    page[name] = () => { throw new Error(`page.${name} gives the page a user gesture: use the harness`); };
  }
  Object.defineProperty(page, 'touchscreen', {
    get() { throw new Error('page.touchscreen lifts the finger at once: use h.tap or h.touch'); },
  });
  return page;
}

// A new page (of a browser or a browser context) on a phone.
async function newPage(owner, { viewport = PHONE, timezone = 'UTC' } = {}) {
  const page = await owner.newPage();
  const browser = owner.browser ? owner.browser() : owner;
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  await page.emulateTimezone(timezone);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e));
  return honest(page);
}

// Runs fn(...args) in the page without a user gesture; its value (awaited).
async function evaluate(page, fn, ...args) {
  if (!page.cdp) page.cdp = await page.createCDPSession();
  const expression = typeof fn === 'string' ? fn : `(${fn})(...${JSON.stringify(args)})`;
  const { result, exceptionDetails } = await page.cdp.send('Runtime.evaluate', {
    expression, returnByValue: true, awaitPromise: true, userGesture: false,
  });
  if (exceptionDetails) {
    const text = exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text;
    throw new Error('in the page: ' + text);
  }
  return result.value;
}

// Waits until fn(...args) in the page is truthy; its value.
async function waitFor(page, fn, args = [], { timeout = 30000, interval = 20 } = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    let value;
    try {
      value = await evaluate(page, fn, ...args);
    } catch (e) {
      // A page between documents (a reload) has nothing to ask yet.
      if (!/context|navigat|Cannot find/i.test(e.message)) throw e;
    }
    if (value) return value;
    if (Date.now() > until) throw new Error('timed out waiting for ' + String(fn).slice(0, 120));
    await sleep(interval);
  }
}

const visible = (page, selector) => waitFor(page, (s) => {
  const e = document.querySelector(s);
  return e && !e.hidden && e.getClientRects().length > 0;
}, [selector], { timeout: 10000 });

// A page on a phone, the clock paused at startMs (and `setup`, a test's
// own script, put in before the page's), the app loaded.
async function openApp(owner, url, { startMs, timezone = 'UTC', cpu = 1, setup, viewport } = {}) {
  const page = await newPage(owner, { timezone, viewport });
  if (cpu > 1) await page.emulateCPUThrottling(cpu);
  if (startMs !== undefined) await page.evaluateOnNewDocument(clockScript(startMs));
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto(url, { waitUntil: 'load' });
  await waitFor(page, () => window.corevia !== undefined);
  return page;
}

const frame = (page) => evaluate(page, () => window.corevia.frame());
const read = (page, what) => evaluate(page, (w) => window.corevia[w](), what);

// Moves the test clock on by `ms` (no frame runs until the page's next
// animation frame).
const clock = (page, ms) => evaluate(page, (d) => window.__coreviaTestClock.advance(d), ms);

// Runs `n` frames on the test clock and waits until the page has run them.
async function advance(page, n) {
  // Frames the clock already owes (it ran, or a still page slept) are run
  // first, so that `n` counts from the present.
  await evaluate(page, () => {
    document.dispatchEvent(new Event('visibilitychange'));
    if (document.visibilityState !== 'visible') return true;
    return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))));
  });
  await waitFor(page, () => window.corevia.backlog() === 0, [], { timeout: 60000, interval: 5 });
  const target = (await frame(page)) + n;
  // A still app asks for no animation frame: the clock moving on wakes it
  // as a phone coming back does (it then passes the frames it owes).
  await evaluate(page, (d) => {
    window.__coreviaTestClock.advance(d);
    document.dispatchEvent(new Event('visibilitychange'));
  }, n * FRAME_MS + 0.01);
  await waitFor(page, (t) => window.corevia.frame() >= t, [target], { timeout: 60000, interval: 5 });
  const got = await frame(page);
  if (got !== target) throw new Error(`ran to frame ${got}, wanted ${target}`);
}

// The CSS pixel of canvas point (x, y): through the letterbox, as a finger
// would find it.
async function canvasPoint(page, x, y) {
  return evaluate(page, (cx, cy) => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    const scale = Math.min(c.width / 640, c.height / 960);
    const ox = (c.width - 640 * scale) / 2, oy = (c.height - 960 * scale) / 2;
    return { x: r.left + (ox + cx * scale) * r.width / c.width, y: r.top + (oy + cy * scale) * r.height / c.height };
  }, x, y);
}

// For evaluateOnNewDocument: notes each paint of the canvas (a paint
// begins with the transform set) in window.__paints: when, the texts it
// draws, the pictures' addresses.
function notePaints() {
  const paints = [];
  Object.defineProperty(window, '__paints', { value: paints });
  const proto = CanvasRenderingContext2D.prototype;
  const wrap = (name, note) => {
    const f = proto[name];
    proto[name] = function (...a) { note(...a); return f.apply(this, a); };
  };
  wrap('setTransform', () => paints.push({ at: performance.now(), texts: [], images: [] }));
  wrap('fillText', (s) => { if (paints.length) paints[paints.length - 1].texts.push(s); });
  wrap('drawImage', (img) => { if (paints.length) paints[paints.length - 1].images.push(img.src); });
}

// A finger taps what the canvas shows: not while a frame waits there for
// its pictures (the page drops such presses), as a person could not.
async function shown(page) {
  await waitFor(page, () => !(window.corevia && window.corevia.held && window.corevia.held()), [], { timeout: 5000 });
}

// A finger at CSS pixel p for `hold` ms; `whileDown()` runs after it
// touched (the finger stays down at least `hold` ms in all).
async function touch(page, p, { hold = HOLD_MS, whileDown } = {}) {
  if (!page.cdp) page.cdp = await page.createCDPSession();
  await shown(page);
  const began = Date.now();
  await page.cdp.send('Input.dispatchTouchEvent', {
    type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1, radiusX: 6, radiusY: 6, force: 1 }],
  });
  let value;
  if (whileDown) value = await whileDown();
  const left = hold - (Date.now() - began);
  if (left > 0) await sleep(left);
  // A tab the lift opens hides the page, and Chromium may not answer for
  // the event until the page is back in front: the lift is sent, not waited for.
  const lifted = page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  lifted.catch(() => {});
  await Promise.race([lifted, sleep(1000)]);
  return value;
}

// A tap at canvas (x, y): the next frame takes it while the finger is
// still down, as on a phone; returns that frame's number.
async function tap(page, x, y, { hold = HOLD_MS } = {}) {
  const p = await canvasPoint(page, x, y);
  const next = (await frame(page)) + 1;
  await touch(page, p, { hold, whileDown: () => advance(page, 1) });
  return next;
}

// A tap at the middle of the page's element `selector` (a dialog's button).
async function tapElement(page, selector, { hold = HOLD_MS } = {}) {
  const p = await evaluate(page, (s) => {
    const e = document.querySelector(s);
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, selector);
  if (!p) throw new Error('no ' + selector + ' on the page');
  await touch(page, p, { hold });
}

// The phone's Back: the history entry before this one, as the back button
// or gesture goes. Returns once the page has answered (its popstate ran:
// it stands on its last entry again, or it left).
async function back(page) {
  const { currentIndex, entries } = await page.cdp.send('Page.getNavigationHistory');
  if (currentIndex < 1) throw new Error('no history entry to go back to');
  await page.cdp.send('Page.navigateToHistoryEntry', { entryId: entries[currentIndex - 1].id });
  const until = Date.now() + 10000;
  for (;;) {
    let now;
    try {
      now = await page.cdp.send('Page.getNavigationHistory');
    } catch (e) {
      return { left: true };  // to another page, in another process
    }
    const left = now.entries[now.currentIndex].url !== entries[currentIndex].url;
    if (left || now.currentIndex === now.entries.length - 1 && now.currentIndex >= currentIndex) return { left, ...now };
    if (Date.now() > until) throw new Error('the page never answered Back');
    await sleep(10);
  }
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

module.exports = { ROOT, DIST, PHONE, FRAME_MS, HOLD_MS, sleep, serve, profile, launch, newPage, honest,
  evaluate, waitFor, visible, openApp, frame, read, clock, advance, notePaints, shown, touch, tap, tapElement, canvasPoint, back, play,
  section, chromium, clockScript };
