// A still page sleeps, on the real clock: no animation frame and no app
// frame while nothing can change, and a finger's tap wakes it by itself
// (nothing else calls into the page between the tap and the screen it
// opens). The touch is held as a finger holds it; state is read without a
// user gesture.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

async function fingerTap(page, x, y) {
  await h.touch(page, await h.canvasPoint(page, x, y));
}

async function screenBecomes(page, pattern, ms) {
  const until = Date.now() + ms;
  for (;;) {
    const screens = await h.read(page, 'screens');
    if (pattern.test(screens) || Date.now() > until) return screens;
    await h.sleep(50);
  }
}

test('a still page asks for no frame and a tap wakes it', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.newPage(browser);
    // Counts the page's animation-frame requests.
    await page.evaluateOnNewDocument(() => {
      const ask = window.requestAnimationFrame.bind(window);
      window.__frameRequests = 0;
      window.requestAnimationFrame = (f) => { window.__frameRequests++; return ask(f); };
    });
    await page.goto(server.url);
    await h.waitFor(page, () => window.corevia !== undefined);
    await h.sleep(1000);  // the main menu's lock is open
    // The first tap and a later one: each wakes the page by itself.
    for (const [x, y, pattern] of [[320, 850, /^screens setting:/], [320, 850, /^screens start:/],
      [320, 850, /^screens setting:/]]) {
      await fingerTap(page, x, y);
      assert.match(await screenBecomes(page, pattern, 2000), pattern);
      await h.sleep(1000);  // its lock is open, its pictures in
    }
    // Settings, left alone: no frame asked for, no app frame run.
    const asked = await h.evaluate(page, 'window.__frameRequests');
    const frame = await h.frame(page);
    await h.sleep(2000);
    assert.equal(await h.evaluate(page, 'window.__frameRequests'), asked, 'animation frames asked for while still');
    assert.equal(await h.frame(page), frame, 'app frames run while still');
    // The frames owed are passed when a tap wakes it.
    await fingerTap(page, 320, 850);
    assert.match(await screenBecomes(page, /^screens start:/, 2000), /^screens start:/);
    assert.ok(await h.frame(page) >= frame + 55, 'the frames owed were passed');
    // Record page 1 on the page's own files, which only the app writes:
    // still too, with no look at the file each second.
    await h.sleep(1000);
    await fingerTap(page, 320, 790);
    assert.match(await screenBecomes(page, /^screens record:/, 2000), /^screens record:/);
    await h.sleep(2500);  // its lock open, its banner in
    const recordAsked = await h.evaluate(page, 'window.__frameRequests');
    const recordFrame = await h.frame(page);
    await h.sleep(2500);
    assert.equal(await h.evaluate(page, 'window.__frameRequests'), recordAsked, 'animation frames asked for on the record page');
    assert.equal(await h.frame(page), recordFrame, 'app frames run on the record page');
  } finally {
    await browser.close();
    server.close();
  }
});
