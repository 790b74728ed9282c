// Installable and offline: Chromium finds nothing against installing the
// app, the second visit opens with the network off, and a new build's
// service worker replaces the old build's cache; one window at a time runs
// it, another offers to take it over and takes it over when the first closes.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');
const { runOnPage } = require('./script');

async function controlled(page) {
  await h.waitFor(page, async () => {
    const reg = await navigator.serviceWorker.ready;
    return reg.active && reg.active.state === 'activated' && navigator.serviceWorker.controller !== null;
  }, [], { timeout: 30000, interval: 100 });
}

async function reopen(page) {
  await page.reload({ waitUntil: 'load' });
  await h.waitFor(page, () => window.corevia !== undefined);
}

test('no installability errors, and a reload with no network opens the app', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url);
    // The page links its manifest once its first frame is drawn.
    await h.waitFor(page, () => document.querySelector('link[rel="manifest"]') !== null);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);

    await controlled(page);
    // The page was loaded before its worker took it: one more visit with the
    // network, then none.
    await reopen(page);
    await page.setOfflineMode(true);
    await reopen(page);
    await h.waitFor(page, () => window.corevia.frame() > 16);
    assert.match(await h.read(page, 'draw'), /^text font_title center #000000 320 130 "Corevia"$/m);
    assert.match(await h.read(page, 'screens'), /^screens start: start_control/);
    // The fonts came from the cache too.
    assert.ok(await h.evaluate(page, () => document.fonts.check('700 42px "Corevia Sans"')));
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('a new build replaces the old cache', async () => {
  // A copy of the build served; then the copy becomes "the next build".
  const dist = fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-dist-'));
  fs.cpSync(h.DIST, dist, { recursive: true });
  const server = await h.serve(dist);
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url);
    await controlled(page);
    const first = await h.evaluate(page, () => caches.keys());
    assert.equal(first.length, 1);

    // The next build: deployment.ini changed, and the manifest's entry for it.
    const worker = path.join(dist, 'sw.js');
    const ini = fs.readFileSync(path.join(dist, 'deployment.ini'), 'utf8') + '\n; next build\n';
    fs.writeFileSync(path.join(dist, 'deployment.ini'), ini);
    for (const packed of ['.gz', '.br']) fs.rmSync(path.join(dist, 'deployment.ini' + packed), { force: true });
    let next = fs.readFileSync(worker, 'utf8').replace(/const BUILD = '([0-9a-f]+)'/, "const BUILD = 'next$1'");
    const files = JSON.parse(next.match(/const FILES = (\[.*?\]);/)[1]);
    const entry = files.find((f) => f[0] === 'deployment.ini');
    entry[1] = Buffer.byteLength(ini);
    entry[2] = require('node:crypto').createHash('sha256').update(ini).digest('hex');
    next = next.replace(/const FILES = \[.*?\];/, 'const FILES = ' + JSON.stringify(files) + ';');
    fs.writeFileSync(worker, next);
    for (const packed of ['.gz', '.br']) fs.rmSync(worker + packed, { force: true });

    await reopen(page);
    await h.evaluate(page, async () => { await (await navigator.serviceWorker.ready).update(); });
    await h.waitFor(page, async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0].startsWith('corevia-/-next');
    }, [], { timeout: 30000, interval: 100 });
    const cached = await h.evaluate(page, async () => (await (await caches.match('deployment.ini')).text()));
    assert.match(cached, /; next build/);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(dist, { recursive: true, force: true });
  }
});

test('a second window offers "Use here", takes the app over, and takes over by itself when the first closes', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);
  const elsewhere = (page) => h.evaluate(page, () => {
    const e = document.getElementById('elsewhere');
    return e && !e.hidden ? e.textContent : null;
  });
  try {
    const first = await h.openApp(browser, server.url, { startMs: START_MS });
    // A first set done: saved by the first window.
    const saved = await runOnPage(first, 'frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16\npress 320 850\nsave');
    assert.match(saved, /Total=/);

    const second = await h.newPage(browser);
    await second.evaluateOnNewDocument(h.clockScript(START_MS));
    await second.goto(server.url, { waitUntil: 'load' });
    await h.waitFor(second, () => document.getElementById('elsewhere') && !document.getElementById('elsewhere').hidden);
    assert.equal(await elsewhere(second), 'Corevia is open in another windowUse here');
    assert.equal(await h.evaluate(second, () => window.corevia), undefined);

    await h.tapElement(second, '#use-here');
    await h.waitFor(second, () => window.corevia !== undefined);
    assert.equal(await elsewhere(second), null);
    assert.equal(await h.read(second, 'save'), saved);  // the first window's writes were saved
    await h.waitFor(first, () => document.getElementById('elsewhere') && !document.getElementById('elsewhere').hidden);
    assert.equal(await elsewhere(first), 'Corevia is open in another windowUse here');
    // The first window runs no more frames.
    const stopped = await h.frame(first);
    await h.clock(first, 2000);
    await h.sleep(300);
    assert.equal(await h.frame(first), stopped);

    // The second closes: the first takes the app back by itself.
    await second.close();
    await first.bringToFront();
    await h.waitFor(first, () => window.corevia !== undefined && !document.getElementById('elsewhere'),
      [], { timeout: 15000 });
    assert.equal(await h.read(first, 'save'), saved);
  } finally {
    await browser.close();
    server.close();
  }
});
