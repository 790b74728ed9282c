// The taps the web benchmarks make to reach a screen: canvas points as a
// finger taps them (the harness's held touch), 'ok' for the fitness test's
// dialog, which only a fresh profile asks; a second between taps.
'use strict';

const h = require('../tests/runtimes/web/browser/harness');

// A first training day, from the main menu to the day done.
const DAY = [[320, 550], 'ok', [320, 750], [320, 850], [320, 850], [320, 850], [320, 850], [320, 850], [320, 750]];

async function walk(page, taps) {
  for (const tap of taps) {
    if (tap === 'ok') {
      const asked = await h.waitFor(page, () => document.querySelector('#prompt[open]') !== null, [],
        { timeout: 3000 }).catch(() => false);
      if (asked) await h.tapElement(page, '#prompt-ok');
    } else {
      await h.touch(page, await h.canvasPoint(page, tap[0], tap[1]));
    }
    await h.sleep(1000);
  }
}

module.exports = { DAY, walk };
