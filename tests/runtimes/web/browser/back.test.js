// The phone's Back on every screen of a first day does what Escape does on
// the desktop (corevia-play's `key escape`; in the number dialog, its
// Cancel), the app stays where Escape means nothing, the history holds one
// guard entry, never a pile; on the main menu Back leaves.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { runOnPage, inspections } = require('./script');
const { START_MS, withBrowser } = require('./session');

const START = '2026-03-05 18:30:00';

// `back` is the phone's Back; corevia-play gets `key escape` for it, and
// `answer cancel` in the dialog (`back dialog`).
const DAY = `
frames 16
press 320 550
back dialog
frames 16
screens
back
frames 16
screens
press 320 550
answer ok 21
frames 16
screens
press 320 750
frames 16
screens
back
frames 16
screens
press 320 750
frames 16
screens
back
frames 16
screens
press 320 850
frames 16
screens
back
frames 16
screens
press 320 850
frames 16
press 320 850
frames 16
press 320 850
frames 16
press 320 850
frames 16
screens
back
frames 16
screens
press 320 750
frames 16
screens
back
frames 16
screens
press 320 850
ad ready
frames 16
screens
back
frames 16
draw
screens
press 320 850
frames 16
screens
back
frames 16
screens
press 320 850
frames 16
press 320 750
frames 16
screens
back
frames 16
screens
state
save
`;

test('Back on every screen of a first day does what Escape does, and the app stays', () => withBrowser(async ({ server, browser }) => {
  const page = await h.openApp(browser, server.url, { startMs: START_MS });
  const app = page.url();
  let web = '';
  for (const raw of DAY.trim().split('\n')) {
    const line = raw.trim();
    if (line.startsWith('back')) {
      const dialog = line === 'back dialog';
      if (dialog) await h.waitFor(page, () => document.querySelector('#prompt[open]'));
      const history = await h.back(page);
      // One guard entry: the blank page the test came from, the app, the guard.
      assert.ok(history.entries.length <= 3, `${history.entries.length} history entries`);
      assert.equal(history.left, false);
      assert.equal(history.entries[history.currentIndex].url, app);
      if (dialog) await h.waitFor(page, () => !document.querySelector('#prompt[open]'));
      await h.advance(page, 1);
    } else {
      web += await runOnPage(page, line);
    }
  }
  const play = inspections(h.play(DAY.replace(/^back dialog$/gm, 'answer cancel').replace(/^back$/gm, 'key escape'),
    { now: START }));
  assert.equal(web, play);
  assert.match(web, /^screens start: start_control$/m);
  assert.deepEqual(page.errors, []);

  // On the main menu Escape means nothing: Back leaves the app.
  assert.match(await h.read(page, 'screens'), /^screens start:/);
  assert.equal((await h.back(page)).left, true);
  for (let i = 0; i < 100 && page.url() !== 'about:blank'; ++i) await h.sleep(50);
  assert.equal(page.url(), 'about:blank');
}));
