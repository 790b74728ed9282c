// The page's sounds are the C++-made waves the desktop plays: the click on
// a press, and at the end of a rest the desktop's chime (0.9 s), with no
// oscillator of the page's own.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { runOnPage } = require('./script');

// Records each buffer the page starts, and any oscillator it makes (test side).
const SOUNDS = `(() => {
  const started = [], oscillators = [];
  Object.defineProperty(globalThis, '__coreviaSounds', { value: { started, oscillators } });
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    started.push({ length: this.buffer.length, rate: this.buffer.sampleRate });
    return start.apply(this, args);
  };
  const contexts = [];
  Object.defineProperty(globalThis, '__coreviaAudio', { value: contexts });
  const Context = globalThis.AudioContext;
  globalThis.AudioContext = class extends Context {
    constructor(...args) {
      super(...args);
      contexts.push(this);
    }
  };
  const make = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function () {
    oscillators.push(1);
    return make.call(this);
  };
})();`;

test('the end of a rest plays the desktop chime wave', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: Date.UTC(2026, 3, 1, 9, 0, 0), setup: SOUNDS });
    // The fitness test, the overview, set 1 done: a 60 s rest runs out.
    await runOnPage(page, 'frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16\npress 320 850');
    const before = (await h.evaluate(page, () => window.__coreviaSounds.started.length));
    await runOnPage(page, 'frames 1830');
    const sounds = await h.evaluate(page, () => window.__coreviaSounds);
    const chimes = sounds.started.slice(before).filter((s) => s.length === Math.round(0.9 * s.rate));
    assert.equal(chimes.length, 1, JSON.stringify(sounds));
    assert.equal(sounds.oscillators.length, 0);
    // The clicks before it were the click wave, 0.028 s.
    assert.ok(sounds.started.slice(0, before).every((s) => s.length === Math.round(0.028 * s.rate)), JSON.stringify(sounds));
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

// On the real clock, as a finger taps: the tap that opens a screen clicks
// (its animation frame may come with frames owed), and the audio context,
// which renders silence while it runs, sleeps again soon after.
test('a finger tap clicks, and the audio sleeps once the sound is over', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.newPage(browser);
    await page.evaluateOnNewDocument(SOUNDS);
    await page.goto(server.url);
    await h.waitFor(page, () => window.corevia !== undefined);
    await h.sleep(1000);  // the main menu's lock is open
    for (const [x, y, screen] of [[320, 850, /^screens setting:/], [320, 850, /^screens start:/]]) {
      const before = await h.evaluate(page, () => window.__coreviaSounds.started.length);
      await h.touch(page, await h.canvasPoint(page, x, y));
      await h.waitFor(page, (s) => new RegExp(s).test(window.corevia.screens()), [screen.source], { timeout: 3000 });
      const sounds = await h.evaluate(page, () => window.__coreviaSounds.started);
      assert.equal(sounds.length, before + 1, 'one click for the tap');
      assert.equal(sounds[before].length, Math.round(0.028 * sounds[before].rate));
      await h.sleep(3000);
      assert.deepEqual(await h.evaluate(page, () => window.__coreviaAudio.map((c) => c.state)), ['suspended'],
        'the audio context sleeps after its sound');
      await h.sleep(1000);  // the next screen's lock is open
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});
