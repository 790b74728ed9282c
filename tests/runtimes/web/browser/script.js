// Runs a corevia-play script on the page, by touch: `frames N` runs N
// frames on the test clock, `press X Y` is a tap at canvas (X, Y) taken by
// one frame, `answer ok V` types V into the number dialog and taps OK (the
// answer goes to the app with one frame), `answer cancel` taps Cancel;
// `draw`, `state`, `save` and `screens` read window.corevia; `ad ready`
// is corevia-play's word for what the page's ad layer does by itself;
// `shot NAME` is left to `each` when `shots` is set. The same
// script through corevia-play gives what the page must give.
'use strict';

const h = require('./harness');

// corevia-play's key names as the keyboard gives them to the page.
const KEYS = {
  enter: { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 },
  space: { key: ' ', code: 'Space', windowsVirtualKeyCode: 32 },
  escape: { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 },
  1: { key: '1', code: 'Digit1', windowsVirtualKeyCode: 49 },
  2: { key: '2', code: 'Digit2', windowsVirtualKeyCode: 50 },
  3: { key: '3', code: 'Digit3', windowsVirtualKeyCode: 51 },
  left: { key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37 },
  right: { key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 },
  tab: { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 },
  'shift-tab': { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9, modifiers: 8 },
};

// A key down and up by CDP (no user gesture from the harness), then the
// frame that takes it.
async function key(page, name) {
  const k = KEYS[name];
  if (!k) throw new Error('no key ' + name);
  await h.shown(page);
  await page.cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...k });
  if (k.key.length === 1) await page.cdp.send('Input.dispatchKeyEvent', { type: 'char', text: k.key, ...k });
  await page.cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...k });
  await h.advance(page, 1);
}

async function answer(page, words) {
  await h.waitFor(page, () => document.querySelector('#prompt[open]'), [], { timeout: 10000 });
  if (words[1] === 'ok') {
    // The page focused the entry with its default selected: typing
    // replaces it, as on the phone's keypad. A tap on the dialog before
    // may have put the caret in the entry: the whole entry is replaced, as
    // a user clears it first.
    await h.evaluate(page, () => { const e = document.querySelector('#prompt input'); e.focus(); e.select(); });
    await page.keyboard.type(words[2] || '');
    await h.tapElement(page, '#prompt-ok');
  } else {
    await h.tapElement(page, '#prompt-cancel');
  }
  await h.waitFor(page, () => !document.querySelector('#prompt[open]'), [], { timeout: 10000 });
  await h.advance(page, 1);
}

// The inspection output of the page for the script; `each(line, output)`
// is called after every line; `adReady(page)`, if given, is what `ad ready`
// does on the page.
async function runOnPage(page, script, each, { shots = false, adReady } = {}) {
  let out = '';
  for (const raw of script.split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const w = line.split(/\s+/);
    let printed = '';
    if (w[0] === 'frames') await h.advance(page, Number(w[1]));
    else if (w[0] === 'press') await h.tap(page, Number(w[1]), Number(w[2]));
    else if (w[0] === 'key') await key(page, w[1]);
    else if (w[0] === 'answer') await answer(page, w);
    else if (w[0] === 'shot' && shots) { /* `each` takes it */ }
    else if (line === 'ad ready') { if (adReady) await adReady(page); /* else it loads by itself */ }
    else if (['draw', 'state', 'save', 'screens'].includes(w[0])) printed = await h.read(page, w[0]);
    else throw new Error('not for the page: ' + line);
    out += printed;
    if (each) await each(line, printed);
  }
  return out;
}

// corevia-play's output for the script without its event lines
// ("<frame> <event>"): what draw, state, save and screens printed.
function inspections(output) {
  return output.split('\n').filter((l) => !/^\d+ /.test(l)).join('\n');
}

module.exports = { runOnPage, inspections };
