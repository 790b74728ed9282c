#!/usr/bin/env node
// Still screens in the browser (settings, record page 1, the day done), for
// two builds of the page side by side and an idle page (a canvas as large
// as the app's, drawn once, no script running after), interleaved round
// by round, each visit in a fresh profile, headless Chromium on a phone:
//
//   node bench/web_still.js [--warm] BEFORE_DIST AFTER_DIST [ROUNDS] [LANES]
//
// --warm: each profile has been to the page once before (its service
// worker has the build cached), as on every visit but the first.
//
// Two windows of each visit: the 10 s after the screen settled (the
// screen's pictures in, ~6 s after the page loaded: what the browser still
// does after a load falls in it), and 15 s left alone from 45 s after the
// load. Each gives the page's main thread (DevTools' TaskDuration) and
// every process of that browser (their threads' CPU time), in % of a
// core; the ratio to the idle page is taken within a round. At the end of
// each visit, the resident memory of its renderer processes. LANES visits
// run at once (default 2).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('../tests/runtimes/web/browser/harness');
const { DAY, walk } = require('./walk');

const FIRST_S = 10, LEFT_FROM_S = 45, LEFT_S = 15;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const SCREENS = [['settings', [[320, 850]], 'setting_control'], ['record1', [[320, 790]], 'record_control'],
  ['daydone', DAY, 'day_done_control']];

// CPU seconds of the browser and every process under it: each thread's
// time on a CPU in ns (/proc/PID/task/TID/schedstat), finer than the
// clock ticks of /proc/PID/stat, which give a still page 0 or 1 tick a second.
function cpuSeconds(pid) {
  const parent = new Map();
  const procs = fs.readdirSync('/proc').filter((x) => /^\d+$/.test(x));
  for (const d of procs) {
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) { /* gone */ }
  }
  let ns = 0;
  for (const p of parent.keys()) {
    let q = p;
    while (q && q !== pid) q = parent.get(q);
    if (q !== pid) continue;
    try {
      for (const t of fs.readdirSync(`/proc/${p}/task`))
        ns += Number(fs.readFileSync(`/proc/${p}/task/${t}/schedstat`, 'utf8').split(' ')[0]);
    } catch (e) { /* gone */ }
  }
  return ns / 1e9;
}

// Anonymous resident memory (RssAnon: the heaps, not the shared binary's
// pages) of the browser's renderer processes (the page's, and its worker's
// if apart), MB.
function rendererMB(pid) {
  let kb = 0;
  for (const d of fs.readdirSync('/proc').filter((x) => /^\d+$/.test(x))) {
    try {
      const cmd = fs.readFileSync(`/proc/${d}/cmdline`, 'utf8');
      if (!cmd.includes('--type=renderer')) continue;
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      let q = Number(d);
      for (let hops = 0; q && q !== pid && hops < 8; hops++) {
        const st = q === Number(d) ? stat : fs.readFileSync(`/proc/${q}/stat`, 'utf8');
        q = Number(st.slice(st.lastIndexOf(')') + 2).split(' ')[1]);
      }
      if (q !== pid) continue;
      const m = fs.readFileSync(`/proc/${d}/status`, 'utf8').match(/RssAnon:\s+(\d+)/);
      if (m) kb += Number(m[1]);
    } catch (e) { /* gone */ }
  }
  return kb / 1024;
}

function idlePage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-idle-'));
  fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html><meta name="viewport" content="width=device-width">
<body style="margin:0;background:#fff"><canvas id="c" style="display:block;width:100vw;height:100vh"></canvas>
<script src="idle.js"></script>`);
  fs.writeFileSync(path.join(dir, 'idle.js'), `const c = document.getElementById('c');
c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;
const g = c.getContext('2d', { alpha: false }); g.fillStyle = '#fff'; g.fillRect(0, 0, c.width, c.height);
g.fillStyle = '#3c4a78'; g.fillRect(0, 388, c.width, 200); window.corevia = {};`);
  return dir;
}

async function visit(dist, taps, warm) {
  const server = await h.serve(dist);
  const browser = await h.launch(h.profile());
  try {
    if (warm && taps) {
      const first = await h.newPage(browser);
      await first.goto(server.url);
      await h.waitFor(first, () => navigator.serviceWorker.controller !== null ||
        navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active)), [], { timeout: 30000 });
      await first.close();
    }
    const page = await h.newPage(browser);
    await page.goto(server.url);
    const loaded = Date.now();
    await h.waitFor(page, () => window.corevia !== undefined);
    await sleep(1500);
    await walk(page, taps || []);
    await sleep(3000);
    const scr = taps ? (await h.read(page, 'screens')).trim().split('\n')[0] : 'idle page';
    await page.cdp.send('Performance.enable');
    const task = async () => (await page.cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const pid = browser.process().pid;
    const window = async (s) => {
      const t0 = Date.now(), m0 = await task(), a0 = cpuSeconds(pid);
      await sleep(s * 1000);
      const wall = (Date.now() - t0) / 1000;
      return { main: 100 * ((await task()) - m0) / wall, all: 100 * (cpuSeconds(pid) - a0) / wall };
    };
    const first = await window(FIRST_S);
    await sleep(Math.max(0, loaded + LEFT_FROM_S * 1000 - Date.now()));
    const left = await window(LEFT_S);
    return { scr, first, left, rss: rendererMB(pid) };
  } finally { await browser.close(); server.close(); }
}

const stats = (v) => { const s = [...v].sort((a, b) => a - b); return [s[0], s[Math.floor((s.length - 1) / 2)], s[s.length - 1]]; };
const f3 = (v) => stats(v).map((x) => x.toFixed(3)).join(' / ');

(async () => {
  const args = process.argv.slice(2).filter((a) => a !== '--warm');
  const warm = process.argv.includes('--warm');
  const [before, after] = args;
  const rounds = +(args[2] || 5), lanes = +(args[3] || 2);
  if (!before || !after) { console.error('usage: node bench/web_still.js BEFORE_DIST AFTER_DIST [ROUNDS] [LANES]'); process.exit(2); }
  const idle = idlePage();
  const res = {};  // key -> per round { first, left }
  for (let i = 0; i < rounds; i++) {
    const jobs = [['idle', idle, null, null]];
    for (const [what, taps, kind] of SCREENS)
      for (const [name, dist] of [['before', before], ['after', after]]) jobs.push([`${what} ${name}`, dist, taps, kind]);
    // The order moves each round, so no build always comes first.
    const order = jobs.map((j, k) => jobs[(k + i) % jobs.length]);
    const queue = [...order];
    await Promise.all(Array.from({ length: lanes }, async () => {
      for (let j; (j = queue.shift());) {
        const [key, dist, taps, kind] = j;
        const r = await visit(dist, taps, warm);
        if (kind && !r.scr.includes(kind)) console.error(`web_still: ${key}: on ${r.scr}`);
        ((res[key] ||= [])[i] = r);
        console.log(i, key.padEnd(16), r.scr.slice(0, 36).padEnd(36),
          `first ${r.first.main.toFixed(3)}% / all ${r.first.all.toFixed(3)}%`,
          `left ${r.left.main.toFixed(3)}% / all ${r.left.all.toFixed(3)}%`, `renderer ${r.rss.toFixed(1)} MB`);
      }
    }));
  }
  fs.rmSync(idle, { recursive: true, force: true });
  console.log(`\n${warm ? 'warm profiles' : 'fresh profiles'}; min / median / max over ${rounds} rounds, % of a core; "x idle": all processes against the idle page of the same round`);
  for (const [key, v] of Object.entries(res)) {
    const line = [key.padEnd(16)];
    for (const w of ['first', 'left']) {
      const ratio = v.map((r, i) => r[w].all / res.idle[i][w].all);
      line.push(`${w}: main ${f3(v.map((r) => r[w].main))}  all ${f3(v.map((r) => r[w].all))}` +
        (key === 'idle' ? '' : `  x idle ${stats(ratio).map((x) => x.toFixed(2)).join(' / ')}`));
    }
    line.push(`renderers' RssAnon at the end: ${f3(v.map((r) => r.rss)).replace(/(\.\d)\d\d/g, '$1')} MB`);
    console.log(line.join('\n   '));
  }
})();
