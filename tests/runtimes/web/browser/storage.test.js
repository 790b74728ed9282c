// The save file on the phone: kept across reloads and a browser killed and
// started again; a browser killed in the middle of a save leaves the old
// file or the new one; a save the browser refuses is said so on the
// day-done screen and made good once the browser takes writes again.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { runOnPage } = require('./script');

const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);

// Fitness test, then the first set done: two saves.
const FIRST_SAVES = `
frames 16
press 320 550
answer ok 21
frames 16
press 320 750
frames 16
press 320 850
save
`;

// What the page's IndexedDB holds for the save file (read by the test, beside the app).
function stored(page) {
  return h.evaluate(page, () => new Promise((resolve, reject) => {
    const open = indexedDB.open('corevia');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readonly');
      const get = tx.objectStore('files').get('/data/savedata.ini');
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result) : null);
      get.onerror = () => reject(get.error);
    };
  }));
}

async function waitStored(page, bytes) {
  for (let i = 0; i < 100; ++i) {
    if (await stored(page) === bytes) return;
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.fail('the save never reached IndexedDB');
}

const fileOf = (save) => save.replace(/^--- savedata.ini\n/, '').replace(/---\n$/, '');

test('the records survive a reload and a killed browser', async () => {
  const server = await h.serve();
  const dir = h.profile();
  let browser = await h.launch(dir);
  try {
    let page = await h.openApp(browser, server.url, { startMs: START_MS });
    const saved = await runOnPage(page, FIRST_SAVES);
    assert.match(saved, /Total=/);
    await waitStored(page, fileOf(saved));

    await page.reload({ waitUntil: 'load' });
    await h.waitFor(page, () => window.corevia !== undefined);
    assert.equal(await h.read(page, 'save'), saved);

    browser.process().kill('SIGKILL');
    await new Promise((r) => browser.process().once('exit', r));
    browser = await h.launch(dir);
    page = await h.openApp(browser, server.url, { startMs: START_MS + 3600e3 });
    assert.equal(await h.read(page, 'save'), saved);
    // And the app reads it: the records page shows the set.
    await runOnPage(page, 'frames 16\npress 320 790\nframes 16');
    const total = saved.match(/Total=(\d+)/)[1];
    assert.match(await h.read(page, 'draw'), new RegExp('"Total Number of Sit Ups Done"\n.*"' + total + '"'));
  } finally {
    await browser.close().catch(() => {});
    server.close();
  }
});

test('a browser killed during a save leaves the old file or the new', async () => {
  const server = await h.serve();
  const dir = h.profile();
  let browser = await h.launch(dir);
  const outcomes = { old: 0, new: 0 };
  try {
    let page = await h.openApp(browser, server.url, { startMs: START_MS });
    let old = fileOf(await runOnPage(page, FIRST_SAVES));
    await waitStored(page, old);
    await runOnPage(page, 'frames 16\npress 320 850');  // from the rest to set 2
    // Each round: a tap on a set's done (a save), the browser killed a few
    // ms after the frame that takes it is due: before the save, during its
    // transaction or after it.
    for (const delay of [0, 4, 8, 12, 16, 20, 25, 30, 40, 60]) {
      await runOnPage(page, 'frames 16');
      const at = await h.canvasPoint(page, 320, 850);
      await h.touch(page, at, { hold: 0 });
      await h.clock(page, h.FRAME_MS + 0.01);
      await new Promise((r) => setTimeout(r, delay));
      browser.process().kill('SIGKILL');
      await new Promise((r) => browser.process().once('exit', r));

      browser = await h.launch(dir);
      page = await h.openApp(browser, server.url, { startMs: START_MS });
      const after = fileOf(await h.read(page, 'save'));
      // The new file is the old one with a larger Total, every other byte kept.
      const total = (f) => Number(f.match(/^Total=(\d+)$/m)[1]);
      const isNew = after !== old && after.replace(/^Total=\d+$/m, '') === old.replace(/^Total=\d+$/m, '') &&
        total(after) > total(old);
      assert.ok(after === old || isNew, `after a kill ${delay} ms on: ${after}`);
      outcomes[after === old ? 'old' : 'new']++;
      old = after;
      // To set 1 for the next round.
      await runOnPage(page, 'frames 16\npress 320 550\nframes 16\npress 320 750');
    }
    console.log(`kills during a save: ${outcomes.old} left the old file, ${outcomes.new} the new one`);
  } finally {
    await browser.close().catch(() => {});
    server.close();
  }
});

// Makes the page's IndexedDB writes fail as a full quota does, while the
// test says so (test side; the page knows nothing of it).
const REFUSALS = `(() => {
  let refuse = false;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    const request = put.apply(this, args);
    if (refuse) this.transaction.abort();
    return request;
  };
  Object.defineProperty(globalThis, '__coreviaRefuse', { value: (on) => { refuse = on; } });
})();`;

test('a save the browser refuses is said so, kept and made good later', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const app = await h.openApp(browser, server.url, { startMs: START_MS, setup: REFUSALS });
    const before = await runOnPage(app, FIRST_SAVES);
    await waitStored(app, fileOf(before));
    await h.evaluate(app, () => window.__coreviaRefuse(true));
    // Sets 2 and 3 (with their rests skipped), the feedback, the answer.
    await runOnPage(app, `frames 16\npress 320 850\nframes 16\npress 320 850\nframes 16
press 320 850\nframes 16\npress 320 850\nframes 16\npress 320 750\nframes 16`);
    assert.match(await h.read(app, 'draw'), /storage refused it/);
    assert.equal(await stored(app), fileOf(before));

    await h.evaluate(app, () => window.__coreviaRefuse(false));
    // The store tries again on its own: the record pages read the file every
    // frame, and a read retries a kept save every few seconds.
    await runOnPage(app, 'press 320 850\nframes 200');
    const now = fileOf(await h.read(app, 'save'));
    await waitStored(app, now);
    assert.match(now, /Day=1/);
    assert.match(now, /\[Dailytotal\]\n0=/);
  } finally {
    await browser.close();
    server.close();
  }
});
