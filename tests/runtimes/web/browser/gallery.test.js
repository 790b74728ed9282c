// The web screens against the SDL gallery: every screen of tools/gallery.d
// drawn by the page within a small pixel difference of docs/screens. The
// number prompt is the one screen that differs by design: on the web it is
// an HTML dialog over the phone's own keypad.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { gallery } = require('./gallery');

const MAX_DIFFERING = 0.025;  // text edges from two rasterisers
const DIALOG = new Set(['fitness_test_prompt']);

test('every web screen is within a small difference of the SDL one', async () => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-web-gallery-'));
  try {
    const results = await gallery(out);
    assert.ok(results.length >= 30, `${results.length} screens`);
    for (const r of results) {
      assert.ok(r.differing !== undefined, `${r.name}: no SDL screen to compare with`);
      if (DIALOG.has(r.name)) continue;
      assert.ok(r.differing <= MAX_DIFFERING,
        `${r.name}: ${(100 * r.differing).toFixed(2)}% of pixels differ from docs/screens/${r.name}.png`);
    }
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
});
