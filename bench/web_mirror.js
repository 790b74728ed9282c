#!/usr/bin/env node
// What the page's accessible mirror costs, in headless Chromium on a phone
// (390 x 844 at 3x), with it (the default) and without it (?mirror=off),
// the two interleaved, 3 rounds of 10 s each on the real clock:
//
// - the page's main thread (DevTools' TaskDuration) on a still screen (the
//   settings) and on a rest counting down (its mirror changes each second);
// - the mirror's own time per animation frame (performance.now() around
//   its per-frame step) on the same screens.
//
//   bench/web_mirror.js        (after tools/web --build)
'use strict';

const h = require('../tests/runtimes/web/browser/harness');

const ROUNDS = 3;
const WINDOW_S = 10;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function measure(browser, url, taps) {
  const page = await browser.newPage();
  await page.emulate({ viewport: h.PHONE, userAgent: await browser.userAgent() });
  await page.goto(url);
  await page.waitForFunction(() => window.corevia !== undefined);
  await sleep(1500);
  for (const tap of taps) {
    if (tap === 'ok') {
      // Only a first visit takes the fitness test.
      const asked = await page.waitForSelector('#prompt[open]', { timeout: 3000 }).then(() => true, () => false);
      if (asked) await page.tap('#prompt-ok');
    } else {
      const p = await h.canvasPoint(page, tap[0], tap[1]);
      await page.touchscreen.tap(p.x, p.y);
    }
    await sleep(1000);
  }
  await sleep(2000);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const mirror = () => page.evaluate(() => (window.coreviaMirror && window.coreviaMirror.on()
    ? window.coreviaMirror.cost() : { frames: 0, ms: 0, rebuilds: 0 }));
  const t0 = Date.now(), main0 = await task(), m0 = await mirror();
  await sleep(WINDOW_S * 1000);
  const wall = (Date.now() - t0) / 1000, main = (await task()) - main0, m1 = await mirror();
  const screens = (await h.read(page, 'screens')).trim();
  await page.close();
  const frames = m1.frames - m0.frames;
  return { screens, main: 100 * main / wall, perFrame: frames ? (m1.ms - m0.ms) / frames : 0,
    rebuilds: m1.rebuilds - m0.rebuilds };
}

(async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const cases = [
      ['settings (still)', [[320, 850]]],
      ['rest countdown', [[320, 550], 'ok', [320, 750], [320, 850]]],
    ];
    const rows = [];
    for (const [name, taps] of cases) {
      const on = [], off = [];
      for (let r = 0; r < ROUNDS; r++) {
        on.push(await measure(browser, server.url, taps));
        off.push(await measure(browser, server.url + '?mirror=off', taps));
      }
      rows.push([name, on[0].screens, median(on.map((x) => x.main)), median(off.map((x) => x.main)),
        median(on.map((x) => x.perFrame)), median(on.map((x) => x.rebuilds))]);
    }
    console.log('| screen | main thread, mirror on | mirror off | mirror per animation frame | mirror rebuilds in 10 s |');
    console.log('|---|---|---|---|---|');
    for (const [name, screens, on, off, per, rebuilds] of rows)
      console.log(`| ${name} (${screens}) | ${on.toFixed(2)}% core | ${off.toFixed(2)}% core | ${(per * 1000).toFixed(1)} µs | ${rebuilds} |`);
  } finally {
    await browser.close();
    server.close();
  }
})();
