// The web gallery: every tools/gallery.d script run on the page by touch,
// at 640 x 960 CSS pixels and a device pixel ratio of 1 (the canvas one to
// one), each `shot NAME` taken as NAME.png and compared with the SDL
// gallery's docs/screens/NAME.png in the browser.
//
//   node tests/runtimes/web/browser/gallery.js [OUT]     (default docs/screens/web)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');
const { runOnPage } = require('./script');

const SCRIPTS = path.join(h.ROOT, 'tools', 'gallery.d');
const SDL_SHOTS = path.join(h.ROOT, 'docs', 'screens');
const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);  // tools/gallery's --now
const VIEW = { width: 640, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
// A pixel differs when one of its channels is off by more than this: text
// edges rasterised by two engines differ by less almost everywhere.
const VISIBLE = 40;

// Share of visibly different pixels and the mean channel difference (0-255).
async function compare(page, a, b) {
  return h.evaluate(page, async (x, y, visible) => {
    const load = async (data) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = new OffscreenCanvas(img.naturalWidth, img.naturalHeight);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
    const [p, q] = [await load(x), await load(y)];
    if (p.width !== q.width || p.height !== q.height) return { differing: 1, mean: 255 };
    let differing = 0, sum = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(p.data[i + k] - q.data[i + k]);
        sum += d;
        if (d > worst) worst = d;
      }
      if (worst > visible) ++differing;
    }
    const n = p.data.length / 4;
    return { differing: differing / n, mean: sum / (3 * n) };
  }, a.toString('base64'), b.toString('base64'), VISIBLE);
}

async function seed(context, url, ini) {
  const page = await h.newPage(context);
  await page.goto(url + 'manifest.webmanifest');
  await h.evaluate(page, (text) => new Promise((resolve, reject) => {
    const open = indexedDB.open('corevia', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      tx.objectStore('files').put(new TextEncoder().encode(text), '/data/savedata.ini');
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
    open.onerror = () => reject(open.error);
  }), ini);
  await page.close();
}

async function gallery(out) {
  fs.mkdirSync(out, { recursive: true });
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  const results = [];
  try {
    // Pictures are compared on a blank page: the app's allows no data: image.
    const blank = await h.newPage(browser);
    for (const file of fs.readdirSync(SCRIPTS).filter((f) => f.endsWith('.play')).sort()) {
      const name = file.replace(/\.play$/, '');
      const script = fs.readFileSync(path.join(SCRIPTS, file), 'utf8');
      const context = await browser.createBrowserContext();
      // As a user who allowed notifications: the page asks nothing over the screens.
      await context.overridePermissions(server.url, ['notifications']);
      const ini = path.join(SCRIPTS, name + '.ini');
      if (fs.existsSync(ini)) await seed(context, server.url, fs.readFileSync(ini, 'utf8'));
      const page = await h.newPage(context, { viewport: VIEW });
      // The SDL gallery (corevia-play's shots) has no ad layer, and no
      // interstitial is ready until a script says "ad ready"; the page's
      // creatives are held back to match: no banner, and an interstitial
      // only for such a script.
      const held = /^ad ready$/m.test(script) ? /ad_banner/ : /ad_banner|ad_interstitial/;
      await page.setBypassServiceWorker(true);  // its cache would hand them out
      await page.setRequestInterception(true);
      page.on('request', (r) => (held.test(r.url()) ? r.abort() : r.continue()));
      await page.evaluateOnNewDocument(h.clockScript(START_MS));
      await page.goto(server.url, { waitUntil: 'load' });
      await h.waitFor(page, () => window.corevia !== undefined);
      // Every picture in before the first frame runs, as the desktop has them.
      await page.waitForNetworkIdle({ idleTime: 200 });
      const lines = script.split('\n').filter((l) => !/^\s*ad ready\s*$/.test(l)).join('\n');
      await runOnPage(page, lines, async (line) => {
        const m = line.match(/^shot (\S+)$/);
        if (!m) return;
        await page.waitForNetworkIdle({ idleTime: 150 });
        await h.evaluate(page, () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const png = await page.screenshot({ clip: { x: 0, y: 0, width: 640, height: 960 } });
        fs.writeFileSync(path.join(out, m[1] + '.png'), png);
        const sdl = path.join(SDL_SHOTS, m[1] + '.png');
        const diff = fs.existsSync(sdl) ? await compare(blank, png, fs.readFileSync(sdl)) : null;
        results.push({ name: m[1], ...diff });
      }, { shots: true });
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  return results;
}

module.exports = { gallery, VISIBLE };

if (require.main === module) {
  const out = process.argv[2] || path.join(h.ROOT, 'docs', 'screens', 'web');
  gallery(out).then((results) => {
    for (const r of results)
      console.log(`${r.name.padEnd(28)} ${(100 * r.differing).toFixed(2).padStart(6)}% of pixels differ, mean ${r.mean.toFixed(2)}`);
  }, (e) => {
    console.error(e);
    process.exit(1);
  });
}
