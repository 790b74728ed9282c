// The accessible mirror over the canvas: what the frame shows (the app's
// semantics, see runtimes/web/semantics_json.h) as real page elements, so a
// screen reader, a switch device and the keyboard reach every screen. Texts
// are text (a title a heading, record rows a table), actions are <button>s
// (aria-pressed for the marked choice), each placed over the canvas at its
// bounds, transparent to the eye and to the finger; activating one makes
// the press the zone's middle would. The rest and sponsor countdowns speak
// through a live region at sensible steps.
//
// Off with ?mirror=off (for measuring what it costs).
'use strict';

window.coreviaMirror = (function () {
  const W = 640, H = 960;
  const off = new URLSearchParams(location.search).get('mirror') === 'off';
  let Module = null, canvas = null, root = null, live = null;
  let version = -1, shape = '', screen = '';
  let items = [];    // { node, el } in reading order
  let actions = [];  // the buttons, in the app's action order
  let appFocus = -1;
  let interstitial = false, closer = null;
  let countdown = null;  // { words, seconds } of the countdown shown
  const cost = { frames: 0, ms: 0, rebuilds: 0 };
  // Whether Tab moved the focus last, rather than a finger, a mouse or the
  // mirror itself: only then does the app's ring follow the page's focus.
  let byKeys = false, quiet = false;
  // The mirror's own focus moves leave the app's focus alone: the app
  // brings its own to a new screen's first action, as in the window.
  function focusQuietly(el) {
    quiet = true;
    try { el.focus({ preventScroll: true }); } finally { quiet = false; }
  }

  const isAction = (n) => n.r === 'button' || n.r === 'toggle';

  // The canvas's letterbox in CSS pixels, as the runtime fits it.
  function fit() {
    const r = canvas.getBoundingClientRect();
    const scale = Math.min(r.width / W, r.height / H);
    return { r, scale, x: (r.width - W * scale) / 2, y: (r.height - H * scale) / 2 };
  }

  function place(el, b, f) {
    const s = el.style;
    s.left = (f.x + b[0] * f.scale) + 'px';
    s.top = (f.y + b[1] * f.scale) + 'px';
    s.width = Math.max(1, (b[2] - b[0]) * f.scale) + 'px';
    s.height = Math.max(1, (b[3] - b[1]) * f.scale) + 'px';
  }

  function layout() {
    if (!root) return;
    const f = fit();
    Object.assign(root.style, {
      left: f.r.left + 'px', top: f.r.top + 'px', width: f.r.width + 'px', height: f.r.height + 'px',
    });
    for (const it of items) place(it.el, it.node.b, f);
    if (closer) place(closer, [0, 0, W, H], f);
  }

  // The press a touch at the middle of canvas box b makes.
  function pressAt(b) {
    const scale = Math.min(canvas.width / W, canvas.height / H);
    if (!(scale > 0)) return;
    const x = (canvas.width - W * scale) / 2 + (b[0] + b[2]) / 2 * scale;
    const y = (canvas.height - H * scale) / 2 + (b[1] + b[3]) / 2 * scale;
    Module._cv_press(x, y);
  }

  function element(n, index) {
    let el;
    if (isAction(n)) {
      el = document.createElement('button');
      el.type = 'button';
      if (n.r === 'toggle') el.setAttribute('aria-pressed', n.p ? 'true' : 'false');
      el.addEventListener('click', () => pressAt(items[index].node.b));
      el.addEventListener('focus', () => {
        // The ring follows a keyboard's focus, not a finger's.
        const i = actions.indexOf(el);
        if (i >= 0 && byKeys && !quiet && Module._cv_focused() !== i) Module._cv_focus(i);
      });
    } else {
      el = document.createElement(n.r === 'heading' ? 'h1' : n.r === 'cell' ? 'span' : 'p');
      if (n.r === 'cell') el.setAttribute('role', 'cell');
    }
    el.textContent = n.n;
    return el;
  }

  // Rebuilt when the screen's make-up changes; texts, pressed states and
  // places are updated in place, so a focused button stays focused.
  function apply(list) {
    const f = fit();
    const nextShape = list.map((n) => n.r + (isAction(n) ? ':' + n.n : '') + (n.w ? '#' + n.w : '')).join('|');
    const nextScreen = list.filter(isAction).map((n) => n.n).join('|');
    if (nextShape === shape) {
      list.forEach((n, i) => {
        const it = items[i];
        if (it.node.n !== n.n) it.el.textContent = n.n;
        if (n.r === 'toggle' && it.node.p !== n.p) it.el.setAttribute('aria-pressed', n.p ? 'true' : 'false');
        const moved = it.node.b.some((v, k) => v !== n.b[k]);
        it.node = n;
        if (moved) place(it.el, n.b, f);
      });
    } else {
      cost.rebuilds++;
      const hadFocus = root.contains(document.activeElement);
      const made = [];
      let table = null, row = null, rowNumber = 0;
      items = list.map((n, i) => {
        const el = element(n, i);
        el.className = 'cv-node';
        place(el, n.b, f);
        if (n.r === 'cell') {
          if (!table) {
            table = document.createElement('div');
            table.setAttribute('role', 'table');
            table.setAttribute('aria-label', 'Training days');
            made.push(table);
          }
          if (n.w !== rowNumber) {
            row = document.createElement('div');
            row.setAttribute('role', 'row');
            table.append(row);
            rowNumber = n.w;
          }
          row.append(el);
        } else {
          table = null;
          rowNumber = 0;
          made.push(el);
        }
        return { node: n, el };
      });
      root.replaceChildren(...made);
      if (closer) {
        hideUnder(true);
        root.append(closer);
      }
      actions = items.filter((it) => isAction(it.node)).map((it) => it.el);
      shape = nextShape;
      // The first screen leaves the focus where the page has it.
      const newScreen = nextScreen !== screen && screen !== '';
      screen = nextScreen;
      // A new screen: its first action takes the focus, so a screen reader
      // says where the user is; not while the number dialog is open.
      if ((newScreen || hadFocus) && actions.length && !document.querySelector('dialog[open]')) {
        const i = Module._cv_focused();
        focusQuietly(actions[i] || actions[0]);
      }
    }
    speakCountdown(list);
  }

  // ---------------------------------------------------------------- live region

  function say(words) {
    // The same words again are still news: the region is emptied first.
    live.textContent = '';
    setTimeout(() => { live.textContent = words; }, 50);
  }

  const COUNTDOWNS = ['Now Rest For', 'Sponsor Message In'];
  function speakCountdown(list) {
    let now = null;
    for (let i = 0; i + 1 < list.length; i++) {
      if (list[i].r === 'text' && COUNTDOWNS.includes(list[i].n) && /^\d+$/.test(list[i + 1].n)) {
        now = { words: list[i].n, seconds: parseInt(list[i + 1].n, 10) };
        break;
      }
    }
    const was = countdown;
    countdown = now;
    if (!now) {
      // A rest that ran out, not one left by Continue.
      if (was && was.words === COUNTDOWNS[0] && was.seconds <= 1) say('Rest is over');
      return;
    }
    if (was && was.words === now.words && was.seconds === now.seconds) return;
    const first = !was || was.words !== now.words;
    if (first || now.seconds % 10 === 0 || now.seconds <= 3)
      say(now.words + ' ' + now.seconds + (now.seconds === 1 ? ' Second' : ' Seconds'));
  }

  // ---------------------------------------------------------------- the page

  // While the sponsor message covers the screen, only its close button is there.
  function hideUnder(hidden) {
    for (const c of root.children) {
      if (c === closer) continue;
      if (hidden) c.setAttribute('aria-hidden', 'true');
      else c.removeAttribute('aria-hidden');
    }
  }

  function showInterstitial(shown) {
    if (shown === interstitial) return;
    interstitial = shown;
    if (shown) {
      closer = document.createElement('button');
      closer.type = 'button';
      closer.className = 'cv-node';
      closer.textContent = 'Close the sponsor message';
      closer.addEventListener('click', () => pressAt([0, 0, W, H]));
      place(closer, [0, 0, W, H], fit());
      hideUnder(true);
      root.append(closer);
      focusQuietly(closer);
    } else {
      const had = closer && closer === document.activeElement;
      if (closer) closer.remove();
      closer = null;
      hideUnder(false);
      if (had && actions.length) focusQuietly(actions[Math.max(0, Module._cv_focused())] || actions[0]);
    }
  }

  // Less motion, where the system asks for it: the app's animations hold still.
  function followMotion(module) {
    if (!window.matchMedia) return;
    const query = window.matchMedia('(prefers-reduced-motion: reduce)');
    const tell = () => module._cv_reduce_motion(query.matches ? 1 : 0);
    tell();
    if (query.addEventListener) query.addEventListener('change', tell);
  }

  function attach(module, canvasElement) {
    followMotion(module);
    if (off) return;
    Module = module;
    canvas = canvasElement;
    canvas.setAttribute('aria-hidden', 'true');
    // Its style is in page.css: the page's policy allows no inline style.
    root = document.createElement('main');
    root.id = 'mirror';
    live = document.createElement('div');
    live.id = 'mirror-live';
    live.setAttribute('role', 'status');
    live.setAttribute('aria-live', 'polite');
    live.setAttribute('aria-atomic', 'true');
    canvas.after(root);
    document.body.append(live);
    document.addEventListener('keydown', (e) => { byKeys = e.key === 'Tab'; }, true);
    document.addEventListener('pointerdown', () => { byKeys = false; }, true);
    window.addEventListener('resize', layout);
    if (window.ResizeObserver) new ResizeObserver(layout).observe(canvas);
    layout();
  }

  // After each tick: follows the frame within the frame it changed.
  function frame() {
    if (!Module) return;
    const t0 = performance.now();
    const v = Module._cv_semantics_version();
    if (v !== version) {
      version = v;
      apply(JSON.parse(Module.UTF8ToString(Module._cv_semantics_json())));
    }
    showInterstitial(Module._cv_interstitial_shown() !== 0);
    // The app moved its focus (a key it took): the page's follows.
    const f = Module._cv_focused();
    if (f !== appFocus) {
      appFocus = f;
      if (actions[f] && document.activeElement !== actions[f] && !document.querySelector('dialog[open]'))
        focusQuietly(actions[f]);
    }
    cost.frames++;
    cost.ms += performance.now() - t0;
  }

  // Keys the page's own buttons take: Tab moves over them, Enter and Space
  // press the one the ring is on. Else the app's key table decides, as in
  // the window.
  function takesKey(e) {
    if (!Module) return false;
    if (e.key === 'Tab') return true;
    const i = actions.indexOf(document.activeElement);
    return (e.key === 'Enter' || e.key === ' ') && i >= 0 && i === Module._cv_focused() && !interstitial;
  }

  // Whether an element is one of the mirror's.
  const owns = (el) => !!root && el instanceof Element && root.contains(el);

  return Object.freeze({
    attach, frame, takesKey, owns, layout,
    on: () => !!Module,
    cost: () => Object.assign({}, cost),
  });
})();
