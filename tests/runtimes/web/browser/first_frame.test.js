// What a cold first visit asks for before the app's first frame: the first
// screen's pictures and the page's two scripts with the wasm, not after it
// (a phone's network: every round trip after the wasm is on the way to the
// frame), and the first draw has every picture it shows. And the server
// sends each file brotli- or gzip-packed as the browser asks, the bytes
// the file's.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('./harness');

test('the first screen\'s pictures and the scripts are asked for with the wasm; its first draw has them all', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    const page = await h.newPage(browser);
    // A slow phone network: the wasm takes over a second to come.
    await page.cdp.send('Network.enable');
    await page.cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    // What each paint of the canvas draws (a paint begins with the
    // transform set), and the paint the first frame was marked in.
    await page.evaluateOnNewDocument(h.notePaints);
    await page.evaluateOnNewDocument(() => {
      const paints = window.__paints;
      const mark = performance.mark.bind(performance);
      performance.mark = (name, ...rest) => {
        if (name === 'corevia-first-frame') window.__markedAt = paints.length - 1;
        return mark(name, ...rest);
      };
    });
    await page.goto(server.url);
    await h.waitFor(page, () => window.corevia !== undefined, [], { timeout: 60000 });
    await h.waitFor(page, () => performance.getEntriesByName('corevia-first-frame').length > 0, [], { timeout: 60000 });
    const seen = await h.evaluate(page, () => {
      const abs = (u) => new URL(u, location.href).href;
      const resources = performance.getEntriesByType('resource').map((e) => ({ name: e.name, start: e.startTime, end: e.responseEnd, by: e.initiatorType }));
      return {
        draw: window.corevia.draw(),
        preloaded: [...document.querySelectorAll('link[rel="preload"][as="image"]')].map((l) => abs(l.getAttribute('href'))),
        scripts: [...document.scripts].map((s) => s.src),
        resources,
        paints: window.__paints.slice(0, 8),
        markedAt: window.__markedAt,
        base: location.href,
      };
    });
    const list = JSON.parse(fs.readFileSync(path.join(h.DIST, 'assets.json'), 'utf8')).images;
    const fileOf = (name, frame) => new URL(list.find((i) => i.name === name && i.frame === frame).file, seen.base).href;
    // The main menu's pictures as the app draws them; frame 0 of each is
    // what the first frame shows (the icon's animation starts there).
    const drawn = [...new Set([...seen.draw.matchAll(/^image (\S+) \d+ /gm)].map((m) => m[1]))];
    assert.ok(drawn.includes('icon') && drawn.includes('training'), seen.draw);
    const wasm = seen.resources.find((r) => r.name.endsWith('/corevia.wasm'));
    assert.ok(wasm && wasm.end - wasm.start > 400, 'the wasm came slowly');
    for (const name of drawn) {
      const file = fileOf(name, 0);
      assert.ok(seen.preloaded.includes(file), `${name}: preloaded`);
      // The page's own fetches: the browser's of the favicon aside.
      const got = seen.resources.filter((r) => r.name === file && r.by !== 'other');
      assert.equal(got.length, 1, `${name}: fetched once ${JSON.stringify(got)}`);
      assert.ok(got[0].start < wasm.end, `${name}: asked for before the wasm was in`);
    }
    for (const script of seen.scripts) {
      const got = seen.resources.find((r) => r.name === script);
      assert.ok(got && got.start < wasm.end, `${script}: asked for before the wasm was in`);
    }
    // The app's first paint with its texts has every picture, and is the
    // one marked as the first frame.
    const first = seen.paints.findIndex((p) => p.texts.length > 0);
    assert.ok(first >= 0, 'a paint drew the menu');
    // On a slow machine the first frame drawn may be a few ticks on, with
    // the icon's next picture (its frames come together): a picture of
    // each, none left out.
    const nameOf = (url) => (list.find((i) => new URL(i.file, seen.base).href === url) || {}).name;
    assert.deepEqual([...new Set(seen.paints[first].images.map(nameOf))].sort(), [...drawn].sort(),
      'the first paint of the menu drew every picture');
    assert.equal(seen.markedAt, first, 'the first frame is that paint');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

function get(url, acceptEncoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: acceptEncoding === null ? {} : { 'Accept-Encoding': acceptEncoding } }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

test('the server sends brotli or gzip as the browser asks, and the bytes are the file\'s', async () => {
  const server = await h.serve();
  try {
    const unpack = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
    for (const [acceptEncoding, coding] of [
      ['gzip, deflate, br, zstd', 'br'], ['br;q=1.0, gzip;q=0.8', 'br'], ['gzip, deflate', 'gzip'],
      ['identity', 'none'], [null, 'none'], ['brotli, xgzip', 'none'],
    ]) {
      for (const [at, file] of [['corevia.wasm', 'corevia.wasm'], ['page.js', 'page.js'], ['', 'index.html'],
        ['fonts/dejavu-sans.woff2', 'fonts/dejavu-sans.woff2']]) {
        const got = await get(server.url + at, acceptEncoding);
        const bytes = fs.readFileSync(path.join(h.DIST, file));
        // A font is packed already: it always comes as it is.
        const expected = file.endsWith('.woff2') ? 'none' : coding;
        assert.equal(got.headers['content-encoding'] || 'none', expected, `${file} for "${acceptEncoding}"`);
        assert.ok(unpack[expected](got.body).equals(bytes), `${file} for "${acceptEncoding}": the file's bytes`);
        assert.match(got.headers.vary || '', /Accept-Encoding/);
      }
    }
  } finally {
    server.close();
  }
});

// The launch screen (the app's first frame drawn at build time by the
// page's painter, in index.html) against the app's own first frame: the same
// picture at a phone's size, a desktop window's and an odd one.
const START_MS = Date.UTC(2026, 2, 5, 18, 30);
const SHOTS = process.env.COREVIA_WEB_SHOTS || require('node:os').tmpdir();
const SIZES = [
  ['phone', h.PHONE],
  ['window', { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false }],
  ['odd', { width: 517, height: 731, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true }],
];

// Share of pixels with no pixel near it in the other picture (two pixels
// at most either way) within 48 in every channel, both ways, and the mean
// channel difference in place (0-255). The painter puts each picture and
// line on whole output pixels, the browser the launch screen's scaled:
// their edges lie up to two device pixels apart.
async function compare(page, a, b) {
  return h.evaluate(page, async (x, y) => {
    const pixels = async (data) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = new OffscreenCanvas(img.naturalWidth, img.naturalHeight);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
    const p = await pixels(x), q = await pixels(y);
    if (p.width !== q.width || p.height !== q.height) return { differing: 1, mean: 255 };
    const w = p.width, hgt = p.height;
    const near = (u, v, i, px, py) => {
      for (let dy = -2; dy <= 2; ++dy) {
        for (let dx = -2; dx <= 2; ++dx) {
          const xx = px + dx, yy = py + dy;
          if (xx < 0 || yy < 0 || xx >= w || yy >= hgt) continue;
          const j = 4 * (yy * w + xx);
          if (Math.abs(u[i] - v[j]) <= 48 && Math.abs(u[i + 1] - v[j + 1]) <= 48 && Math.abs(u[i + 2] - v[j + 2]) <= 48) return true;
        }
      }
      return false;
    };
    let differing = 0, sum = 0;
    for (let py = 0; py < hgt; ++py) {
      for (let px = 0; px < w; ++px) {
        const i = 4 * (py * w + px);
        for (let k = 0; k < 3; ++k) sum += Math.abs(p.data[i + k] - q.data[i + k]);
        if (!near(p.data, q.data, i, px, py) || !near(q.data, p.data, i, px, py)) ++differing;
      }
    }
    const n = w * hgt;
    return { differing: differing / n, mean: sum / (3 * n) };
  }, a, b);
}

// A page whose corevia.wasm is held, never answered: the app never runs.
async function held(page) {
  await page.cdp.send('Fetch.enable', { patterns: [{ urlPattern: '*corevia.wasm*', requestStage: 'Request' }] });
  const paused = [];
  page.cdp.on('Fetch.requestPaused', (e) => paused.push(e.requestId));
  return { release: async () => { for (const id of paused.splice(0)) await page.cdp.send('Fetch.continueRequest', { requestId: id }); } };
}

test('the launch screen is the app\'s first frame, shown before the app runs and gone with its first frame', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    for (const [name, viewport] of SIZES) {
      // The launch screen alone: the app never starts.
      const before = await h.newPage(browser, { viewport });
      await before.evaluateOnNewDocument(h.clockScript(START_MS));
      // Past the worker an earlier page installed: its cache would hand out
      // the wasm where the hold cannot see it.
      await before.setBypassServiceWorker(true);
      const wasm = await held(before);
      await before.goto(server.url, { waitUntil: 'load' });
      await h.waitFor(before, () => performance.getEntriesByName('corevia-launch-screen').length > 0, [], { timeout: 20000 });
      const shown = await h.evaluate(before, () => {
        const img = document.getElementById('launch');
        return { w: img.naturalWidth, h: img.naturalHeight, running: window.corevia !== undefined,
          at: performance.getEntriesByName('corevia-launch-screen')[0].startTime };
      });
      assert.deepEqual([shown.w, shown.h, shown.running], [640, 960, false], name);
      assert.ok(shown.at > 0, `${name}: painted at ${shown.at} ms`);
      const launch = await before.screenshot({ encoding: 'base64' });
      fs.writeFileSync(path.join(SHOTS, `launch-screen-${name}.png`), Buffer.from(launch, 'base64'));
      // A press on it does nothing, also once the app runs.
      await h.touch(before, { x: viewport.width / 2, y: viewport.height * 0.57 });
      await wasm.release();
      await h.waitFor(before, () => window.corevia !== undefined, [], { timeout: 20000 });
      await h.advance(before, 20);
      assert.match(await h.read(before, 'screens'), /^screens start: start_control/, name);
      await before.close();

      // The app's own first frame: the launch screen is gone with it.
      const after = await h.newPage(browser, { viewport });
      await after.evaluateOnNewDocument(h.clockScript(START_MS));
      await after.evaluateOnNewDocument(() => {
        const mark = performance.mark.bind(performance);
        performance.mark = (m, ...rest) => {
          // What is on the page in the task that paints the first frame.
          if (m === 'corevia-first-frame') queueMicrotask(() => { window.__launchAtFirstFrame = !!document.getElementById('launch'); });
          return mark(m, ...rest);
        };
      });
      await after.goto(server.url, { waitUntil: 'load' });
      await h.waitFor(after, () => window.corevia !== undefined);
      await h.advance(after, 1);
      await h.waitFor(after, () => performance.getEntriesByName('corevia-first-frame').length > 0);
      assert.equal(await h.evaluate(after, () => window.__launchAtFirstFrame), false, `${name}: gone in the first frame's task`);
      assert.equal(await h.frame(after), 1, name);
      // The page menu's button in the band comes with the page's scripts,
      // over the frame: not part of the picture compared.
      await h.evaluate(after, () => { const b = document.getElementById('page-menu-button'); if (b) b.style.visibility = 'hidden'; });
      const live = await after.screenshot({ encoding: 'base64' });
      fs.writeFileSync(path.join(SHOTS, `first-frame-${name}.png`), Buffer.from(live, 'base64'));
      // And a frame without one of its pictures (the Settings button's),
      // painted over with the background: told apart.
      await h.evaluate(after, () => {
        const c = document.getElementById('screen');
        const s = Math.min(c.width / 640, c.height / 960), ox = (c.width - 640 * s) / 2, oy = (c.height - 960 * s) / 2;
        const g = c.getContext('2d');
        g.fillStyle = '#fff';
        g.fillRect(ox + 236 * s, oy + 802 * s, 168 * s, 96 * s);
      });
      await new Promise((r) => setTimeout(r, 100));
      const changed = await after.screenshot({ encoding: 'base64' });
      const blank = await h.newPage(browser);
      const d = await compare(blank, launch, live), wrong = await compare(blank, launch, changed);
      await blank.close();
      assert.ok(d.differing < 0.006 && d.mean < 4, `${name}: ${JSON.stringify(d)}`);
      assert.ok(wrong.differing > 0.006, `${name}, a picture left out: ${JSON.stringify(wrong)}`);
      assert.deepEqual(before.errors.concat(after.errors), []);
      await after.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
});

test('the launch screen is in the page the worker keeps, self-contained, and shows on an offline second visit', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  try {
    // In index.html, which the worker's manifest lists with its size.
    const worker = fs.readFileSync(path.join(h.DIST, 'sw.js'), 'utf8');
    const html = fs.readFileSync(path.join(h.DIST, 'index.html'));
    const listed = JSON.parse(worker.match(/const FILES = (\[.*?\]);/)[1]).find((f) => f[0] === './');
    assert.ok(listed && listed[1] === html.length, 'index.html listed with its size');
    assert.equal(listed[2], require('node:crypto').createHash('sha256').update(html).digest('hex'));
    const src = html.toString().match(/<img id="launch"[^>]*\ssrc="data:image\/svg\+xml,([^"]*)"/);
    assert.ok(src, 'the launch screen is in the page');
    const svg = decodeURIComponent(src[1].replace(/&amp;/g, '&'));
    assert.match(svg, /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" width="640" height="960"/);
    // Nothing it would load from outside itself.
    assert.doesNotMatch(svg, /href="(?!#)|url\((?!#|data:)/);

    const page = await h.openApp(browser, server.url);
    await h.waitFor(page, async () => {
      const reg = await navigator.serviceWorker.ready;
      return reg.active && reg.active.state === 'activated' && navigator.serviceWorker.controller !== null;
    }, [], { timeout: 30000, interval: 100 });
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await h.waitFor(page, () => performance.getEntriesByName('corevia-launch-screen').length > 0 &&
      performance.getEntriesByName('corevia-first-frame').length > 0, [], { timeout: 20000 });
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

test('the build stops when the launch screen cannot be rendered', () => {
  const { spawnSync } = require('node:child_process');
  const os = require('node:os');
  const built = path.join(h.ROOT, 'build', 'web', 'cmake');
  const build = fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-build-'));
  const dist = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-dist-')), 'dist');
  try {
    for (const f of ['corevia.js', 'corevia.wasm']) fs.copyFileSync(path.join(built, f), path.join(build, f));
    // A render that fails as the real one does when a picture is missing.
    fs.writeFileSync(path.join(build, 'corevia-launch.js'),
      "console.error('corevia-launch: no picture setting 0'); process.exit(1);\n");
    const run = spawnSync('/usr/bin/python3', [path.join(h.ROOT, 'runtimes', 'web', 'build', 'assemble.py'), build, dist],
      { encoding: 'utf8' });
    assert.notEqual(run.status, 0);
    assert.match(run.stderr, /the launch screen could not be rendered: corevia-launch: no picture setting 0/);
    assert.ok(!fs.existsSync(path.join(dist, 'sw.js')), 'no build put together');
  } finally {
    fs.rmSync(build, { recursive: true, force: true });
    fs.rmSync(path.dirname(dist), { recursive: true, force: true });
  }
});
