// What the page adds around the app on a phone: bands of the app's own
// background, a menu in a corner of a band (its calendar and records
// entries only where the page has them), About, the ask to turn the phone
// upright, the notification permission asked from the page's own notice
// with a word of why and never again once refused, a tap during a
// catch-up that changes nothing, and no content security policy violation
// over a first day.
//
//   COREVIA_WEB_SHOTS=DIR node --test page.test.js   also writes the page's screenshots
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');
const { runOnPage } = require('./script');

const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);
const SHOTS = process.env.COREVIA_WEB_SHOTS;
async function shot(page, name) {
  if (!SHOTS) return;
  fs.mkdirSync(SHOTS, { recursive: true });
  fs.writeFileSync(path.join(SHOTS, name + '.png'), await page.screenshot());
}

// Stand-ins for the records' and calendar's modules (test side).
const API = `(() => {
  const calls = [];
  Object.defineProperty(globalThis, '__coreviaApiCalls', { value: calls });
  const page = (window.coreviaPage = window.coreviaPage || {});
  page.api = Object.assign(page.api || {}, {
    addToCalendar: () => calls.push('addToCalendar'),
    exportRecords: () => {
      calls.push('exportRecords');
      return Promise.resolve({ ok: false, message: 'Nothing was exported.' });
    },
    importRecords: () => calls.push('importRecords'),
  });
})();`;

// A page whose calendar and records functions are missing (test side).
const NO_API = `(() => {
  const page = (window.coreviaPage = window.coreviaPage || {});
  page.api = { addToCalendar: undefined, exportRecords: undefined, importRecords: undefined };
})();`;

const box = (page, selector) => h.evaluate(page, (s) => {
  const e = document.querySelector(s);
  if (!e || e.hidden) return null;
  const r = e.getBoundingClientRect();
  return { x: r.left, y: r.top, w: r.width, h: r.height };
}, selector);
const entries = (page) => h.evaluate(page, () => [...document.querySelectorAll('#page-menu button')].map((b) => b.textContent));

test('the bands are the app\'s background and hold the page menu, outside the canvas', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: NO_API });
    await runOnPage(page, 'frames 16');
    // The canvas as before: the whole stage, the app's 640 x 960 letterboxed in it.
    const canvas = await box(page, '#screen');
    assert.deepEqual(canvas, { x: 0, y: 0, w: h.PHONE.width, h: h.PHONE.height });
    const top = await h.canvasPoint(page, 0, 0), bottom = await h.canvasPoint(page, 640, 960);
    assert.ok(top.y > 100 && Math.abs(bottom.x - h.PHONE.width) < 1, JSON.stringify([top, bottom]));
    // The band's pixels are the canvas's white.
    const png = await page.screenshot({ clip: { x: 0, y: 0, width: h.PHONE.width, height: top.y - 1 }, encoding: 'base64' });
    const blank = await h.newPage(browser);
    await page.bringToFront();
    const colours = await h.evaluate(blank, async (data) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = new OffscreenCanvas(img.naturalWidth, img.naturalHeight);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let y = 0; y < c.height; y += 7) seen.add(d.slice(4 * y * c.width, 4 * y * c.width + 3).join(','));
      return [...seen];
    }, png);
    assert.deepEqual(colours, ['255,255,255']);
    await shot(page, 'page_bands');

    // The menu button: in the band above the canvas, in its right corner.
    const button = await box(page, '#page-menu-button');
    assert.ok(button && button.y + button.h <= top.y && button.x + button.w <= h.PHONE.width && button.x > h.PHONE.width / 2,
      JSON.stringify(button));
    await h.tapElement(page, '#page-menu-button');
    await h.visible(page, '#page-menu');
    // No calendar or records functions on this page: those entries are hidden.
    assert.deepEqual(await entries(page), ['Notifications', 'About']);
    await h.tapElement(page, '#page-menu button:last-child');
    await h.visible(page, '#about');
    assert.match(await h.evaluate(page, () => document.getElementById('about').textContent),
      /^Corevia, a sit-up coachVersion \d+\.\d+\.\d+, build [0-9a-f]{16}OK$/);
    // The app under it never moved.
    assert.deepEqual(await box(page, '#screen'), canvas);
    assert.match(await h.read(page, 'screens'), /^screens start: start_control/);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('the menu\'s calendar and records entries call the page\'s functions', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: API });
    await runOnPage(page, 'frames 16');
    await h.tapElement(page, '#page-menu-button');
    await h.visible(page, '#page-menu');
    assert.deepEqual(await entries(page), ['Add to calendar', 'Notifications', 'Export records', 'Import records', 'About']);
    await shot(page, 'page_menu');
    for (const [n, name] of [[1, 'addToCalendar'], [3, 'exportRecords'], [4, 'importRecords']]) {
      if (n !== 1) await h.tapElement(page, '#page-menu-button');
      await h.visible(page, '#page-menu');
      await h.tapElement(page, `#page-menu button:nth-child(${n})`);
      await h.waitFor(page, (w) => window.__coreviaApiCalls.includes(w), [name]);
      assert.equal(await h.evaluate(page, () => document.getElementById('page-menu').hidden), true);
      if (name === 'exportRecords') {
        // What the function gives back is said.
        await h.visible(page, '#menu-result');
        assert.match(await h.evaluate(page, () => document.getElementById('menu-result').textContent),
          /^Nothing was exported\./);
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
});

test('a phone on its side is asked to turn upright', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const viewport = { ...h.PHONE, width: h.PHONE.height, height: h.PHONE.width, isLandscape: true };
    const page = await h.openApp(browser, server.url, { startMs: START_MS, viewport });
    await runOnPage(page, 'frames 16');
    await h.visible(page, '#upright');
    assert.equal(await h.evaluate(page, () => document.getElementById('upright').textContent), 'Turn your phone upright');
    assert.deepEqual(await box(page, '#upright'), { x: 0, y: 0, w: viewport.width, h: viewport.height });
    await shot(page, 'page_landscape');
    await page.setViewport(h.PHONE);
    await h.waitFor(page, () => getComputedStyle(document.getElementById('upright')).display === 'none');
  } finally {
    await browser.close();
    server.close();
  }
});

// A stand-in permission prompt: records whether the page held a user
// activation when it asked, and answers `answer` (test side).
const PERMISSION = (answer) => `(() => {
  let state = 'default';
  const asks = [];
  Object.defineProperty(globalThis, '__coreviaPermissionAsks', { value: asks });
  Object.defineProperty(Notification, 'permission', { get: () => state, configurable: true });
  Notification.requestPermission = () => {
    asks.push(navigator.userActivation.isActive);
    state = '${answer}';
    return Promise.resolve(state);
  };
})();`;

// To set 3's Done: the next day's reminder is scheduled there.
const TO_SET_3_DONE = `frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16\npress 320 850
frames 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16`;

test('notifications are asked for from the page\'s notice, with a word of why, and never again once refused', async () => {
  const server = await h.serve();
  const dir = h.profile();
  let browser = await h.launch(dir);
  try {
    let page = await h.openApp(browser, server.url, { startMs: START_MS, setup: PERMISSION('denied') });
    await runOnPage(page, TO_SET_3_DONE);
    assert.match(await h.read(page, 'screens'), /feedback_control/);
    await h.visible(page, '#notify-ask');
    assert.equal(await h.evaluate(page, () => document.querySelector('#notify-ask p').textContent),
      'Corevia can tell you when a rest is over and when your next training day comes');
    assert.deepEqual(await h.evaluate(page, () => window.__coreviaPermissionAsks), []);
    await h.tapElement(page, '#notify-ask button.primary');
    await h.visible(page, '#notify-off');
    assert.deepEqual(await h.evaluate(page, () => window.__coreviaPermissionAsks), [true]);
    assert.match(await h.evaluate(page, () => document.getElementById('notify-off').textContent),
      /^Notifications are off for Corevia\. To turn them on, open this site's settings/);
    await browser.close();

    // The next day: a permission still "default" to the page, but refused once: not asked again.
    browser = await h.launch(dir);
    page = await h.openApp(browser, server.url, { startMs: START_MS + 86400e3, setup: PERMISSION('denied') });
    await runOnPage(page, 'frames 16\npress 320 550\nframes 16\npress 320 750\nframes 16\npress 320 850' +
      '\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16');
    assert.match(await h.read(page, 'screens'), /feedback_control/);
    await h.sleep(300);
    assert.equal(await box(page, '#notify-ask'), null);
    assert.deepEqual(await h.evaluate(page, () => window.__coreviaPermissionAsks), []);
  } finally {
    await browser.close();
    server.close();
  }
});

// Records the backlog at each of the page's taps, and holds the page's
// animation frames once a catch-up has begun, until the test lets them go
// (test side: the tap then lands in the catch-up whatever the machine's speed).
const CATCH_UP = `(() => {
  const seen = [];
  addEventListener('pointerdown', () => seen.push(window.corevia.backlog()), true);
  const raf = requestAnimationFrame.bind(window);
  let armed = false, held = false;
  const queue = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    if (held) { queue.push(cb); return; }
    cb(t);
    if (armed && window.corevia && window.corevia.backlog() > 1) { held = true; armed = false; }
  });
  Object.defineProperty(globalThis, '__coreviaCatchUp', { value: {
    seen, arm() { armed = true; }, held: () => held,
    release() { held = false; for (const cb of queue.splice(0)) raf(cb); },
  } });
})();`;

test('a tap made while owed frames are caught up changes nothing', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: CATCH_UP, cpu: 10 });
    await runOnPage(page, 'frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16\npress 320 850');
    assert.match(await h.read(page, 'screens'), /rest_control/);
    const before = await h.read(page, 'state');
    const other = await h.newPage(browser);
    await other.bringToFront();
    await h.waitFor(page, () => document.visibilityState === 'hidden');
    // Ten minutes away; a slow phone, so that the owed frames take more
    // than one animation frame.
    await h.clock(page, 600e3);
    await h.evaluate(page, () => window.__coreviaCatchUp.arm());
    const at = await h.canvasPoint(page, 320, 850);
    await page.bringToFront();
    await h.waitFor(page, () => window.__coreviaCatchUp.held());
    // Continue of the rest, where set 2's Done is.
    await h.touch(page, at);
    await h.evaluate(page, () => window.__coreviaCatchUp.release());
    await h.waitFor(page, () => window.corevia.backlog() === 0);
    await runOnPage(page, 'frames 16');
    const seen = await h.evaluate(page, () => window.__coreviaCatchUp.seen);
    assert.ok(seen.at(-1) > 1, `backlog at the tap: ${seen.at(-1)}`);
    assert.match(await h.read(page, 'screens'), /^screens training: set_control/);
    assert.equal(await h.read(page, 'state'), before.replace(/^set \d+$/m, 'set 2'));
  } finally {
    await browser.close();
    server.close();
  }
});

// Counts the page's content security policy violations (test side).
const VIOLATIONS = `(() => {
  const seen = [];
  Object.defineProperty(globalThis, '__coreviaViolations', { value: seen });
  addEventListener('securitypolicyviolation', (e) => seen.push(e.violatedDirective + ' ' + e.blockedURI), true);
})();`;

test('no content security policy violation over a first day, and the server sends the policy', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const response = await fetch(server.url);
    assert.match(response.headers.get('content-security-policy'),
      /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval';/);
    const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: VIOLATIONS });
    const consoled = [];
    page.on('console', (m) => { if (/Content.Security.Policy/i.test(m.text())) consoled.push(m.text()); });
    await runOnPage(page, TO_SET_3_DONE + '\npress 320 750\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16');
    assert.match(await h.read(page, 'screens'), /^screens start:/);
    await h.tapElement(page, '#page-menu-button');
    await h.tapElement(page, '#page-menu button:last-child');
    await h.visible(page, '#about');
    assert.deepEqual(await h.evaluate(page, () => window.__coreviaViolations), []);
    assert.deepEqual(consoled, []);
    // The policy is in force (the header's and the meta tag's): an inline
    // script is refused, and counted.
    await h.evaluate(page, () => {
      const s = document.createElement('script');
      s.textContent = 'window.__inline = 1';
      document.body.append(s);
    });
    await h.waitFor(page, () => window.__coreviaViolations.length > 0);
    const seen = await h.evaluate(page, () => window.__coreviaViolations);
    assert.ok(seen.every((v) => v.startsWith('script-src-elem inline')), seen.join('\n'));
    assert.equal(await h.evaluate(page, () => window.__inline), undefined);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});
