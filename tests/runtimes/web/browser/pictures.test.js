// Pictures come in as a screen first draws them: the screen is put on the
// canvas once they are in, never without them, and a picture that does not
// come holds it a second at most. The page's requests go to the network
// here (no service worker), the settings screen's pictures held back.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const SETTINGS = ['reset_everthing.svg', 'main_menu.svg', 'easy-0.svg', 'normal-1.svg', 'hard-1.svg', '1-0.svg', '8-1.svg'];

// The page with the pictures in `slow` answered after `delay` ms.
async function openSlow(browser, url, slow, delay) {
  const page = await h.newPage(browser);
  await page.setBypassServiceWorker(true);
  await page.evaluateOnNewDocument(h.notePaints);
  const asked = new Map();
  page.cdp.on('Fetch.requestPaused', ({ requestId, request }) => {
    const file = request.url.replace(/^.*\//, '');
    asked.set(file, performance.now());
    const go = () => page.cdp.send('Fetch.continueRequest', { requestId }).catch(() => {});
    if (!slow.includes(file)) go();
    else setTimeout(go, delay);
  });
  await page.cdp.send('Fetch.enable', { patterns: [{ urlPattern: '*/images/*', requestStage: 'Request' }] });
  await page.goto(url);
  await h.waitFor(page, () => window.corevia !== undefined && performance.getEntriesByName('corevia-first-frame').length > 0);
  await h.sleep(1000);
  return { page, asked };
}

// The settings screen's paints, their pictures by file name.
const settingsPaints = (page) => h.evaluate(page, () => window.__paints.filter((p) => p.texts.includes('Adjust Level'))
  .map((p) => ({ ...p, images: p.images.map((src) => src.replace(/^.*\//, '')) })));

test('a screen whose pictures are still coming is put on the canvas once they are in, with them all', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const { page, asked } = await openSlow(browser, server.url, SETTINGS, 400);
    // None of the settings screen's pictures is asked for before it is drawn.
    for (const f of SETTINGS) assert.ok(!asked.has(f), `${f} asked for on the main menu`);
    const before = await h.evaluate(page, () => window.__paints.length);
    await h.touch(page, await h.canvasPoint(page, 320, 850));
    await h.waitFor(page, () => /setting_control/.test(window.corevia.screens()));
    // The app is on the settings screen at once; the canvas follows with its pictures.
    const shown = await h.waitFor(page, () => window.__paints.some((p) => p.texts.includes('Adjust Level')) &&
      window.__paints.length, [], { timeout: 5000 });
    assert.ok(shown > before);
    for (const f of SETTINGS) assert.ok(asked.has(f), `${f} not asked for`);
    const paints = await settingsPaints(page);
    for (const f of SETTINGS) assert.ok(paints[0].images.includes(f), `${f} missing from the first paint of settings: ${paints[0].images}`);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('a picture that does not come holds its screen a second at most; it is drawn without it and again once it is in', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const { page } = await openSlow(browser, server.url, ['reset_everthing.svg'], 4000);
    await h.touch(page, await h.canvasPoint(page, 320, 850));
    const t0 = await h.evaluate(page, () => performance.now());
    await h.waitFor(page, () => window.__paints.some((p) => p.texts.includes('Adjust Level')), [], { timeout: 5000 });
    const paints = await settingsPaints(page);
    const held = paints[0].at - t0;
    assert.ok(held < 2500, `held ${held} ms`);
    assert.ok(!paints[0].images.includes('reset_everthing.svg'));
    assert.ok(paints[0].images.includes('main_menu.svg'));
    // In later: drawn then.
    await h.waitFor(page, () => window.__paints.some((p) => p.images.some((src) => src.endsWith('/reset_everthing.svg'))), [], { timeout: 10000 });
    assert.match(await h.read(page, 'screens'), /setting_control/);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('a tap while a screen is held for its pictures is dropped: the canvas still shows the screen before it', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const { page } = await openSlow(browser, server.url, SETTINGS, 4000);
    await h.touch(page, await h.canvasPoint(page, 320, 850));
    await h.waitFor(page, () => /setting_control/.test(window.corevia.screens()));
    // Once the settings screen takes presses (its lock is open after half a
    // second) but before it reaches the canvas (a second), a tap on the menu's Settings button lies on
    // its Main Menu button.
    await h.sleep(700);
    assert.equal((await settingsPaints(page)).length, 0, 'the settings screen was on the canvas before the test could tap');
    assert.equal(await h.evaluate(page, () => window.corevia.held()), true);
    // A finger on what it sees (the harness's touch would wait for the canvas).
    const p = await h.canvasPoint(page, 320, 850);
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
    await h.sleep(h.HOLD_MS);
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await h.waitFor(page, () => window.__paints.some((p) => p.texts.includes('Adjust Level')), [], { timeout: 5000 });
    assert.match(await h.read(page, 'screens'), /setting_control/);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});
