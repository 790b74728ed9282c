// What the browser tests share beyond the harness: a served build and a
// fresh browser around a test, the first set of a day, and the save files
// as the page's IndexedDB holds them (read beside the app, with no user
// gesture), with IndexedDB writes refused while a test says so.
'use strict';

const assert = require('node:assert/strict');
const h = require('./harness');

const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);
// The fitness test and set 1.
const SET_1 = 'frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16\npress 320 850';

// The build served (`dist`, else the built page) and a browser on a fresh
// profile (`dir`, else a new one), given to fn as { server, browser, dir,
// restart }; `restart()` kills the browser as a crash does and starts it
// again on the same profile. Both are closed after fn, whatever it did.
async function withBrowser(fn, { dist, dir = h.profile() } = {}) {
  const server = await h.serve(dist);
  const s = { server, dir, browser: await h.launch(dir) };
  s.restart = async () => {
    const gone = new Promise((r) => s.browser.process().once('exit', r));
    s.browser.process().kill('SIGKILL');
    await gone;
    s.browser = await h.launch(dir);
    return s.browser;
  };
  let passed = false;
  try {
    const value = await fn(s);
    passed = true;
    return value;
  } finally {
    // A failure to close is the test's only when the test itself passed.
    const closed = s.browser.close();
    if (passed) await closed; else await closed.catch(() => {});
    server.close();
  }
}

// Makes the page's IndexedDB writes fail as a full quota does, while
// window.__coreviaRefuse(true) says so (test side; the page knows nothing
// of it).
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

// Every file in the page's IndexedDB, as text ({} before the store exists).
const storedFiles = (page) => h.evaluate(page, `new Promise((resolve, reject) => {
  const open = indexedDB.open('corevia');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result, files = {};
    if (!db.objectStoreNames.contains('files')) { db.close(); resolve(files); return; }
    const tx = db.transaction('files', 'readonly');
    const c = tx.objectStore('files').openCursor();
    c.onsuccess = () => {
      if (!c.result) return;
      files[c.result.key] = new TextDecoder().decode(c.result.value);
      c.result.continue();
    };
    tx.oncomplete = () => { db.close(); resolve(files); };
    tx.onerror = () => reject(tx.error);
  };
})`);

// The save file as IndexedDB holds it (null: none).
const stored = async (page) => (await storedFiles(page))['/data/savedata.ini'] ?? null;

// The save file out of window.corevia.save()'s answer; the one the app holds.
const fileOf = (save) => save.replace(/^--- savedata.ini\n/, '').replace(/---\n$/, '');
const memory = async (page) => fileOf(await h.read(page, 'save'));

// Waits until check() gives something truthy; that.
async function until(what, check, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) assert.fail('never: ' + what);
    await h.sleep(50);
  }
}

module.exports = { START_MS, SET_1, withBrowser, REFUSALS, storedFiles, stored, fileOf, memory, until };
