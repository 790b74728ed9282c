// The page as a screen reader, a switch device and the keyboard meet it:
// the accessible mirror over the canvas names every screen's texts and
// buttons; a first day played only through the mirror's buttons, and again
// by Tab and Enter alone, saves byte for byte what the same day by touch
// saves; a rest's countdown speaks at its steps; axe-core finds nothing on
// any screen of the day.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);
const AXE_SOURCE = require('node:fs').readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// A first day, one action a step: the button's name and where a finger
// presses it. `answer` is the fitness test's number.
const DAY = [
  { name: 'Start Training', at: [320, 550] },
  { answer: '21' },
  { name: 'Start Today', at: [320, 750] },
  { name: 'Done', at: [320, 850] },
  { name: 'Continue', at: [320, 850] },  // the rest
  { name: 'Done', at: [320, 850] },
  { name: 'Continue', at: [320, 850] },
  { name: 'Done', at: [320, 850] },
  { name: 'Just Right', at: [320, 750] },
  { name: 'Continue', at: [320, 850] },  // the records
];

// Reads the page as a script of the page would, with no user gesture.
const evaluate = (page, expression) => h.evaluate(page, expression);

// Two animation frames: the mirror has followed the last frame drawn.
const settle = (page) => evaluate(page,
  'new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))');

const buttons = (page) => evaluate(page,
  '[...document.querySelectorAll("#mirror button")].map((b) => b.textContent)');

async function answerPrompt(page, number, how) {
  await h.waitFor(page, () => document.querySelector('#prompt[open]'), [], { timeout: 10000 });
  // The page focused the entry with its default selected.
  await page.keyboard.type(number);
  if (how === 'keys') {
    await h.shown(page);
    await page.keyboard.press('Enter');
  }
  else if (how === 'mirror') await evaluate(page, 'document.getElementById("prompt-ok").click(), true');
  else await h.tapElement(page, '#prompt-ok');
  await h.waitFor(page, () => !document.querySelector('#prompt[open]'), [], { timeout: 10000 });
  await h.advance(page, 1);
}

async function act(page, step, how) {
  if (step.answer) return answerPrompt(page, step.answer, how);
  if (how === 'touch') {
    await h.tap(page, ...step.at);
  } else if (how === 'mirror') {
    const clicked = await evaluate(page, `(() => {
      const b = [...document.querySelectorAll('#mirror button')].find((e) => e.textContent === ${JSON.stringify(step.name)});
      if (!b) return false;
      b.click();
      return true;
    })()`);
    assert.ok(clicked, 'no button ' + step.name + ' among ' + (await buttons(page)).join(', '));
    await h.advance(page, 1);
  } else {
    // Tab until the focused button is the one, then Enter.
    for (let i = 0; i < 20; i++) {
      const focused = await evaluate(page, 'document.activeElement ? document.activeElement.textContent : ""');
      if (focused === step.name) break;
      await h.shown(page);
      await page.keyboard.press('Tab');
    }
    assert.equal(await evaluate(page, 'document.activeElement.textContent'), step.name);
    await h.shown(page);
    await page.keyboard.press('Enter');
    await h.advance(page, 1);
  }
  await h.advance(page, 16);
  await settle(page);
}

// What a screen reader gets: every name in the accessibility tree.
async function spoken(page) {
  const tree = await page.accessibility.snapshot();
  const names = [], roles = [];
  const walk = (n) => {
    if (n.name) names.push(n.name);
    roles.push([n.role, n.name, n.pressed]);
    for (const c of n.children || []) walk(c);
  };
  walk(tree);
  return { names, roles };
}

function drawnTexts(draw) {
  return [...draw.matchAll(/^text \S+ \S+ \S+ \S+ \S+ (".*")$/gm)]
    .map((m) => JSON.parse(m[1]).replace(/ ?\r\n/g, ' ').trim()).filter((t) => t);
}

async function day(browser, url, how, each) {
  const page = await h.openApp(browser, url, { startMs: START_MS });
  await h.advance(page, 16);
  await settle(page);
  if (each) await each(page, 'main_menu');
  for (const [i, step] of DAY.entries()) {
    await act(page, step, how);
    if (each) await each(page, step.name || 'fitness_test_' + i);
  }
  const save = await h.read(page, 'save');
  assert.deepEqual(page.errors, []);
  await page.close();
  return save;
}

test('every screen of a first day: named texts and buttons; the day by the mirror and by keys saves what touch saves', async () => {
  const server = await h.serve();
  try {
    const byTouch = await (async () => {
      const b = await h.launch(h.profile());
      try { return await day(b, server.url, 'touch'); } finally { await b.close(); }
    })();
    assert.match(byTouch, /\[Dailytotal\]\n0=48\n/);

    const browser = await h.launch(h.profile());
    try {
      const byMirror = await day(browser, server.url, 'mirror', async (page, where) => {
        // The number dialog is modal: then it alone is there.
        if (await evaluate(page, '!!document.querySelector("#prompt[open]")')) return;
        const { names, roles } = await spoken(page);
        const draw = await h.read(page, 'draw');
        for (const t of drawnTexts(draw)) assert.ok(names.includes(t), `${where}: "${t}" not in ${names.join(' | ')}`);
        const named = roles.filter(([role]) => role === 'button');
        assert.ok(named.length > 0, where + ': no buttons');
        for (const [, name] of named) assert.ok(name && name.trim(), where + ': a button without a name');
        // Every button of the mirror, in its order (the page's own menu beside them).
        const mirror = await buttons(page);
        assert.deepEqual(named.map(([, n]) => n).filter((n) => mirror.includes(n)), mirror);
        // The title is a heading.
        if (/^text title /m.test(draw)) assert.ok(roles.some(([role]) => role === 'heading'), where);
      });
      assert.equal(byMirror, byTouch);
    } finally {
      await browser.close();
    }

    const keys = await h.launch(h.profile());
    try {
      assert.equal(await day(keys, server.url, 'keys'), byTouch);
    } finally {
      await keys.close();
    }
  } finally {
    server.close();
  }
});

test('the settings choices are toggles, the marked one pressed, and the ring follows Tab', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    await h.advance(page, 16);
    await h.tap(page, 320, 850);  // Settings
    await h.advance(page, 16);
    await settle(page);
    const { roles } = await spoken(page);
    const easy = roles.find(([, n]) => n === 'Easy');
    const hard = roles.find(([, n]) => n === 'Hard');
    assert.equal(easy[2], true);
    assert.equal(hard[2], false);
    // A new screen's first action has the focus: Tab goes on to the next.
    assert.equal(await evaluate(page, 'document.activeElement.textContent'), 'Easy');
    await h.shown(page);
    await page.keyboard.press('Tab');  // Normal
    await h.advance(page, 1);
    assert.match(await h.read(page, 'draw'), /^ring 243 403 397 457$/m);
    await h.shown(page);
    await page.keyboard.press('Enter');
    await h.advance(page, 2);
    await settle(page);
    const after = (await spoken(page)).roles;
    assert.equal(after.find(([, n]) => n === 'Normal')[2], true);
    assert.equal(await evaluate(page, 'document.activeElement.textContent'), 'Normal');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('a rest speaks its countdown each 10 s and the last 3, then "Rest is over"', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    await h.advance(page, 16);
    await h.tap(page, 320, 550);
    await answerPrompt(page, '21', 'touch');
    await h.advance(page, 16);
    await h.tap(page, 320, 750);
    await h.advance(page, 16);
    await evaluate(page, `(() => {
      window.__said = [];
      const live = document.getElementById('mirror-live');
      new MutationObserver(() => { if (live.textContent) window.__said.push(live.textContent); })
        .observe(live, { childList: true, characterData: true, subtree: true });
      return true;
    })()`);
    await h.tap(page, 320, 850);  // Done: a minute's rest
    for (let s = 0; s < 62; s++) {
      await h.advance(page, 30);
      await new Promise((r) => setTimeout(r, 120));
    }
    const said = await evaluate(page, 'window.__said');
    assert.deepEqual(said, ['Now Rest For 60 Seconds', 'Now Rest For 50 Seconds', 'Now Rest For 40 Seconds',
      'Now Rest For 30 Seconds', 'Now Rest For 20 Seconds', 'Now Rest For 10 Seconds', 'Now Rest For 3 Seconds',
      'Now Rest For 2 Seconds', 'Now Rest For 1 Second', 'Rest is over']);
    assert.equal(await evaluate(page, 'document.getElementById("mirror-live").getAttribute("aria-live")'), 'polite');
  } finally {
    await browser.close();
    server.close();
  }
});

test('axe-core finds no violations on any screen of a first day', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const found = [];
    await day(browser, server.url, 'mirror', async (page, where) => {
      await evaluate(page, AXE_SOURCE + ';true');
      const result = await evaluate(page, `window.axe.run(document, { resultTypes: ['violations'] }).then((r) =>
        r.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', ')))`);
      for (const v of result) found.push(where + ': ' + v);
    });
    assert.deepEqual(found, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('with prefers-reduced-motion the main menu icon holds still', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    for (const reduce of [false, true]) {
      const app = await h.openApp(browser, server.url, { startMs: START_MS });
      // Asked for while the page runs: the app follows at once.
      await app.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: reduce ? 'reduce' : 'no-preference' }]);
      const icons = new Set();
      for (let f = 0; f < 40; f += 2) {
        await h.advance(app, 2);
        icons.add((await h.read(app, 'draw')).match(/^image icon \d+ /m)[0]);
      }
      if (reduce) assert.deepEqual([...icons], ['image icon 0 ']);
      else assert.ok(icons.size > 4, [...icons].join(','));
      await app.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
});

test('the page can be pinch-zoomed and a held finger still presses where it lands', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.openApp(browser, server.url, { startMs: START_MS });
    const viewport = await evaluate(page, 'document.querySelector(\'meta[name="viewport"]\').content');
    assert.doesNotMatch(viewport, /user-scalable\s*=\s*no|maximum-scale/);
    await h.advance(page, 16);
    const client = page.cdp;
    const target = await h.canvasPoint(page, 320, 550);  // Start Training
    // The page scale a pinch sets (headless Chromium does not synthesize a
    // pinch); the button stays in the zoomed view. Touch points go in the
    // page's CSS pixels, as CDP takes them.
    await client.send('Emulation.setPageScaleFactor', { pageScaleFactor: 1.5 });
    const vv = await evaluate(page, '({ s: visualViewport.scale, w: visualViewport.width, h: visualViewport.height })');
    assert.ok(vv.s > 1.4, 'zoomed to ' + vv.s);
    assert.ok(target.x < vv.w && target.y < vv.h, 'the button is in view');
    await h.touch(page, target, { whileDown: () => h.advance(page, 1) });
    await h.advance(page, 1);
    assert.match(await h.read(page, 'screens'), /^screens training:/);
  } finally {
    await browser.close();
    server.close();
  }
});

test('the sponsor message is closed through the mirror, and by Enter', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    for (const how of ['mirror', 'keys']) {
      const page = await h.openApp(browser, server.url, { startMs: START_MS });
      await h.advance(page, 16);
      await h.tap(page, 320, 790);  // My Records: the sponsor countdown, then its message
      // The countdown starts once the message's picture is in.
      const close = 'Close the sponsor message';
      for (let i = 0; i < 60 && !(await buttons(page)).includes(close); i++) {
        await h.advance(page, 10);
        await settle(page);
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.ok((await buttons(page)).includes(close), (await buttons(page)).join(', '));
      // Of the screen, only the close button is there for a screen reader.
      const { roles } = await spoken(page);
      const under = (await buttons(page)).filter((n) => n !== close);
      const heard = roles.filter(([r]) => r === 'button').map(([, n]) => n);
      assert.ok(heard.includes(close));
      assert.deepEqual(heard.filter((n) => under.includes(n)), []);
      if (how === 'mirror') {
        await evaluate(page, `[...document.querySelectorAll('#mirror button')].find((b) => b.textContent === ${JSON.stringify(close)}).click(), true`);
      } else {
        assert.equal(await evaluate(page, 'document.activeElement.textContent'), close);
        await h.shown(page);
        await page.keyboard.press('Enter');
      }
      await h.advance(page, 1);
      await settle(page);
      assert.ok(!(await buttons(page)).includes(close), how);
      assert.match(await h.read(page, 'screens'), /^screens record: record_control/);
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
});
