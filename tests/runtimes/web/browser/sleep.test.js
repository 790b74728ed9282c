// A still page sleeps, on the real clock: no animation frame and no app
// frame while nothing can change, and a finger's tap wakes it by itself
// (nothing else calls into the page between the tap and the screen it
// opens). The touch is held as a finger holds it; state is read without a
// user gesture.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function evaluate(cdp, expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false });
  return r.result.value;
}

async function fingerTap(page, cdp, x, y) {
  const p = await h.canvasPoint(page, x, y);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
  await sleep(120);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function screenBecomes(cdp, pattern, ms) {
  const until = Date.now() + ms;
  for (;;) {
    const screens = await evaluate(cdp, 'window.corevia.screens()');
    if (pattern.test(screens)) return screens;
    if (Date.now() > until) return screens;
    await sleep(50);
  }
}

test('a still page asks for no frame and a tap wakes it', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: h.PHONE, userAgent: await browser.userAgent() });
    // Counts the page's animation-frame requests.
    await page.evaluateOnNewDocument(() => {
      const ask = window.requestAnimationFrame.bind(window);
      window.__frameRequests = 0;
      window.requestAnimationFrame = (f) => { window.__frameRequests++; return ask(f); };
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.corevia !== undefined);
    const cdp = await page.createCDPSession();
    await sleep(1000);  // the main menu's lock is open
    // The first tap and a later one: each wakes the page by itself.
    for (const [x, y, pattern] of [[320, 850, /^screens setting:/], [320, 850, /^screens start:/],
      [320, 850, /^screens setting:/]]) {
      await fingerTap(page, cdp, x, y);
      assert.match(await screenBecomes(cdp, pattern, 2000), pattern);
      await sleep(1000);  // its lock is open, its pictures in
    }
    // Settings, left alone: no frame asked for, no app frame run.
    const asked = await evaluate(cdp, 'window.__frameRequests');
    const frame = await evaluate(cdp, 'window.corevia.frame()');
    await sleep(2000);
    assert.equal(await evaluate(cdp, 'window.__frameRequests'), asked, 'animation frames asked for while still');
    assert.equal(await evaluate(cdp, 'window.corevia.frame()'), frame, 'app frames run while still');
    // The frames owed are passed when a tap wakes it.
    await fingerTap(page, cdp, 320, 850);
    assert.match(await screenBecomes(cdp, /^screens start:/, 2000), /^screens start:/);
    assert.ok(await evaluate(cdp, 'window.corevia.frame()') >= frame + 55, 'the frames owed were passed');
  } finally {
    await browser.close();
    server.close();
  }
});
