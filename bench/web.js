#!/usr/bin/env node
// Figures for the web build (build/web/dist, served gzip-compressed by
// runtimes/web/build/serve.py) in headless Chromium on a phone (390 x 844 at 3x):
//
// - bytes sent on a cold first visit: until the first drawn frame, and in
//   all once the service worker has cached the build;
// - time to the first drawn frame (all of the first screen's pictures in)
//   with the CPU throttled 4x, cold (empty profile) and warm (a second
//   visit, from the service worker's cache): median of 5;
// - the first drawn frame, cold, also on a slow 4G network (DevTools'
//   "Slow 4G": 1.44 Mbit/s down, 562.5 ms round trip);
// - CPU on screens that stand still (settings, record page 1, the day
//   done), that change once a second (a rest) and that animate (the main
//   menu's icon, 7.5 frames a second), over 15 s each on the real clock:
//   the page's main thread (DevTools' TaskDuration) and every Chromium
//   process together (/proc); beside a bare page with a canvas and no loop
//   at all (the floor of a still page) and one with an empty
//   animation-frame loop.
//
// - the first drawn frame against a bare canvas page, cold, 4x CPU, with and
//   without a slow 4G profile (firstFrameAgainstBare).
//
//   bench/web.js        (after tools/web --build; tools/install-web-deps test)
//   bench/web.js --first-frame   only the rows against the bare page
//     [--against DIST[,DIST]] [--runs N] [--ranges]   other builds in the same rounds
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('../tests/runtimes/web/browser/harness');
const { DAY, walk } = require('./walk');
const { PredefinedNetworkConditions } = require('../tests/runtimes/web/browser/node_modules/puppeteer-core');

const RUNS = 5;
const WINDOW_S = 15;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function tallyServer(dist = h.DIST) {
  const child = spawn('/usr/bin/python3', [path.join(h.ROOT, 'runtimes', 'web', 'build', 'serve.py'), dist,
    '--port', '0', '--quiet', '--tally'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const sent = [];
  const url = await new Promise((resolve) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      let nl;
      while ((nl = out.indexOf('\n')) >= 0) {
        const line = out.slice(0, nl);
        out = out.slice(nl + 1);
        const m = line.match(/^sent (\d+) (\S+)/);
        if (m) sent.push({ bytes: Number(m[1]), path: m[2], at: Date.now() });
        const u = line.match(/at (http:\/\/[^ ]+\/)/);
        if (u) resolve(u[1]);
      }
    });
  });
  return { url, sent, close: () => child.kill() };
}

async function firstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName('corevia-first-frame').length > 0,
    { timeout: 60000, polling: 50 });
  return page.evaluate(() => performance.getEntriesByName('corevia-first-frame')[0].startTime);
}

async function workerReady(page) {
  await page.waitForFunction(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return reg && reg.active && reg.active.state === 'activated';
  }, { timeout: 60000, polling: 100 });
}

async function visit(browser, url, cpu, network) {
  const page = await browser.newPage();
  await page.emulate({ viewport: h.PHONE, userAgent: await browser.userAgent() });
  if (cpu > 1) await page.emulateCPUThrottling(cpu);
  if (network) await page.emulateNetworkConditions(network);
  await page.goto(url);
  const ms = await firstFrame(page);
  return { page, ms };
}

function cpuTicks(pid) {
  // The browser and every process under it.
  const all = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  const parent = new Map();
  const ticks = new Map();
  for (const d of all) {
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(d), Number(f[1]));
      ticks.set(Number(d), Number(f[11]) + Number(f[12]));
    } catch (e) { /* gone */ }
  }
  let sum = 0;
  for (const [p, t] of ticks) {
    for (let q = p; q; q = parent.get(q)) {
      if (q === pid) { sum += t; break; }
    }
  }
  return sum;
}

async function cpuOn(browser, url, taps) {
  const page = await browser.newPage();
  await page.emulate({ viewport: h.PHONE, userAgent: await browser.userAgent() });
  await page.goto(url);
  await page.waitForFunction(() => window.corevia !== undefined);
  await new Promise((r) => setTimeout(r, 1500));
  await walk(page, taps);
  // Settled: the other pictures loaded, the worker done.
  await new Promise((r) => setTimeout(r, 3000));
  const screens = await h.read(page, 'screens');
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const hz = 100;
  const pid = browser.process().pid;
  const t0 = Date.now(), main0 = await task(), all0 = cpuTicks(pid);
  await new Promise((r) => setTimeout(r, WINDOW_S * 1000));
  const wall = (Date.now() - t0) / 1000, main = (await task()) - main0, all = (cpuTicks(pid) - all0) / hz;
  await page.close();
  return { screens: screens.trim(), main: 100 * main / wall, all: 100 * all / wall };
}

// The same measure on a bare page with a canvas as large as the app's,
// drawn once, and then either nothing at all (the floor of a still page)
// or an empty animation-frame loop (what the browser costs at 60 callbacks
// a second).
async function cpuBare(browser, loop) {
  const page = await browser.newPage();
  await page.emulate({ viewport: h.PHONE, userAgent: await browser.userAgent() });
  await page.setContent(`<body style="margin:0;background:#202124"><canvas style="display:block;width:100vw;height:100vh"></canvas>
<script>const c = document.querySelector('canvas'); c.width = innerWidth * devicePixelRatio;
c.height = innerHeight * devicePixelRatio; const g = c.getContext('2d', { alpha: false });
g.fillStyle = '#fff'; g.fillRect(0, 388, c.width, 1755);
${loop ? '(function f() { requestAnimationFrame(f); })();' : ''}</script></body>`);
  await new Promise((r) => setTimeout(r, 2000));
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const pid = browser.process().pid;
  const t0 = Date.now(), main0 = await task(), all0 = cpuTicks(pid);
  await new Promise((r) => setTimeout(r, WINDOW_S * 1000));
  const wall = (Date.now() - t0) / 1000, main = (await task()) - main0, all = (cpuTicks(pid) - all0) / 100;
  await page.close();
  return { main: 100 * main / wall, all: 100 * all / wall };
}

// The first drawn frame on cold visits against a bare page in the same run,
// interleaved: a 640 x 960 canvas drawing one of the app's SVGs and a text,
// served the same way. At 4x CPU throttling, with no network throttling and
// with a slow 4G profile (150 ms, 1.6 Mbit/s down, 750 kbit/s up). The goal
// is at most 1.3x the bare page's. `against`: other builds' dists (earlier
// ones), run in the same rounds.
async function firstFrameAgainstBare(runs = 7, against = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-bare-'));
  fs.copyFileSync(path.join(h.ROOT, 'assets', 'images', 'icon-0.svg'), path.join(dir, 'icon.svg'));
  fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html><meta name="viewport" content="width=device-width">
<body style="margin:0;background:#202124"><canvas id="c" width="640" height="960" style="width:100vw;height:100vh"></canvas>
<script src="bare.js"></script>`);
  fs.writeFileSync(path.join(dir, 'bare.js'), `const ctx = document.getElementById('c').getContext('2d');
const img = new Image();
img.onload = () => {
  ctx.fillStyle = '#fff'; ctx.fillRect(0, 0, 640, 960); ctx.drawImage(img, 192, 300, 256, 256);
  ctx.fillStyle = '#000'; ctx.font = 'bold 42px sans-serif'; ctx.fillText('Corevia', 240, 130);
  performance.mark('bare-first-frame');
};
img.src = 'icon.svg';`);
  const bareServer = await h.serve(dir);
  const app = await tallyServer();
  const others = [];
  for (const dist of against) others.push({ dist, server: await tallyServer(dist) });
  const rows = [];
  try {
    for (const [net, conditions] of [['no network throttle', null],
      ['slow 4G', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 }]]) {
      // The app's live first frame (its own mark) and its launch screen
      // (Element Timing's renderTime of the image), against the bare page's
      // drawn frame (its mark after drawing) and its first contentful paint;
      // the app's first contentful paint beside them.
      const times = { app: [], bare: [], launch: [], appFcp: [], bareFcp: [] };
      const visits = [['app', app.url, 'corevia-first-frame'], ['bare', bareServer.url, 'bare-first-frame']];
      for (const o of others) {
        times[o.dist] = [];
        visits.push([o.dist, o.server.url, 'corevia-first-frame']);
      }
      for (let i = 0; i < runs; ++i) {
        for (const [which, url, mark] of visits) {
          const browser = await h.launch(h.profile());
          const page = await browser.newPage();
          await page.emulate({ viewport: h.PHONE, userAgent: await browser.userAgent() });
          await page.emulateCPUThrottling(4);
          if (conditions) {
            const cdp = await page.createCDPSession();
            await cdp.send('Network.enable');
            await cdp.send('Network.emulateNetworkConditions', conditions);
          }
          await page.goto(url);
          // The mark, the first contentful paint and, on the app's page, the launch screen's paint.
          const wanted = [mark, 'first-contentful-paint'].concat(which === 'app' ? ['corevia-launch-screen'] : []);
          await page.waitForFunction((ms) => ms.every((m) => performance.getEntriesByName(m).length > 0),
            { timeout: 120000, polling: 50 }, wanted);
          const got = await page.evaluate((m) => {
            const at = (n) => (performance.getEntriesByName(n)[0] || { startTime: NaN }).startTime;
            return { frame: at(m), launch: at('corevia-launch-screen'), fcp: at('first-contentful-paint') };
          }, mark);
          times[which].push(got.frame);
          if (which === 'app') {
            times.launch.push(got.launch);
            times.appFcp.push(got.fcp);
          }
          if (which === 'bare') times.bareFcp.push(got.fcp);
          await browser.close();
        }
      }
      const range = (xs) => `${Math.min(...xs).toFixed(0)}-${Math.max(...xs).toFixed(0)}`;
      const row = (what, xs, ys, goal) => {
        const a = median(xs), b = median(ys);
        rows.push([`${what}, cold, 4x CPU, ${net}`, `${a.toFixed(0)} / ${b.toFixed(0)} ms = ${(a / b).toFixed(2)}x`,
          goal ? goal + (a / b <= 1.3 ? '' : ' NO') : '-']);
        if (process.argv.includes('--ranges')) rows.push([`  ranges of ${runs}: ${range(xs)} / ${range(ys)}`, '', '']);
      };
      row('launch screen on screen (Element Timing) / bare page\'s first contentful paint', times.launch, times.bareFcp, '<= 1.3x');
      row('first contentful paint: app / bare page', times.appFcp, times.bareFcp, null);
      row('app\'s live first frame (corevia-first-frame) / bare page drawn (its mark)', times.app, times.bare, '<= 1.3x');
      for (const o of others) {
        const c = median(times[o.dist]), b = median(times.bare);
        rows.push([`first drawn frame, cold, 4x CPU, ${net}: ${o.dist} / bare canvas page`,
          `${c.toFixed(0)} / ${b.toFixed(0)} ms = ${(c / b).toFixed(2)}x`, '-']);
      }
    }
  } finally {
    bareServer.close();
    app.close();
    for (const o of others) o.server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  return rows;
}

async function main() {
  // --first-frame: only the first frame against the bare page (a minute or
  // two); --against DIST[,DIST]: other builds too, in the same rounds; --runs N;
  // --ranges: each one's fastest and slowest.
  if (process.argv.includes('--first-frame')) {
    const arg = (name) => { const i = process.argv.indexOf(name); return i > 0 ? process.argv[i + 1] : null; };
    const rows = await firstFrameAgainstBare(Number(arg('--runs')) || 7, arg('--against') ? arg('--against').split(',') : []);
    for (const [a, b, c] of rows) console.log(`${a}  ${b}  ${c}`);
    return;
  }
  const server = await tallyServer();
  const rows = [];
  try {
    // Cold first visits: bytes and time.
    const cold = [];
    let bytes = null;
    for (let i = 0; i < RUNS; ++i) {
      const browser = await h.launch(h.profile());
      const start = server.sent.length;
      const t0 = Date.now();
      const { page, ms } = await visit(browser, server.url, 4);
      cold.push(ms);
      if (!bytes) {
        const until = server.sent.slice(start).filter((s) => s.at <= t0 + ms + 50);
        await workerReady(page);
        await new Promise((r) => setTimeout(r, 1000));
        const all = server.sent.slice(start);
        bytes = { first: until.reduce((a, s) => a + s.bytes, 0), firstN: until.length,
          all: all.reduce((a, s) => a + s.bytes, 0), allN: all.length };
        await page.close();  // one tab at a time runs the app
        // A warm visit: the same profile again, from the worker's cache.
        const warm = [];
        for (let j = 0; j < RUNS; ++j) {
          const again = await visit(browser, server.url, 4);
          warm.push(again.ms);
          await again.page.close();
        }
        rows.push(['first drawn frame, warm (service worker), 4x CPU throttle', `${median(warm).toFixed(0)} ms`, '< 1000 ms']);
      }
      await browser.close();
    }
    rows.unshift(['first drawn frame, cold, 4x CPU throttle', `${median(cold).toFixed(0)} ms`, '< 1000 ms']);
    // Cold first visits on a slow phone network.
    const slow = [];
    for (let i = 0; i < RUNS; ++i) {
      const browser = await h.launch(h.profile());
      const { page, ms } = await visit(browser, server.url, 4, PredefinedNetworkConditions['Slow 4G']);
      slow.push(ms);
      await page.close();
      await browser.close();
    }
    rows.splice(1, 0, ['first drawn frame, cold, slow 4G (1.44 Mbit/s, 563 ms RTT), 4x CPU throttle',
      `${median(slow).toFixed(0)} ms`, '-']);
    rows.unshift(['bytes sent, cold visit, all cached by the worker', `${(bytes.all / 1000).toFixed(0)} kB in ${bytes.allN} files`, '-']);
    rows.unshift(['bytes sent, cold visit, to the first drawn frame', `${(bytes.first / 1000).toFixed(0)} kB in ${bytes.firstN} files`, '< 1 MB']);

    // CPU on the real clock, in a profile that has the build cached.
    const browser = await h.launch(h.profile());
    await (await visit(browser, server.url, 1)).page.close();
    // The floor first: the goals of the still screens are against it.
    const still = await cpuBare(browser, false);
    const loop = await cpuBare(browser, true);
    const pct = (v) => `${v.toFixed(3)}% core`;
    for (const [what, taps, kind, isStill] of [
      ['CPU, settings (still)', [[320, 850]], 'setting_control', true],
      ['CPU, record page 1 (still)', [[320, 790]], 'record_control', true],
      ['CPU, day done (still)', DAY, 'day_done_control', true],
      ['CPU, rest countdown (1 draw/s)', [[320, 550], 'ok', [320, 750], [320, 850]], 'rest_control', false],
      ['CPU, main menu (icon animates, 7.5 draws/s)', [], 'start_control', false],
    ]) {
      const r = await cpuOn(browser, server.url, taps);
      const times = r.all / still.all;
      rows.push([`${what}: page main thread`, pct(r.main), isStill ? '<= 0.1% core' + (r.main <= 0.1 ? '' : ' NO') : '-']);
      rows.push([`${what}: all Chromium processes (${times.toFixed(2)}x the idle page)`, pct(r.all),
        isStill ? '<= 1.5x the idle page' + (times <= 1.5 ? '' : ' NO') : '-']);
      if (!r.screens.includes(kind)) console.error(`bench/web: ${what}: on ${r.screens}`);
    }
    rows.push(...await firstFrameAgainstBare());
    rows.push(['CPU, bare page, same canvas, nothing running: main thread', pct(still.main), '-']);
    rows.push(['CPU, bare page, same canvas, nothing running: all processes', pct(still.all), '-']);
    rows.push(['CPU, bare page, same canvas, empty animation-frame loop: main thread', pct(loop.main), '-']);
    rows.push(['CPU, bare page, same canvas, empty animation-frame loop: all processes', pct(loop.all), '-']);
    await browser.close();
  } finally {
    server.close();
  }
  const width = Math.max(...rows.map((r) => r[0].length));
  console.log(`bench/web.js, ${new Date().toISOString().slice(0, 16).replace('T', ' ')} UTC`);
  console.log(`${'figure'.padEnd(width)}  ${'web build'.padEnd(22)}  goal`);
  console.log(`${'-'.repeat(width)}  ${'-'.repeat(22)}  ----------`);
  for (const [a, b, c] of rows) console.log(`${a.padEnd(width)}  ${b.padEnd(22)}  ${c}`);
  // --markdown FILE: the same rows as a Markdown table (docs/performance.md).
  const md = process.argv.indexOf('--markdown');
  if (md > 0 && process.argv[md + 1]) {
    const lines = ['| figure | web build | goal |', '|---|---|---|', ...rows.map((r) => `| ${r.join(' | ')} |`)];
    fs.writeFileSync(process.argv[md + 1], lines.join('\n') + '\n');
  }
  console.log(`\nmachine: nproc ${os.cpus().length}, ${os.cpus()[0].model.trim()}, Chromium headless ${(await (async () => {
    const b = await h.launch(h.profile());
    const v = await b.version();
    await b.close();
    return v;
  })())}, phone emulation 390x844 at 3x`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
