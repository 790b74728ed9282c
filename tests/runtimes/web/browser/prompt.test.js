// The number prompt on the phone: an HTML dialog with the number keypad
// (inputmode numeric), the desktop dialog's rules: the default selected so
// the first digit replaces it, digits only, at most four, a lone zero
// replaced, OK disabled while empty; Escape cancels.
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
    await page.waitForSelector('#prompt[open]');
    const entry = await page.$('#prompt-entry');
    assert.deepEqual(await entry.evaluate((e) => [e.inputMode, e.maxLength, e.value, e.selectionStart, e.selectionEnd,
      document.activeElement === e]), ['numeric', 4, '10', 0, 2, true]);
    assert.match(await page.$eval('#prompt-text', (e) => e.textContent), /^To determine how fit you are/);
    const value = () => entry.evaluate((e) => e.value);
    const okDisabled = () => page.$eval('#prompt-ok', (b) => b.disabled);

    await page.keyboard.type('7');
    assert.equal(await value(), '7');  // the default was replaced
    await page.keyboard.type('x1.2-345');
    assert.equal(await value(), '7123');  // digits only, four at most
    for (let i = 0; i < 4; ++i) await page.keyboard.press('Backspace');
    assert.equal(await value(), '');
    assert.equal(await okDisabled(), true);
    await page.keyboard.press('Enter');  // nothing to confirm
    assert.ok(await page.$('#prompt[open]'));
    await page.keyboard.type('05');
    assert.equal(await value(), '5');  // a lone zero is replaced
    assert.equal(await okDisabled(), false);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#prompt:not([open])');
    await h.advance(page, 1);
    await runOnPage(page, 'frames 16');
    const web = await h.read(page, 'state') + await h.read(page, 'save');
    const play = inspections(h.play('frames 16\npress 320 550\nanswer ok 5\nframes 16\nstate\nsave\n', { now: START }));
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
    await page.waitForSelector('#prompt[open]');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#prompt:not([open])');
    await h.advance(page, 1);
    const web = await runOnPage(page, 'frames 16\nscreens\nstate\nsave');
    const play = inspections(h.play('frames 16\npress 320 550\nanswer cancel\nframes 16\nscreens\nstate\nsave\n', { now: START }));
    assert.equal(web, play);
  } finally {
    await browser.close();
    server.close();
  }
});
