// Installable and offline: Chromium finds nothing against installing the
// app, the second visit opens with the network off, and a new build's
// service worker replaces the old build's cache; one tab at a time runs it.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');

async function controlled(page) {
  await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.ready;
    return reg.active && reg.active.state === 'activated' && navigator.serviceWorker.controller !== null;
  }, { timeout: 30000, polling: 100 });
}

async function reopen(page) {
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.corevia !== undefined, { timeout: 30000 });
}

test('no installability errors, and a reload with no network opens the app', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url);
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
    await page.waitForFunction(() => window.corevia.frame() > 16, { timeout: 30000 });
    assert.match(await h.read(page, 'draw'), /^text font_title center #000000 320 130 "Corevia"$/m);
    assert.match(await h.read(page, 'screens'), /^screens start: start_control/);
    // The fonts came from the cache too.
    assert.ok(await page.evaluate(() => document.fonts.check('700 42px "Corevia Sans"')));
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
    const first = await page.evaluate(() => caches.keys());
    assert.equal(first.length, 1);

    // The next build: deployment.ini changed, and the manifest's entry for it.
    const worker = path.join(dist, 'sw.js');
    const ini = fs.readFileSync(path.join(dist, 'deployment.ini'), 'utf8') + '\n; next build\n';
    fs.writeFileSync(path.join(dist, 'deployment.ini'), ini);
    fs.rmSync(path.join(dist, 'deployment.ini.gz'), { force: true });
    let next = fs.readFileSync(worker, 'utf8').replace(/const BUILD = '([0-9a-f]+)'/, "const BUILD = 'next$1'");
    const files = JSON.parse(next.match(/const FILES = (\[.*?\]);/)[1]);
    const entry = files.find((f) => f[0] === 'deployment.ini');
    entry[1] = Buffer.byteLength(ini);
    entry[2] = require('node:crypto').createHash('sha256').update(ini).digest('hex');
    next = next.replace(/const FILES = \[.*?\];/, 'const FILES = ' + JSON.stringify(files) + ';');
    fs.writeFileSync(worker, next);
    fs.rmSync(worker + '.gz', { force: true });

    await reopen(page);
    await page.evaluate(async () => { await (await navigator.serviceWorker.ready).update(); });
    await page.waitForFunction(async () => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0].startsWith('corevia-/-next');
    }, { timeout: 30000, polling: 100 });
    const cached = await page.evaluate(async () => (await (await caches.match('deployment.ini')).text()));
    assert.match(cached, /; next build/);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(dist, { recursive: true, force: true });
  }
});

test('a second tab of the app is told it is open already', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    await h.openApp(browser, server.url);
    const second = await browser.newPage();
    await second.goto(server.url, { waitUntil: 'load' });
    await second.waitForSelector('#failure', { timeout: 10000 });
    assert.match(await second.$eval('#failure', (e) => e.textContent), /already open in another tab/);
    assert.equal(await second.evaluate(() => window.corevia), undefined);
  } finally {
    await browser.close();
    server.close();
  }
});
