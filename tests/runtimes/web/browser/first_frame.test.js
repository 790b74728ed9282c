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
    await page.evaluateOnNewDocument(() => {
      const paints = [];
      Object.defineProperty(window, '__paints', { value: paints });
      const proto = CanvasRenderingContext2D.prototype;
      const wrap = (name, note) => {
        const f = proto[name];
        proto[name] = function (...a) { note(...a); return f.apply(this, a); };
      };
      wrap('setTransform', () => paints.push({ texts: 0, images: [] }));
      wrap('fillText', () => { if (paints.length) paints[paints.length - 1].texts++; });
      wrap('drawImage', (img) => { if (paints.length) paints[paints.length - 1].images.push(img.src); });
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
    const first = seen.paints.findIndex((p) => p.texts > 0);
    assert.ok(first >= 0, 'a paint drew the menu');
    assert.deepEqual([...new Set(seen.paints[first].images)].sort(), drawn.map((n) => fileOf(n, 0)).sort(),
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
