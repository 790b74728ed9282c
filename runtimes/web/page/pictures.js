// The app's frames on the canvas, held while a picture they draw is still
// coming in.
//
// Each SVG picture the page loads becomes a document of the browser's own,
// and it lives as long as the page: every task the page runs pays for the
// documents alive (a microtask checkpoint over 70 of them costs ~0.13 ms,
// against ~0.01 ms with none), and each one runs a timer of its own 10 s
// after it was read. So a picture is loaded when a frame first draws it,
// not ahead: the frame is recorded, and drawn once its pictures are in, the
// screen before it left up meanwhile (the frames after it wait behind it,
// in order). A picture that does not come within HOLD_MS is left out, as a
// picture still loading was before: the frame is drawn without it, and the
// app draws again once it is in.
'use strict';

(function () {
  const HOLD_MS = 1000;

  // frames(canvas, screen): `ctx` records what the app's surface draws (the
  // 2D context's calls it makes), `image(entry, ...)` a picture, `end(done)`
  // ends a frame; done(whole) is called when it reaches the canvas, whole
  // when no picture was left out. An entry is { img, ready }: still coming
  // while it has an img that is not ready.
  function frames(canvas, screen) {
    let ops = [], waits = [];
    const queue = [];
    let timer = 0;

    const record = (name) => function (...args) { ops.push([name, args]); };
    const ctx = {
      setTransform: record('setTransform'),
      fillRect: record('fillRect'),
      beginPath: record('beginPath'),
      roundRect: record('roundRect'),
      fill: record('fill'),
      rect: record('rect'),
      clip: record('clip'),
      save: record('save'),
      restore: record('restore'),
      fillText: record('fillText'),
      // Measuring draws nothing: the canvas answers at once.
      measureText: (s) => screen.measureText(s),
    };
    for (const prop of ['fillStyle', 'textBaseline', 'textAlign', 'imageSmoothingQuality', 'font']) {
      Object.defineProperty(ctx, prop, {
        get: () => screen[prop],
        set: (v) => {
          ops.push(['=', prop, v]);
          if (prop === 'font') screen.font = v;  // for measureText
        },
      });
    }

    const coming = (entry) => !!entry.img && !entry.ready;

    function paint(frame) {
      let whole = true;
      for (const [name, a, b] of frame.ops) {
        if (name === '=') screen[a] = b;
        else if (name === 'size') {
          if (canvas.width !== a[0]) canvas.width = a[0];
          if (canvas.height !== a[1]) canvas.height = a[1];
        } else if (name === 'image') {
          const [entry, x, y, w, h] = a;
          if (entry.ready) screen.drawImage(entry.img, x, y, w, h);
          else { entry.wanted = true; whole = false; }
        } else screen[name](...a);
      }
      frame.done(whole);
    }

    // Draws the frames whose pictures are in, in order; all of them when
    // forced.
    function flush(force) {
      while (queue.length && (force || !queue[0].waits.some(coming))) paint(queue.shift());
      if (!queue.length) {
        clearTimeout(timer);
        timer = 0;
      }
    }
    function holdAtMost() {
      if (!timer) timer = setTimeout(() => { timer = 0; flush(true); }, HOLD_MS);
    }

    return {
      ctx,
      // The canvas's backing store: resized with the frame, which clears it.
      size(w, h) { ops.push(['size', [w, h]]); },
      image(entry, x, y, w, h) {
        ops.push(['image', [entry, x, y, w, h]]);
        if (coming(entry)) waits.push(entry);
      },
      end(done) {
        const frame = { ops, waits, done };
        ops = [];
        waits = [];
        if (!queue.length && !frame.waits.some(coming)) paint(frame);
        else {
          queue.push(frame);
          holdAtMost();
        }
      },
      // A picture came in or failed: the frames held for it may go.
      changed() { if (queue.length) flush(false); },
      held: () => queue.length,
    };
  }

  window.CoreviaPictures = Object.freeze({ frames, HOLD_MS });
})();
