// A rest that ends while the page is hidden shows "Rest is over" through
// the service worker within 2 s of its wall-clock end; none when the page
// is in view or the rest was left early.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { runOnPage } = require('./script');

const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);
// The fitness test, set 1 done: the 60 s rest begins at the frame that took the press.
const TO_REST = 'frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16';
const REST_FRAMES = 60 * 30;

async function quietly(page, expression) {
  const cdp = page.cdp || (page.cdp = await page.createCDPSession());
  const r = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
  return r.result.value;
}

const shown = (page) => quietly(page, `navigator.serviceWorker.ready
  .then((reg) => reg.getNotifications({ tag: 'corevia-rest' }))
  .then((list) => list.map((n) => ({ title: n.title, tag: n.tag, vibrate: n.vibrate })))`);
const clock = (page) => quietly(page, 'window.__coreviaTestClock.now()');
const visibility = (page) => quietly(page, 'document.visibilityState');

// The app with its worker in control and notifications allowed; on the rest,
// `left` frames before its end, the clock running on from there.
async function onRest(browser, url, left) {
  await browser.defaultBrowserContext().overridePermissions(new URL(url).origin, ['notifications']);
  const page = await h.openApp(browser, url, { startMs: START_MS });
  await h.waitFor(page, () => navigator.serviceWorker.ready.then((r) => !!r.active));
  await runOnPage(page, TO_REST);
  const begun = await h.tap(page, 320, 850);  // set 1 done
  assert.match(await quietly(page, 'window.corevia.screens()'), /rest_control/);
  await h.advance(page, REST_FRAMES - left - 1);
  const endMs = START_MS + (begun + REST_FRAMES) * h.FRAME_MS;
  await quietly(page, 'window.__coreviaTestClock.run()');
  return { page, endMs };
}

async function hide(browser) {
  const other = await h.newPage(browser);
  await other.goto('about:blank');
  await other.bringToFront();
  return other;
}

test('a hidden page gets "Rest is over" within 2 s of the rest\'s end', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const { page, endMs } = await onRest(browser, server.url, 90);  // 3 s left
    await hide(browser);
    assert.equal(await visibility(page), 'hidden');
    let seen = null;
    for (let i = 0; i < 100 && !seen; ++i) {
      const list = await shown(page);
      if (list.length) seen = { list, at: await clock(page) };
      else await new Promise((r) => setTimeout(r, 100));
    }
    assert.ok(seen, 'no notification');
    assert.deepEqual(seen.list.map((n) => n.title), ['Rest is over']);
    assert.ok(seen.list[0].vibrate.length > 0);
    assert.ok(seen.at >= endMs, `shown ${endMs - seen.at} ms before the end`);
    assert.ok(seen.at <= endMs + 2000, `shown ${seen.at - endMs} ms after the end`);
    console.log(`"Rest is over" ${Math.round(seen.at - endMs)} ms after the rest's end`);
    // Back on the page: the set, and the notification gone.
    await page.bringToFront();
    await h.waitFor(page, () => /set_control/.test(window.corevia.screens()), [], { timeout: 10000 });
    await h.waitFor(page, () => navigator.serviceWorker.ready
      .then((r) => r.getNotifications({ tag: 'corevia-rest' })).then((l) => l.length === 0), [], { timeout: 10000 });
  } finally {
    await browser.close();
    server.close();
  }
});

test('none while the page is in view, and none for a rest left early', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    // In view through the end.
    const { page } = await onRest(browser, server.url, 30);
    await h.waitFor(page, () => /set_control/.test(window.corevia.screens()), [], { timeout: 10000 });
    await new Promise((r) => setTimeout(r, 1500));
    assert.deepEqual(await shown(page), []);

    // The next rest, left by Continue, then the page hidden past its end.
    await quietly(page, 'window.__coreviaTestClock.pause()');
    // The frames due by the clock as it stopped, run first.
    await quietly(page, "document.dispatchEvent(new Event('visibilitychange'))");
    await new Promise((r) => setTimeout(r, 500));
    await runOnPage(page, 'frames 16');
    await h.tap(page, 320, 850);  // set 2 done: the rest
    await h.advance(page, REST_FRAMES - 60);
    await h.tap(page, 320, 850);  // continue
    assert.match(await quietly(page, 'window.corevia.screens()'), /set_control/);
    await quietly(page, 'window.__coreviaTestClock.run()');
    await hide(browser);
    await new Promise((r) => setTimeout(r, 4000));
    assert.deepEqual(await shown(page), []);
  } finally {
    await browser.close();
    server.close();
  }
});
