#!/usr/bin/env node
// The page's main thread (DevTools' TaskDuration over 10 s) on two still
// screens (settings, record page 1), for two builds of the page side by
// side, interleaved round by round, each visit in a fresh profile:
//
//   node bench/web_still.js BEFORE_DIST AFTER_DIST [ROUNDS]
'use strict';
const h = require('../tests/runtimes/web/browser/harness');
const W = 10;
async function one(dist, taps) {
  const server = await h.serve(dist);
  const browser = await h.launch(h.profile());
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: h.PHONE, userAgent: await browser.userAgent() });
    await page.goto(server.url);
    await page.waitForFunction(() => window.corevia !== undefined);
    await new Promise((r) => setTimeout(r, 1500));
    for (const t of taps) { await h.touch(page, await h.canvasPoint(page, t[0], t[1])); await new Promise((r) => setTimeout(r, 1000)); }
    await new Promise((r) => setTimeout(r, 3000));
    const scr = (await h.read(page, 'screens')).trim().split('\n')[0];
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const t0 = Date.now(), m0 = await task();
    await new Promise((r) => setTimeout(r, W * 1000));
    const main = (await task()) - m0, wall = (Date.now() - t0) / 1000;
    return { scr, pct: 100 * main / wall };
  } finally { await browser.close(); server.close(); }
}
(async () => {
  const [before, after] = process.argv.slice(2, 4);
  const rounds = +(process.argv[4] || 3);
  const res = {};
  for (let i = 0; i < rounds; i++)
    for (const [what, taps] of [['settings', [[320, 850]]], ['record1', [[320, 790]]]])
      for (const [name, dist] of [['before', before], ['after', after]]) {
        const r = await one(dist, taps);
        (res[`${what} ${name}`] ||= []).push(r.pct);
        console.log(i, what, name, r.scr.slice(0, 40), r.pct.toFixed(3) + '%');
      }
  for (const [k, v] of Object.entries(res)) { const s = [...v].sort((a, b) => a - b); console.log(k, s.map((x) => x.toFixed(3)).join(' / ')); }
})();
