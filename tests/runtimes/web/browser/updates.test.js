// Builds and their service worker: a build whose files are not all as its
// manifest says (half a wasm, a portal's HTML page) never replaces the one
// running, which keeps working offline; a good build waits, takes over at
// the next open and never in the middle of a training day; two deployments
// on one origin keep their own caches and records.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');
const { runOnPage } = require('./script');

const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);

async function quietly(page, expression) {
  const cdp = page.cdp || (page.cdp = await page.createCDPSession());
  const r = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.text + ' ' + JSON.stringify(r.exceptionDetails.exception));
  return r.result.value;
}

function copyOfBuild(into) {
  fs.cpSync(h.DIST, into, { recursive: true });
  return into;
}

// Writes `file` as the server will send it (no compressed copy beside it).
function serveAs(dist, file, bytes) {
  fs.writeFileSync(path.join(dist, file), bytes);
  for (const packed of ['.gz', '.br']) fs.rmSync(path.join(dist, file + packed), { force: true });
}

// The next build: deployment.ini changed, its manifest entry and the
// build's name with it. Gives the new build's name.
function nextBuild(dist, name) {
  const ini = fs.readFileSync(path.join(dist, 'deployment.ini'), 'utf8') + '\n; build ' + name + '\n';
  serveAs(dist, 'deployment.ini', ini);
  let worker = fs.readFileSync(path.join(dist, 'sw.js'), 'utf8');
  const files = JSON.parse(worker.match(/const FILES = (\[.*?\]);/)[1]);
  const entry = files.find((f) => f[0] === 'deployment.ini');
  entry[1] = Buffer.byteLength(ini);
  entry[2] = crypto.createHash('sha256').update(ini).digest('hex');
  worker = worker.replace(/const FILES = \[.*?\];/, 'const FILES = ' + JSON.stringify(files) + ';')
    .replace(/const BUILD = '[^']*'/, `const BUILD = '${name}'`);
  serveAs(dist, 'sw.js', worker);
  return name;
}

const controlled = (page) => h.waitFor(page, async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  return !!(reg && reg.active && reg.active.state === 'activated' && navigator.serviceWorker.controller);
}, [], { timeout: 30000, interval: 100 });

// The build of the worker that controls the page.
const runningBuild = (page) => quietly(page, `new Promise((resolve) => {
  const c = new MessageChannel();
  c.port1.onmessage = (e) => resolve(e.data);
  navigator.serviceWorker.controller.postMessage({ type: 'build' }, [c.port2]);
})`);

// Asks for the served worker; resolves once the try is over either way
// (a build that waits, or none installing for 3 s).
const tryUpdate = (page) => quietly(page, `(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  await reg.update().catch(() => {});
  for (let i = 0; i < 300; ++i) {
    if (reg.waiting) return 'waiting';
    if (!reg.installing && i >= 30) return 'none';
    await new Promise((r) => setTimeout(r, 100));
  }
  return 'none';
})()`);

async function reopen(page) {
  await page.reload({ waitUntil: 'load' });
  await h.waitFor(page, () => window.corevia !== undefined);
}

test('half a wasm or a portal page in a new build: the old build runs on, offline too', async () => {
  const dist = copyOfBuild(fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-dist-')));
  const wasm = fs.readFileSync(path.join(dist, 'corevia.wasm'));
  const server = await h.serve(dist);
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url);
    await controlled(page);
    const first = await runningBuild(page);
    for (const [what, bytes] of [['half a wasm', wasm.subarray(0, wasm.length >> 1)],
      ['a portal page', Buffer.from('<!doctype html><title>Sign in</title><p>Sign in to the network')]]) {
      nextBuild(dist, 'bad' + what.length);
      serveAs(dist, 'corevia.wasm', bytes);
      assert.equal(await tryUpdate(page), 'none', what);
      await reopen(page);
      assert.equal(await runningBuild(page), first, what);
      const keys = await quietly(page, 'caches.keys()');
      assert.deepEqual(keys, ['corevia-/-' + first], what);
    }
    await page.setOfflineMode(true);
    await reopen(page);
    await h.waitFor(page, () => window.corevia.frame() > 16);
    assert.match(await quietly(page, 'window.corevia.draw()'), /"Corevia"/);
    assert.deepEqual(page.errors, []);
    await page.setOfflineMode(false);

    // The server fixed: the build installs and takes over on the main menu.
    serveAs(dist, 'corevia.wasm', wasm);
    const next = nextBuild(dist, 'good1');
    await tryUpdate(page);  // on the main menu it takes over at once
    await h.waitFor(page, (b) => navigator.serviceWorker.controller &&
      caches.keys().then((k) => k.length === 1 && k[0] === 'corevia-/-' + b), [next], { timeout: 30000, interval: 200 });
    await h.waitFor(page, () => window.corevia !== undefined && window.corevia.frame() > 3);
    assert.equal(await runningBuild(page), next);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(dist, { recursive: true, force: true });
  }
});

test('a new build waits through a training day and lands at the next open', async () => {
  const dist = copyOfBuild(fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-dist-')));
  const server = await h.serve(dist);
  const browser = await h.launch(h.profile());
  try {
    let page = await h.openApp(browser, server.url, { startMs: START_MS });
    await controlled(page);
    await reopen(page);  // controlled from its start
    const first = await runningBuild(page);
    await runOnPage(page, 'frames 16\npress 320 550\nanswer ok 21\nframes 16');
    assert.match(await quietly(page, 'window.corevia.screens()'), /^screens training:/);
    await quietly(page, 'window.__samePage = true');

    const next = nextBuild(dist, 'next1');
    const tried = await tryUpdate(page);
    assert.equal(tried, 'waiting');
    await new Promise((r) => setTimeout(r, 3000));
    // Still the same page, the same build, the day going on.
    assert.equal(await quietly(page, 'window.__samePage === true'), true);
    assert.equal(await runningBuild(page), first);
    assert.match(await quietly(page, 'window.corevia.screens()'), /^screens training:/);
    await runOnPage(page, 'press 320 750\nframes 16');  // the tutorial
    assert.equal(await quietly(page, 'window.__samePage === true'), true);

    // The next open: the new build.
    await page.close();
    page = await h.openApp(browser, server.url, { startMs: START_MS + 3600e3 });
    await h.waitFor(page, (b) => caches.keys().then((k) => k.length === 1 && k[0] === 'corevia-/-' + b),
      [next], { timeout: 30000, interval: 200 });
    await h.waitFor(page, () => window.corevia !== undefined && !!navigator.serviceWorker.controller);
    assert.equal(await runningBuild(page), next);
    // The placement made under the old build is in the records.
    assert.match(await quietly(page, 'window.corevia.save()'), /Firsttime=0\nProgress=113/);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(dist, { recursive: true, force: true });
  }
});

test('two deployments on one origin keep their own records, caches and lock', async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-two-'));
  copyOfBuild(path.join(root, 'a'));
  copyOfBuild(path.join(root, 'b'));
  const server = await h.serve(root);
  const browser = await h.launch(h.profile());
  try {
    const a = await h.openApp(browser, server.url + 'a/', { startMs: START_MS });
    await controlled(a);
    await runOnPage(a, 'frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16\npress 320 850');
    const recordA = await quietly(a, 'window.corevia.save()');
    assert.match(recordA, /Total=/);

    // Both open at once: each runs, each with its own record.
    const b = await h.openApp(browser, server.url + 'b/', { startMs: START_MS });
    await controlled(b);
    assert.doesNotMatch(await quietly(b, 'window.corevia.save()'), /Total=/);
    await runOnPage(b, 'frames 16\npress 320 550\nanswer ok 40\nframes 16');
    await a.bringToFront();
    await reopen(a);
    await h.waitFor(a, () => window.corevia !== undefined);
    assert.equal(await quietly(a, 'window.corevia.save()'), recordA);
    const keys = (await quietly(b, 'caches.keys()')).sort();
    assert.equal(keys.length, 2);
    assert.ok(keys[0].startsWith('corevia-/a/-') && keys[1].startsWith('corevia-/b/-'), keys.join(' '));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
});
