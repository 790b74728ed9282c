// The save file on the phone: kept across reloads and a browser killed and
// started again; a browser killed in the middle of a save leaves the old
// file or the new one; a save the browser refuses is said so on the
// day-done screen and made good once the browser takes writes again.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { runOnPage } = require('./script');
const { START_MS, SET_1, withBrowser, REFUSALS, stored, fileOf, until } = require('./session');

// Fitness test, then the first set done: two saves.
const FIRST_SAVES = SET_1 + '\nsave';

const waitStored = (page, bytes) =>
  until('the save in IndexedDB', async () => await stored(page) === bytes, 4000);

test('the records survive a reload and a killed browser', () => withBrowser(async (s) => {
  let page = await h.openApp(s.browser, s.server.url, { startMs: START_MS });
  const saved = await runOnPage(page, FIRST_SAVES);
  assert.match(saved, /Total=/);
  await waitStored(page, fileOf(saved));

  await page.reload({ waitUntil: 'load' });
  await h.waitFor(page, () => window.corevia !== undefined);
  assert.equal(await h.read(page, 'save'), saved);

  await s.restart();
  page = await h.openApp(s.browser, s.server.url, { startMs: START_MS + 3600e3 });
  assert.equal(await h.read(page, 'save'), saved);
  // And the app reads it: the records page shows the set.
  await runOnPage(page, 'frames 16\npress 320 790\nframes 16');
  const total = saved.match(/Total=(\d+)/)[1];
  assert.match(await h.read(page, 'draw'), new RegExp('"Total Number of Sit Ups Done"\n.*"' + total + '"'));
}));

test('a browser killed during a save leaves the old file or the new', () => withBrowser(async (s) => {
  const outcomes = { old: 0, new: 0 };
  let page = await h.openApp(s.browser, s.server.url, { startMs: START_MS });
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
    await s.restart();
    page = await h.openApp(s.browser, s.server.url, { startMs: START_MS });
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
}));

test('a save the browser refuses is said so, kept and made good later', () => withBrowser(async ({ server, browser }) => {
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
}));
