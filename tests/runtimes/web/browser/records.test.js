// Records to take along: exported as savedata.ini byte for byte; an import
// read with the app's own reader, shown and asked about, the current records
// kept first as a dated copy; garbage, a huge file and another app's INI
// refused with nothing changed; an import the browser refuses to store
// undone.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');
const { runOnPage } = require('./script');
const { START_MS, SET_1, withBrowser, REFUSALS, storedFiles, until } = require('./session');

const IMPORTED = '[save1]\r\nFirsttime=0\r\nProgress=223\r\nTotal=500\r\nDay=3\r\n[Date]\r\n0=1/3/2026\r\n1=3/3/2026\r\n'
  + '2=5/3/2026\r\n[Dailytotal]\r\n0=150\r\n1=170\r\n2=180\r\n';

// A finger on an element once it shows: down, held, up.
async function fingerTap(page, selector) {
  await h.visible(page, selector);
  await h.tapElement(page, selector);
}

async function withRecords(browser, url, setup) {
  const page = await h.openApp(browser, url, { startMs: START_MS, setup });
  await runOnPage(page, SET_1);
  await until('set 1 stored', async () => {
    const f = await storedFiles(page);
    return f['/data/savedata.ini'] && /Total=/.test(f['/data/savedata.ini']);
  });
  return page;
}

test('export: savedata.ini byte for byte', () => withBrowser(async ({ server, browser }) => {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-export-'));
  try {
    const page = await withRecords(browser, server.url);
    const b = await browser.target().createCDPSession();
    await b.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const r = await h.evaluate(page, 'window.corevia.exportRecords()');
    assert.equal(r.ok, true);
    assert.equal(r.how, 'downloaded');
    const file = path.join(downloads, 'savedata.ini');
    await until('the download', () => fs.existsSync(file) && fs.statSync(file).size > 0);
    assert.equal(fs.readFileSync(file, 'utf8'), (await storedFiles(page))['/data/savedata.ini']);
  } finally {
    fs.rmSync(downloads, { recursive: true, force: true });
  }
}));

test('import: garbage, a 200 MB file and another app\'s INI are refused with nothing changed', () => withBrowser(async ({ server, browser }) => {
  const page = await withRecords(browser, server.url);
  const before = await storedFiles(page);
  const cases = [
    ['garbage', 'new File([new Uint8Array([0, 1, 2, 255, 0, 7])], "x.ini")', /not a Corevia save file/],
    ['200 MB', 'new File([new Uint8Array(200 << 20)], "big.ini")', /too large/],
    ['another app', 'new File(["[General]\\nvolume=3\\ntheme=dark\\n"], "settings.ini")', /not a Corevia save file/],
    ['empty', 'new File([""], "empty.ini")', /empty/],
  ];
  for (const [what, file, message] of cases) {
    const r = await h.evaluate(page, `window.corevia.importRecords(${file})`);
    assert.equal(r.ok, false, what);
    assert.match(r.message, message, what);
    assert.equal(await h.evaluate(page, 'document.getElementById("import-confirm")'), null, what);
  }
  assert.deepEqual(await storedFiles(page), before);
}));

test('import: shown, asked, the old records kept as a dated copy; a cancel or a refusal changes nothing', () => withBrowser(async ({ server, browser }) => {
  const page = await withRecords(browser, server.url, REFUSALS);
  const before = await storedFiles(page);
  const start = `window.__import = window.corevia.importRecords(new File([${JSON.stringify(IMPORTED)}], "savedata.ini"));
    window.__import.then((r) => { window.__imported = r; }); 0`;

  // Cancel.
  await h.evaluate(page, start);
  await fingerTap(page, '#import-cancel');
  assert.equal((await h.evaluate(page, 'window.__import')).ok, false);
  assert.deepEqual(await storedFiles(page), before);

  // The browser refuses to store it: undone.
  await h.evaluate(page, 'window.__coreviaRefuse(true)');
  await h.evaluate(page, start);
  await fingerTap(page, '#import-replace');
  const refused = await h.evaluate(page, 'window.__import');
  assert.equal(refused.ok, false);
  assert.match(refused.message, /refused/);
  assert.deepEqual(await storedFiles(page), before);
  assert.equal(await h.evaluate(page, 'window.corevia.save()'), '--- savedata.ini\n' + before['/data/savedata.ini'] + '---\n');
  await h.evaluate(page, 'window.__coreviaRefuse(false)');

  // Replace.
  await h.evaluate(page, start);
  await h.visible(page, '#import-confirm p');  // once the file is read
  const asked = await h.evaluate(page, 'document.querySelector("#import-confirm p").textContent');
  assert.match(asked, /500 sit-ups in 3 training days, level 2/);
  await fingerTap(page, '#import-replace');
  const r = await h.evaluate(page, 'window.__import');
  assert.equal(r.ok, true, r.message);
  assert.deepEqual([r.holds.total, r.holds.days, r.holds.level], [500, 3, 2]);
  const after = await storedFiles(page);
  assert.equal(after['/data/savedata.ini'], IMPORTED);
  const copies = Object.keys(after).filter((k) => k.startsWith('/data/savedata.ini.before-import-'));
  assert.equal(copies.length, 1);
  assert.match(copies[0], /before-import-20260305-\d{6}$/);
  assert.equal(after[copies[0]], before['/data/savedata.ini']);
  // The app opens again on the imported records.
  await page.waitForNavigation({ waitUntil: 'load', timeout: 10000 });
  await h.waitFor(page, () => window.corevia !== undefined);
  assert.match(await h.evaluate(page, 'window.corevia.save()'), /Total=500/);
}));
