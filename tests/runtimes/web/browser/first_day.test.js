// A whole first training day by taps on a phone: the fitness test through
// the number dialog, three sets, two rests at their length, the feedback,
// the day done and the records. Every draw, state, save and screens along
// the way equals corevia-play's for the same presses at the same frames.
// And a rest that runs on while the page is hidden ends on time when the
// page is back.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { runOnPage, inspections } = require('./script');

const START = '2026-03-05 18:30:00';
const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);

// The rests are 60 s each (stage 1): 1800 frames of the test clock; the
// script looks just before and at their end. The records scene asks for the
// sponsor interstitial; the page's house creative is in at once, as
// corevia-play's after "ad ready".
const DAY = `
frames 16
draw
press 320 550
screens
answer ok 21
frames 16
draw
state
press 320 750
frames 16
draw
press 320 850
draw
frames 1799
screens
frames 1
screens
frames 16
draw
press 320 850
frames 1799
screens
frames 1
screens
frames 16
press 320 850
frames 16
draw
state
save
press 320 750
frames 16
draw
screens
press 320 850
ad ready
frames 16
draw
screens
save
`;

test('a first day by taps writes what corevia-play writes', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    const seen = [];
    const web = await runOnPage(page, DAY, (line, out) => { if (line === 'screens') seen.push(out.trim()); });
    const play = inspections(h.play(DAY, { now: START }));
    assert.equal(web, play);

    // Each rest still shows one frame before its minute is up, and not at it.
    assert.deepEqual(seen.slice(1, 5), ['screens training: rest_control', 'screens training: set_control',
      'screens training: rest_control', 'screens training: set_control']);
    assert.match(web, /\[save1\][^]*Total=/);
    assert.match(seen.at(-1), /^screens record: record_control/);
    // Every text drawn is in the fonts' subset (printable ASCII).
    for (const m of web.matchAll(/^text \S+ \S+ \S+ \S+ \S+ (".*")$/gm))
      assert.match(JSON.parse(m[1]), /^[\x20-\x7e\r\n]*$/);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('a rest keeps wall-clock time while another tab hides the page', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    await runOnPage(page, 'frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16\npress 320 850');
    assert.match(await h.read(page, 'screens'), /rest_control/);
    const at = await h.frame(page);
    const other = await h.newPage(browser);
    await other.bringToFront();
    await h.waitFor(page, () => document.visibilityState === 'hidden');
    // 61 s pass on the clock while no animation frame reaches the page.
    await h.clock(page, 61000 + 0.01);
    await new Promise((r) => setTimeout(r, 300));
    assert.ok(await h.frame(page) < at + 1800, 'frames ran while hidden');
    await page.bringToFront();
    await h.waitFor(page, (t) => window.corevia.frame() >= t, [at + 61 * 30]);
    assert.equal(await h.frame(page), at + 61 * 30);
    assert.match(await h.read(page, 'screens'), /^screens training: set_control/);
  } finally {
    await browser.close();
    server.close();
  }
});
