// What the page says was stored is in IndexedDB: a refusal that begins at
// the day's last save, the site's data cleared just before it or after set
// 1, the database deleted by another tab; the writes that wait are made
// good on a timer with nobody pressing anything; and a browser that refuses
// storage at launch says so beside the app.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');
const { runOnPage } = require('./script');
const { START_MS, SET_1, withBrowser, REFUSALS, stored, memory, until } = require('./session');

const STORED = 'Your feedback has been stored';
const REFUSED = 'storage refused it';

// Sets 2 and 3 with their rests skipped: the feedback screen.
const TO_FEEDBACK = 'frames 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16';

const draw = (page) => h.read(page, 'draw');
const progress = (file) => (file && file.match(/^Progress=(\d+)$/m) || [])[1];

// Runs the day-done screen frame by frame: whenever it says the feedback
// was stored, IndexedDB holds the file the app holds. Gives what it said last.
async function watchDayDone(page, frames) {
  let said = '';
  for (let i = 0; i < frames; ++i) {
    await h.advance(page, 1);
    const text = await draw(page);
    if (text.includes(STORED)) {
      const [disk, mem] = [await stored(page), await memory(page)];
      assert.equal(disk, mem, `frame ${i}: "${STORED}" while IndexedDB holds another file`);
      said = 'stored';
    } else if (text.includes(REFUSED)) {
      said = 'refused';
    }
  }
  return said;
}

async function reload(page) {
  await page.reload({ waitUntil: 'load' });
  await h.waitFor(page, () => window.corevia !== undefined);
}

test('a refusal that begins at the last save of the day: said so, kept, made good by a timer', () => withBrowser(async ({ server, browser }) => {
  const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: REFUSALS });
  await runOnPage(page, SET_1 + '\n' + TO_FEEDBACK);
  const before = await until('the day before the feedback stored', async () => {
    const d = await stored(page);
    return d === await memory(page) && d;
  });
  await h.evaluate(page, 'window.__coreviaRefuse(true)');
  await h.tap(page, 320, 850);  // the feedback: too easy
  assert.equal(await watchDayDone(page, 30), 'refused');
  assert.notEqual(progress(await memory(page)), progress(before), 'the feedback moved Progress');
  assert.equal(await stored(page), before);

  // The browser takes writes again; nobody presses anything and no frame
  // runs: the page's timer sends the day once more.
  await h.evaluate(page, 'window.__coreviaRefuse(false)');
  await until('the feedback stored by the timer', async () => await stored(page) === await memory(page));
  assert.equal(await watchDayDone(page, 2), 'stored');
  const after = await memory(page);
  await reload(page);
  assert.equal(await memory(page), after);
}));

test('a refusal the page never gets past: a reload shows what the screen said', () => withBrowser(async ({ server, browser }) => {
  const page = await h.openApp(browser, server.url, { startMs: START_MS, setup: REFUSALS });
  await runOnPage(page, SET_1 + '\n' + TO_FEEDBACK);
  const before = await until('the day stored', async () => {
    const d = await stored(page);
    return d === await memory(page) && d;
  });
  await h.evaluate(page, 'window.__coreviaRefuse(true)');
  await h.tap(page, 320, 850);
  assert.equal(await watchDayDone(page, 30), 'refused');
  await reload(page);  // the refusal holds through the page's last try
  assert.equal(await memory(page), before);
}));

async function clearSiteData(page, url) {
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'all' });
  await cdp.detach();
}

test('site data cleared just before the last save, or after set 1: the day is written again', () => withBrowser(async ({ server, browser }) => {
  // Just before the feedback press.
  let page = await h.openApp(browser, server.url, { startMs: START_MS });
  await runOnPage(page, SET_1 + '\n' + TO_FEEDBACK);
  await clearSiteData(page, server.url);
  await h.tap(page, 320, 850);
  assert.equal(await watchDayDone(page, 30), 'stored');
  const day = await memory(page);
  assert.match(day, /Day=1/);
  await until('the whole day in IndexedDB again', async () => await stored(page) === day);
  await reload(page);
  assert.equal(await memory(page), day);
  await page.close();

  // After set 1, on a new profile's worth of records: cleared, then the day goes on.
  page = await h.openApp(browser, server.url, { startMs: START_MS + 86400e3 });
  await clearSiteData(page, server.url);
  await reload(page);
  await runOnPage(page, SET_1);
  await clearSiteData(page, server.url);
  await runOnPage(page, TO_FEEDBACK);
  await h.tap(page, 320, 850);
  assert.equal(await watchDayDone(page, 30), 'stored');
  const whole = await memory(page);
  await until('the day in IndexedDB', async () => await stored(page) === whole);
  await reload(page);
  assert.equal(await memory(page), whole);
  assert.match(whole, /\[Dailytotal\]\n0=/);
}));

test('another tab deletes the database: not blocked, and the records are written again', () => withBrowser(async ({ server, browser }) => {
  const page = await h.openApp(browser, server.url, { startMs: START_MS });
  await runOnPage(page, SET_1);
  const kept = await memory(page);
  await until('set 1 stored', async () => await stored(page) === kept);
  const other = await h.newPage(browser);
  await other.goto(server.url + 'assets.json');
  const outcome = await h.evaluate(other, `new Promise((resolve) => {
    const del = indexedDB.deleteDatabase('corevia');
    del.onblocked = () => resolve('blocked');
    del.onsuccess = () => resolve('deleted');
    del.onerror = () => resolve('error');
  })`);
  assert.equal(outcome, 'deleted');
  await page.bringToFront();
  await until('set 1 in the new database', async () => await stored(page) === kept);
  await runOnPage(page, TO_FEEDBACK);
  await h.tap(page, 320, 850);
  assert.equal(await watchDayDone(page, 30), 'stored');
  const day = await memory(page);
  await until('the day stored', async () => await stored(page) === day);
  await reload(page);
  assert.equal(await memory(page), day);
}));

test('a browser that blocks site data says so at launch, beside the app', () => {
  const dir = h.profile();
  // The user's setting "Don't allow sites to save data on your device".
  fs.mkdirSync(path.join(dir, 'Default'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'Default', 'Preferences'),
    JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
  return withBrowser(async ({ server, browser }) => {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    const notice = await h.evaluate(page, `(() => {
      const n = document.getElementById('storage-refused');
      if (!n) return null;
      const r = n.getBoundingClientRect();
      return { text: n.textContent, inCanvas: document.getElementById('screen').contains(n), h: r.height };
    })()`);
    assert.ok(notice, 'no notice');
    assert.match(notice.text, /This browser will not keep your records/);
    assert.equal(notice.inCanvas, false);
    assert.ok(notice.h > 0);
    await page.screenshot({ path: path.join(require('node:os').tmpdir(), 'corevia-storage-refused.png') });
  }, { dir });
});
