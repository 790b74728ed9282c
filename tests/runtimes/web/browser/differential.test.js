// Every e2e script (tests/e2e/*.play, with its .args: --now is the page's
// start clock) run natively by corevia-play and on the page by held-finger
// taps and keys, in one Chromium (a fresh browser context, so fresh
// storage, per script): what draw, state, save and screens print must be
// the same, line for line. COREVIA_E2E=a.play,b.play runs only those.
//
// Not compared, and why:
// - the event lines ("<frame> <event>": click, scene, prompt, open-url ...)
//   are corevia-play's transcript; the page prints none (its events are
//   sounds, tabs and dialogs), so they are left out of corevia-play's side;
// - `semantics` and `clock`: window.corevia has no semantics() and the
//   clock is the test clock, so a script using them fails here (runOnPage
//   throws) rather than being skipped;
// - the args' --seed picks only the workout reminder's saying, which no
//   inspection line shows: the page keeps its own seed.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const h = require('./harness');
const { runOnPage, inspections } = require('./script');

const E2E = path.join(h.ROOT, 'tests', 'e2e');
const PLAY = process.env.COREVIA_PLAY || path.join(h.ROOT, 'build', 'release', 'corevia-play');
const scripts = fs.readdirSync(E2E).filter((f) => f.endsWith('.play')).sort()
  .filter((f) => !process.env.COREVIA_E2E || process.env.COREVIA_E2E.split(',').includes(f));

// "--now "2026-03-05 18:30:00" --seed 3" as words.
function argsOf(name) {
  const file = path.join(E2E, name.replace(/\.play$/, '.args'));
  const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
  return [...text.matchAll(/"([^"]*)"|(\S+)/g)].map((m) => m[1] ?? m[2]);
}

function startMs(args) {
  const i = args.indexOf('--now');
  const m = i >= 0 && args[i + 1].match(/^(\d+)-(\d+)-(\d+) (\d+):(\d+):(\d+)$/);
  if (!m) throw new Error('an e2e script without --now: the page needs its start');
  return Date.UTC(+m[1], m[2] - 1, +m[3], +m[4], +m[5], +m[6]);
}

// corevia-play's interstitial is ready only after "ad ready"; the page's
// once its creative has loaded. Test side only (the page has no hook): the
// creative's picture is held back until the script says "ad ready".
const HOLD_AD = `(() => {
  const held = [];
  let released = false, loaded = false;
  const src = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, 'src');
  Object.defineProperty(HTMLImageElement.prototype, 'src', {
    configurable: true, get() { return src.get.call(this); },
    set(v) {
      if (!released && /ad_interstitial\\.svg$/.test(String(v))) held.push([this, v]);
      else src.set.call(this, v);
    },
  });
  Object.defineProperty(globalThis, '__coreviaTestAd', { value: Object.freeze({
    release() {
      released = true;
      for (const [img, v] of held.splice(0)) {
        img.addEventListener('load', () => { loaded = true; });
        src.set.call(img, v);
      }
    },
    loaded: () => loaded,
  }) });
})();`;

// "ad ready" on the page: the creative goes in, and is in before the next
// frame, as corevia-play's is.
async function adReady(page) {
  await h.evaluate(page, () => window.__coreviaTestAd.release());
  await h.waitFor(page, () => window.__coreviaTestAd.loaded(), [], { timeout: 10000 });
}

// The first line where two outputs part, for a failure that says where.
function firstDifference(a, b) {
  const x = a.split('\n'), y = b.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); i++)
    if (x[i] !== y[i]) return `line ${i + 1}: page ${JSON.stringify(x[i])}, corevia-play ${JSON.stringify(y[i])}`;
  return '';
}

test('every e2e script gives on the page what it gives in corevia-play', async (t) => {
  assert.ok(scripts.length > 0, 'no e2e scripts');
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    for (const name of scripts) {
      await t.test(name, async () => {
        const script = fs.readFileSync(path.join(E2E, name), 'utf8');
        const args = argsOf(name);
        const native = inspections(execFileSync(PLAY, args, { input: script, env: { ...process.env, TZ: 'UTC' } })
          .toString());
        const context = await browser.createBrowserContext();
        try {
          const page = await h.openApp(context, server.url, { startMs: startMs(args), setup: HOLD_AD });
          // A tab the app opens (share, a link) is closed, and the app's
          // page is in front again for the next finger.
          context.on('targetcreated', async (target) => {
            if (target.type() !== 'page') return;
            const other = await target.page();
            if (other && other !== page) await other.close().catch(() => {});
            await page.bringToFront().catch(() => {});
          });
          const web = await runOnPage(page, script, null, { adReady });
          assert.equal(web, native, `${name}: ${firstDifference(web, native)}`);
          assert.deepEqual(page.errors, []);
        } finally {
          await context.close();
        }
      });
    }
  } finally {
    await browser.close();
    server.close();
  }
});
