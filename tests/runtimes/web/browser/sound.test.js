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
