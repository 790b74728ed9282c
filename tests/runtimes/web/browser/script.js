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

async function answer(page, words) {
  await h.waitFor(page, () => document.querySelector('#prompt[open]'), [], { timeout: 10000 });
  if (words[1] === 'ok') {
    // The page focused the entry with its default selected: typing
    // replaces it, as on the phone's keypad.
    await page.keyboard.type(words[2] || '');
    await h.tapElement(page, '#prompt-ok');
  } else {
    await h.tapElement(page, '#prompt-cancel');
  }
  await h.waitFor(page, () => !document.querySelector('#prompt[open]'), [], { timeout: 10000 });
  await h.advance(page, 1);
}

// The inspection output of the page for the script; `each(line, output)`
// is called after every line.
async function runOnPage(page, script, each, { shots = false } = {}) {
  let out = '';
  for (const raw of script.split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const w = line.split(/\s+/);
    let printed = '';
    if (w[0] === 'frames') await h.advance(page, Number(w[1]));
    else if (w[0] === 'press') await h.tap(page, Number(w[1]), Number(w[2]));
    else if (w[0] === 'answer') await answer(page, w);
    else if (w[0] === 'shot' && shots) { /* `each` takes it */ }
    else if (line === 'ad ready') { /* the page's house interstitial loads by itself */ }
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
