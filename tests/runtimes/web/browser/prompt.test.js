// The number prompt on the phone: an HTML dialog with the number keypad
// (inputmode numeric), the desktop dialog's rules on what was typed or
// pasted, cleaned first and then cut: the default selected so the first
// digit replaces it, any script's digits as 0-9, a grouped "1,250" as
// 1250, a lone zero replaced, at most four digits; an entry that is not a
// whole number refused with a word under it and OK disabled; Escape cancels.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');
const { runOnPage, inspections } = require('./script');

const START = '2026-03-05 18:30:00';
const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);

test('the dialog keeps to the desktop rules and answers as corevia-play does', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    await runOnPage(page, 'frames 16\npress 320 550');
    await h.waitFor(page, () => document.querySelector('#prompt[open]'));
    assert.deepEqual(await h.evaluate(page, () => {
      const e = document.getElementById('prompt-entry');
      return [e.inputMode, e.maxLength, e.value, e.selectionStart, e.selectionEnd, document.activeElement === e];
    }), ['numeric', -1, '10', 0, 2, true]);
    assert.match(await h.evaluate(page, () => document.getElementById('prompt-text').textContent),
      /^To determine how fit you are/);
    // What the entry shows, whether OK takes it, the word under it.
    const shown = () => h.evaluate(page, () => {
      const w = document.getElementById('prompt-word');
      return [document.getElementById('prompt-entry').value, !document.getElementById('prompt-ok').disabled,
        w.hidden ? '' : w.textContent];
    });
    const clear = async () => {
      const n = (await shown())[0].length;
      for (let i = 0; i < n; ++i) await page.keyboard.press('Backspace');
    };
    // Typed on the keypad, or pasted (text put in at once).
    const paste = (t) => page.cdp.send('Input.insertText', { text: t });

    await page.keyboard.type('7');
    assert.deepEqual(await shown(), ['7', true, '']);  // the default was replaced
    const refused = ['x', '.5', '-5', '1e400', '\u{1F600}\u{1F600}7', '12.5', '1,25'];
    for (const entry of refused) {
      await clear();
      await paste(entry);
      assert.deepEqual(await shown(), [entry, false, 'Whole numbers only'], entry);
      await page.keyboard.press('Enter');  // nothing to confirm
      assert.ok(await h.evaluate(page, () => document.querySelector('#prompt[open]') !== null));
    }
    const cleaned = [['1,250', '1250'], ['1 250', '1250'], ['\u0664\u0662', '42'], ['\u0967\u0968', '12'],
      ['\uff11\uff12\uff13', '123'], ['12345', '1234'], ['05', '5'], [' 8 ', '8']];
    for (const [entry, value] of cleaned) {
      await clear();
      await paste(entry);
      assert.deepEqual(await shown(), [value, true, ''], entry);
    }
    await clear();
    assert.deepEqual(await shown(), ['', false, '']);
    await page.keyboard.press('Enter');  // nothing to confirm
    assert.ok(await h.evaluate(page, () => document.querySelector('#prompt[open]') !== null));
    await page.keyboard.type('0');
    await page.keyboard.type('5');
    assert.deepEqual(await shown(), ['5', true, '']);  // a lone zero is replaced
    await clear();
    await paste('1,250');
    await page.keyboard.press('Enter');
    await h.waitFor(page, () => !document.querySelector('#prompt[open]'));
    await h.advance(page, 1);
    await runOnPage(page, 'frames 16');
    const web = await h.read(page, 'state') + await h.read(page, 'save');
    const play = inspections(h.play('frames 16\npress 320 550\nanswer ok 1250\nframes 16\nstate\nsave\n', { now: START }));
    assert.equal(web, play);
  } finally {
    await browser.close();
    server.close();
  }
});

test('Escape cancels the prompt, as corevia-play\'s answer cancel', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    await runOnPage(page, 'frames 16\npress 320 550');
    await h.waitFor(page, () => document.querySelector('#prompt[open]'));
    await page.keyboard.press('Escape');
    await h.waitFor(page, () => !document.querySelector('#prompt[open]'));
    await h.advance(page, 1);
    const web = await runOnPage(page, 'frames 16\nscreens\nstate\nsave');
    const play = inspections(h.play('frames 16\npress 320 550\nanswer cancel\nframes 16\nscreens\nstate\nsave\n', { now: START }));
    assert.equal(web, play);
  } finally {
    await browser.close();
    server.close();
  }
});
