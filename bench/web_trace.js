#!/usr/bin/env node
// What the page's main thread does on a still screen: a DevTools trace of
// one visit (fresh profile, headless Chromium on a phone), every task
// longer than a threshold listed with what ran inside it.
//
//   node bench/web_trace.js DIST SCREEN [FROM_S] [TO_S] [--min-ms 0.05] [--json FILE]
//
// SCREEN: settings, record1 or daydone (the taps bench/web_still.js makes),
// or idle (the app's first screen, nothing tapped). The window is FROM_S to
// TO_S seconds after the page's load (default 0-20); daydone's window may
// instead be 'reached' (the 15 s after the screen is reached).
'use strict';
const fs = require('node:fs');
const h = require('../tests/runtimes/web/browser/harness');
const { DAY, walk } = require('./walk');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TAPS = { idle: [], settings: [[320, 850]], record1: [[320, 790]], daydone: DAY };
const CATEGORIES = ['devtools.timeline', 'toplevel', 'v8', 'blink', 'disabled-by-default-devtools.timeline',
  'v8.execute', 'blink.user_timing', 'loading'];

function flag(name, fallback) {
  const i = process.argv.indexOf(name);
  if (i < 0) return fallback;
  const v = process.argv[i + 1];
  process.argv.splice(i, 2);
  return v;
}

// The tasks of the page's main thread: top-level slices, each with its
// longest named children as the cause.
function tasks(events, from, to, minMs) {
  const names = new Map();  // pid:tid -> thread name
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  // The renderer's main thread that ran the page's frames (most FunctionCalls).
  const calls = new Map();
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (names.get(key) === 'CrRendererMain' && (e.name === 'FunctionCall' || e.name === 'TimerFire'))
      calls.set(key, (calls.get(key) || 0) + 1);
  }
  const main = [...calls.entries()].sort((a, b) => b[1] - a[1])[0];
  if (!main) return { list: [], total: 0 };
  const slices = events.filter((e) => `${e.pid}:${e.tid}` === main[0] && e.ph === 'X' && e.ts >= from && e.ts <= to)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const top = [];
  let end = -1;
  for (const e of slices) {
    if (e.ts >= end && (e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask')) {
      top.push({ e, kids: [] });
      end = e.ts + e.dur;
    } else if (top.length && e.ts < end) {
      top[top.length - 1].kids.push(e);
    }
  }
  let total = 0;
  const list = [];
  for (const t of top) {
    total += t.e.dur;
    if (t.e.dur / 1000 < minMs) continue;
    const seen = new Map();
    let src = t.e.args && t.e.args.src_func ? t.e.args : null;
    for (const k of t.kids) {
      if (k.name === 'ThreadControllerImpl::RunTask' || k.name === 'RunTask') {
        if (!src && k.args && k.args.src_func) src = k.args;
        continue;
      }
      let what = k.name;
      const d = k.args && k.args.data;
      if (d && d.url) what += ' ' + String(d.url).replace(/^.*\//, '');
      if (d && d.functionName) what += ' ' + d.functionName;
      if (d && d.timerId !== undefined && k.name === 'TimerFire') what += ' #' + d.timerId;
      if (k.args && k.args.src_func) what += ' ' + k.args.src_func;
      seen.set(what, (seen.get(what) || 0) + k.dur);
    }
    const causes = [...seen.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4)
      .map(([n, d]) => `${n} ${(d / 1000).toFixed(3)}`);
    const where = src ? src.src_file.replace(/^.*\//, '').replace(/\.cc$/, '') + ':' + src.src_func : '';
    list.push({ at: (t.e.ts - from) / 1e6, ms: t.e.dur / 1000, src: where, causes });
  }
  return { list, total: total / 1000, count: top.length };
}

(async () => {
  const minMs = +flag('--min-ms', 0.05);
  const json = flag('--json', null);
  const [dist, screen = 'settings', fromArg = '0', toArg = '20'] = process.argv.slice(2);
  if (!dist || !TAPS[screen]) {
    console.error('usage: node bench/web_trace.js DIST settings|record1|daydone|idle [FROM_S] [TO_S] [--min-ms MS] [--json FILE]');
    process.exit(2);
  }
  if (dist.endsWith('.json')) {  // a trace saved by --json: the window again
    const chunks = JSON.parse(fs.readFileSync(dist, 'utf8'));
    report(chunks, screen, +fromArg, +toArg, minMs);
    return;
  }
  const server = await h.serve(dist);
  const browser = await h.launch(h.profile());
  try {
    const page = await h.newPage(browser);
    const chunks = [];
    const cdp = page.cdp;
    cdp.on('Tracing.dataCollected', (d) => chunks.push(...d.value));
    const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
    await cdp.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES }, transferMode: 'ReportEvents' });
    // The trace's clock: a mark at the load.
    await page.goto(server.url);
    const loaded = Date.now();
    await h.waitFor(page, () => window.corevia !== undefined);
    await h.evaluate(page, () => { performance.mark('trace-loaded'); });
    await sleep(1500);
    await walk(page, TAPS[screen]);
    const reached = (Date.now() - loaded) / 1000;
    const scr = (await h.read(page, 'screens')).trim().split('\n')[0];
    let from = +fromArg, to = +toArg;
    if (fromArg === 'reached') { from = reached; to = reached + 15; }
    await sleep(Math.max(0, loaded + to * 1000 - Date.now()));
    await cdp.send('Tracing.end');
    await done;
    console.log(`${screen}: ${scr.slice(0, 50)}; reached ${reached.toFixed(1)} s after the load`);
    report(chunks, screen, from, to, minMs);
    if (json) fs.writeFileSync(json, JSON.stringify(chunks));
  } finally { await browser.close(); server.close(); }
})();

function report(chunks, screen, from, to, minMs) {
    const mark = chunks.find((e) => e.name === 'trace-loaded');
    const t0 = mark ? mark.ts : chunks[0].ts;
    const r = tasks(chunks, t0 + from * 1e6, t0 + to * 1e6, minMs);
    console.log(`window ${from.toFixed(1)}-${to.toFixed(1)} s after the app started`);
    console.log(`main thread: ${r.count} tasks, ${r.total.toFixed(2)} ms = ${(100 * r.total / ((to - from) * 1000)).toFixed(3)}% of a core; over ${minMs} ms:`);
    for (const x of r.list)
      console.log(`  ${(x.at + from).toFixed(3).padStart(7)} s ${x.ms.toFixed(3).padStart(7)} ms ${x.src.padEnd(40).slice(0, 40)} ${x.causes.join('; ')}`);
}
