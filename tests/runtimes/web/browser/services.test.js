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

// A held tap whose frame asks for a tab: the tab comes when the finger
// lifts; the app's page, hidden behind it, is brought back.
async function tapOpening(browser, page, prefix, x, y, hold) {
  const opened = browser.waitForTarget((t) => t.url().startsWith(prefix), { timeout: 10000 });
  await h.tap(page, x, y, { hold });
  const tab = await opened;
  await page.bringToFront();
  await h.waitFor(page, () => document.visibilityState === 'visible');
  return tab;
}

// Whether the page in a tab could reach back to the app (window.opener).
async function reachesOpener(page, target) {
  const { targetInfos } = await page.cdp.send('Target.getTargets');
  const info = targetInfos.find((t) => t.targetId === target._targetId);
  return info ? info.canAccessOpener : undefined;
}

const ADDRESSES = [
  [320, 610, 'https://example.com/store/pushup-coach'],
  [320, 670, 'https://example.com/store/squat-coach'],
  [320, 730, 'https://example.com/videos'],
  [135, 860, 'https://example.com/store/developer/corevia-team'],
  [515, 860, 'https://example.com/social/corevia'],
];
const FEED = 'https://www.facebook.com/dialog/feed?app_id=example-social-app-id';

for (const hold of [120, 400]) {
  test(`every maker address and the feed post open a tab, without an opener (a finger held ${hold} ms)`, async () => {
    const server = await h.serve();
    const browser = await h.launch(h.profile());
    try {
      const page = await h.openApp(browser, server.url, { startMs: START_MS });
      await runOnPage(page, 'frames 16');
      for (const [x, y, address] of ADDRESSES) {
        const tab = await tapOpening(browser, page, address, x, y, hold);
        assert.equal(await reachesOpener(page, tab), false);
        await (await tab.page()).close();
        await runOnPage(page, 'frames 2');
      }
      // The records' share: Chromium on Linux has no navigator.share.
      assert.equal(await h.evaluate(page, () => typeof navigator.share), 'undefined');
      await runOnPage(page, 'frames 16\npress 320 790\nframes 16');
      const feed = await tapOpening(browser, page, FEED, 320, 750, hold);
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
}

test('an address asked for by a touch the system took back is offered as a link to tap', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    await runOnPage(page, 'frames 16');
    const p = await h.canvasPoint(page, 320, 610);
    await h.shown(page);
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
    await h.advance(page, 1);
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
    await h.visible(page, '#link-notice');
    assert.match(await h.evaluate(page, () => document.getElementById('link-notice').textContent),
      /^Tap to open: example\.com\/store\/pushup-coach$/);
    const opened = browser.waitForTarget((t) => t.url() === 'https://example.com/store/pushup-coach', { timeout: 10000 });
    await h.tapElement(page, '#link-notice a');
    await opened;
  } finally {
    await browser.close();
    server.close();
  }
});

// A stand-in Web Share API that, as a phone's, refuses a call made without
// a user activation; `refuseAll` refuses every call (test side).
const shareStandIn = (refuseAll) => `(() => {
  const calls = [];
  Object.defineProperty(globalThis, '__coreviaShares', { value: calls });
  navigator.share = (data) => {
    const active = navigator.userActivation.isActive;
    calls.push({ active, title: data.title, text: data.text, url: data.url });
    if (!active || ${refuseAll}) return Promise.reject(new DOMException('refused', 'NotAllowedError'));
    return Promise.resolve();
  };
  navigator.canShare = () => true;
})();`;

for (const hold of [120, 400]) {
  test(`the share sheet is called with a user activation (a finger held ${hold} ms)`, async () => {
    const server = await h.serve();
    const browser = await h.launch(h.profile());
    try {
      const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: shareStandIn(false) });
      await runOnPage(page, 'frames 16\npress 320 790\nframes 16');
      await h.tap(page, 320, 750, { hold });
      const calls = await h.waitFor(page, () => window.__coreviaShares.length && window.__coreviaShares);
      assert.equal(calls.length, 1);
      assert.equal(calls[0].active, true);
      assert.match(calls[0].text, /^I have done a total of 0 sit ups/);
      await h.sleep(300);
      assert.equal((await browser.pages()).length, 2);  // no fallback tab (the blank first page and the app)
    } finally {
      await browser.close();
      server.close();
    }
  });
}

test('a share the browser refuses opens the feed dialog instead', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: shareStandIn(true) });
    await runOnPage(page, 'frames 16\npress 320 790\nframes 16');
    const feed = await tapOpening(browser, page, FEED, 320, 750);
    assert.equal(await reachesOpener(page, feed), false);
    assert.equal((await h.evaluate(page, () => window.__coreviaShares)).length, 1);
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
    await h.waitFor(page, () => window.__coreviaWakeAsks.length >= 1);
    assert.deepEqual(await h.evaluate(page, () => window.__coreviaWakeAsks), ['screen']);
    // Another tab in front hides the page and the browser lets go of its
    // lock; back in front, the page takes it again.
    const other = await h.newPage(browser);
    await other.bringToFront();
    await h.waitFor(page, () => document.visibilityState === 'hidden', [], { timeout: 5000 });
    await page.bringToFront();
    await h.waitFor(page, () => window.__coreviaWakeAsks.length >= 2, [], { timeout: 5000 });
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
      await h.waitFor(page, () => navigator.serviceWorker.controller !== null, [], { timeout: 20000 });
      // The reminder is kept beside the save file, in IndexedDB.
      await h.waitFor(page, () => new Promise((resolve) => {
        const open = indexedDB.open('corevia');
        open.onsuccess = () => {
          const get = open.result.transaction('files').objectStore('files').get('/data/reminders.txt');
          get.onsuccess = () => resolve(get.result !== undefined);
          get.onerror = () => resolve(false);
        };
        open.onerror = () => resolve(false);
      }), [], { timeout: 10000, interval: 100 });
      await browser.close();

      browser = await h.launch(dir);
      if (permitted) await browser.defaultBrowserContext().overridePermissions(server.url, ['notifications']);
      page = await h.openApp(browser, server.url, { startMs: START_MS + 2 * 86400e3 + 3600e3, setup: SHOWN });
      if (permitted) {
        await h.waitFor(page, () => window.__coreviaShown.length > 0, [], { timeout: 10000, interval: 100 });
        const shown = await h.evaluate(page, () => window.__coreviaShown[0]);
        assert.deepEqual([shown.title, shown.tag], ['Time to Workout!', 'daily_reward']);
        assert.ok(shown.body.length > 0);
        assert.equal(await h.evaluate(page, () => document.getElementById('notice').hidden), true);
      } else {
        await h.visible(page, '#notice');
        assert.match(await h.evaluate(page, () => document.getElementById('notice').textContent), /^Time to Workout!/);
      }
      // Shown once: the next open has none.
      await browser.close();
      browser = await h.launch(dir);
      page = await h.openApp(browser, server.url, { startMs: START_MS + 2 * 86400e3 + 7200e3 });
      await new Promise((r) => setTimeout(r, 500));
      assert.equal(await h.evaluate(page, () => document.getElementById('notice').hidden), true);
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
    await h.evaluate(page, () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const before = await h.evaluate(page, () => window.__coreviaCanvasCalls.n);
    await runOnPage(page, 'frames 150');
    assert.equal(await h.evaluate(page, () => window.__coreviaCanvasCalls.n), before);
  } finally {
    await browser.close();
    server.close();
  }
});
