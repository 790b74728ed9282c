// The page's services in Chromium: addresses in a new tab without an
// opener, the feed post through the web share dialog where the browser has
// no Web Share API, the wake lock taken at launch and again when the page
// is back, and a due reminder shown at the next open (on the page without
// the notification permission, as a system notification with it); a
// still screen makes no canvas call.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { runOnPage } = require('./script');

const START_MS = Date.UTC(2026, 3, 1, 9, 0, 0);

// Records what the page asks of the wake lock (test side).
const WAKE = `(() => {
  const asked = [];
  Object.defineProperty(globalThis, '__coreviaWakeAsks', { value: asked });
  if (navigator.wakeLock) {
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    navigator.wakeLock.request = (type) => { asked.push(type); return request(type); };
  }
})();`;

// A tap whose frame opens a tab: the tab comes to the front and the app's
// page, hidden, runs its frame once it is back in front.
async function tapOpening(browser, page, prefix, x, y) {
  const target = (await h.frame(page)) + 1;
  const opened = browser.waitForTarget((t) => t.url().startsWith(prefix), { timeout: 10000 });
  const at = await h.canvasPoint(page, x, y);
  await page.touchscreen.tap(at.x, at.y);
  await page.evaluate((ms) => window.__coreviaTestClock.advance(ms), h.FRAME_MS + 0.01);
  const tab = await opened;
  await page.bringToFront();
  await page.waitForFunction((t) => window.corevia.frame() >= t, {}, target);
  return tab;
}

// Whether the page in a tab could reach back to the app (window.opener).
async function reachesOpener(page, target) {
  const cdp = await page.createCDPSession();
  const { targetInfos } = await cdp.send('Target.getTargets');
  await cdp.detach();
  const info = targetInfos.find((t) => t.targetId === target._targetId);
  return info ? info.canAccessOpener : undefined;
}

test('addresses and the feed post open in a new tab, without an opener', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    await runOnPage(page, 'frames 16');
    const store = await tapOpening(browser, page, 'https://example.com/store/pushup-coach', 320, 610);
    assert.equal(await reachesOpener(page, store), false);

    // The records' share: Chromium on Linux has no navigator.share.
    assert.equal(await page.evaluate(() => typeof navigator.share), 'undefined');
    await runOnPage(page, 'frames 16\npress 320 790\nframes 16');
    const feed = await tapOpening(browser, page, 'https://www.facebook.com/dialog/feed?app_id=example-social-app-id',
      320, 750);
    assert.equal(await reachesOpener(page, feed), false);
    const address = new URL(feed.url());
    assert.match(address.searchParams.get('message'), /^I have done a total of 0 sit ups/);
    assert.equal(address.searchParams.get('redirect_uri'), address.searchParams.get('link'));
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('the wake lock is asked for at launch and again when the page is back', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: WAKE });
    await runOnPage(page, 'frames 2');
    await page.waitForFunction(() => window.__coreviaWakeAsks.length >= 1);
    assert.deepEqual(await page.evaluate(() => window.__coreviaWakeAsks), ['screen']);
    // Another tab in front hides the page and the browser lets go of its
    // lock; back in front, the page takes it again.
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
    await page.bringToFront();
    await page.waitForFunction(() => window.__coreviaWakeAsks.length >= 2, { timeout: 5000 });
  } finally {
    await browser.close();
    server.close();
  }
});

// Records the system notifications the page shows (test side: headless
// Chromium has no notification centre to ask).
const SHOWN = `(() => {
  const shown = [];
  Object.defineProperty(globalThis, '__coreviaShown', { value: shown });
  const show = ServiceWorkerRegistration.prototype.showNotification;
  ServiceWorkerRegistration.prototype.showNotification = function (title, options) {
    shown.push({ title, tag: options.tag, body: options.body });
    return show.call(this, title, options);
  };
})();`;

// A first day done, so that a reminder falls due two days later.
const DAY = `frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16\npress 320 850
frames 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850
frames 16\npress 320 750\nframes 16`;

for (const permitted of [false, true]) {
  test(`a due reminder is shown at the next open (${permitted ? 'as a notification' : 'on the page'})`, async () => {
    const server = await h.serve();
    const dir = h.profile();
    let browser = await h.launch(dir);
    try {
      if (permitted) await browser.defaultBrowserContext().overridePermissions(server.url, ['notifications']);
      let page = await h.openApp(browser, server.url, { startMs: START_MS });
      await runOnPage(page, DAY);
      assert.match(await h.read(page, 'draw'), /You're done for today!/);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
      // The reminder is kept beside the save file, in IndexedDB.
      await page.waitForFunction(() => new Promise((resolve) => {
        const open = indexedDB.open('corevia');
        open.onsuccess = () => {
          const get = open.result.transaction('files').objectStore('files').get('/data/reminders.txt');
          get.onsuccess = () => resolve(get.result !== undefined);
          get.onerror = () => resolve(false);
        };
        open.onerror = () => resolve(false);
      }), { timeout: 10000, polling: 100 });
      await browser.close();

      browser = await h.launch(dir);
      if (permitted) await browser.defaultBrowserContext().overridePermissions(server.url, ['notifications']);
      page = await h.openApp(browser, server.url, { startMs: START_MS + 2 * 86400e3 + 3600e3, setup: SHOWN });
      if (permitted) {
        await page.waitForFunction(() => window.__coreviaShown.length > 0, { timeout: 10000, polling: 100 });
        const shown = await page.evaluate(() => window.__coreviaShown[0]);
        assert.deepEqual([shown.title, shown.tag], ['Time to Workout!', 'daily_reward']);
        assert.ok(shown.body.length > 0);
        assert.equal(await page.$eval('#notice', (e) => e.hidden), true);
      } else {
        await page.waitForSelector('#notice:not([hidden])', { timeout: 10000 });
        assert.match(await page.$eval('#notice', (e) => e.textContent), /^Time to Workout!/);
      }
      // Shown once: the next open has none.
      await browser.close();
      browser = await h.launch(dir);
      page = await h.openApp(browser, server.url, { startMs: START_MS + 2 * 86400e3 + 7200e3 });
      await new Promise((r) => setTimeout(r, 500));
      assert.equal(await page.$eval('#notice', (e) => e.hidden), true);
    } finally {
      await browser.close();
      server.close();
    }
  });
}

// Counts the page's canvas calls (test side).
const CANVAS_CALLS = `(() => {
  const count = { n: 0 };
  Object.defineProperty(globalThis, '__coreviaCanvasCalls', { value: count });
  for (const name of ['fillRect', 'fillText', 'drawImage', 'fill'])  {
    const call = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) { count.n++; return call.apply(this, args); };
  }
})();`;

test('a still screen draws nothing', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: CANVAS_CALLS });
    await runOnPage(page, 'frames 16\npress 320 850\nframes 16');
    assert.match(await h.read(page, 'screens'), /^screens setting:/);
    // Its pictures in (a picture that comes in is drawn, once).
    await page.waitForNetworkIdle({ idleTime: 300 });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const before = await page.evaluate(() => window.__coreviaCanvasCalls.n);
    await runOnPage(page, 'frames 150');
    assert.equal(await page.evaluate(() => window.__coreviaCanvasCalls.n), before);
  } finally {
    await browser.close();
    server.close();
  }
});
