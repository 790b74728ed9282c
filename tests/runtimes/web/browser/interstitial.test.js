// Keys and Back while the sponsor interstitial shows: the desktop's result
// (corevia-play's `key`): a key that means something on the screen under
// it closes the interstitial and is used up; a key that means nothing
// leaves it up; Back is Escape.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { runOnPage, inspections } = require('./script');

const START = '2026-04-01 09:00:00';
const START_MS = Date.UTC(2026, 3, 1, 9, 0, 0);
// The records, the interstitial up after its countdown.
const TO_INTERSTITIAL = 'frames 16\npress 320 790\nad ready\nframes 100\n';
const KEYS = { escape: 'Escape', enter: 'Enter', 1: '1', right: 'ArrowRight' };

// Each case: the keys pressed (`back` is the phone's Back), a frame apart.
// (Over the app, Enter presses the button the keyboard focus is on: after
// the first key only Escape and Back are the desktop's keys alone.)
const CASES = [['escape', 'escape'], ['enter', 'escape'], ['1', 'escape', 'escape'], ['right', 'escape'],
  ['back', 'back']];

for (const keys of CASES) {
  test(`keys over the interstitial: ${keys.join(', ')}`, async () => {
    const server = await h.serve();
    const browser = await h.launch(h.profile());
    try {
      const page = await h.openApp(browser, server.url, { startMs: START_MS });
      // The interstitial's creative in, as corevia-play's "ad ready" has it.
      await page.waitForNetworkIdle({ idleTime: 200 });
      await runOnPage(page, TO_INTERSTITIAL);
      let web = '', script = TO_INTERSTITIAL;
      for (const k of keys) {
        if (k === 'back') await h.back(page);
        else {
          await h.shown(page);
          await page.keyboard.press(KEYS[k]);
        }
        await h.advance(page, 1);
        web += await runOnPage(page, 'frames 16\nscreens\ndraw');
        script += `key ${k === 'back' ? 'escape' : k}\nframes 16\nscreens\ndraw\n`;
      }
      // The page draws a focus ring once keys are used (corevia-play's
      // `key` draws none); the rest is the same.
      const noRing = (t) => t.replace(/^ring .*\n/gm, '');
      assert.equal(noRing(web), noRing(inspections(h.play(script, { now: START }))));
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
      server.close();
    }
  });
}
