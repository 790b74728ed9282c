// Corevia's page: loads the fonts, the stored files and the app (corevia.js
// + corevia.wasm), and gives the web runtime its browser: the <canvas>,
// pointer and key events, the number dialog, IndexedDB, Web Audio, the
// wake lock, sharing, notifications and the service worker.
//
// window.corevia (draw, state, save, screens) returns the text lines that
// corevia-play prints for the same commands; it only reads. The page's own
// modules (gesture.js, menu.js and others loaded before this file) add to
// it through window.coreviaPage: hooks called at the app's events.
'use strict';

(function () {
  const FACE = 'Corevia Sans';
  // app_key in the order of src/platform/app_loop.h.
  const KEYS = { Enter: 0, ' ': 1, Escape: 2, '1': 3, '2': 4, '3': 5, ArrowLeft: 6, ArrowRight: 7 };

  const canvas = document.getElementById('screen');
  // The app draws into a frame that reaches the canvas once its pictures
  // are in (pictures.js).
  const frames = CoreviaPictures.frames(canvas, canvas.getContext('2d', { alpha: false }));
  const ctx = frames.ctx;
  let Module = null;
  // False once another window took the app over: nothing more runs here.
  let running = true;
  const gesture = window.coreviaGesture;
  // The page's modules: coreviaPage.NAME is a list of functions called at
  // the app's event NAME (started, wantNotifications); coreviaPage.api's
  // functions join window.corevia.
  const hooks = (window.coreviaPage = window.coreviaPage || {});
  const hook = (name, ...args) => { for (const f of [].concat(hooks[name] || [])) f(...args); };

  // ---------------------------------------------------------------- storage

  // IndexedDB, and what the app's saves need of the page: storage.js.
  const storage = CoreviaStorage.page;

  // ---------------------------------------------------------------- drawing

  const images = [];  // by id: { file, img, ready }
  let clipped = false;
  // A frame drawn with a picture still loading is drawn again once it is in.
  let firstPainted = false, firstMarked = false;
  const fonts = ['400 ', '700 '];
  function font(bold, px) { return fonts[bold ? 1 : 0] + px + 'px "' + FACE + '"'; }

  // A picture's frames come in together: an animation drawn while its
  // next frame is still loading would otherwise chase it frame by frame.
  function loadFrames(entry, id) {
    loadImage(entry, id);
    images.forEach((other, i) => { if (other.name === entry.name) loadImage(other, i); });
  }
  // So on the first screen (its icon animates at once); after it, the frame
  // drawn, and all of them once another frame of the picture is drawn (an
  // animation, a button's other state): fewer pictures read, fewer
  // documents alive.
  const firstDrawn = new Map();  // name -> id of the first frame drawn
  const together = new Set();  // names whose frames were all asked for
  function want(entry, id) {
    if (together.has(entry.name)) {
      loadImage(entry, id);  // again if it failed
      return;
    }
    if (!firstDrawn.has(entry.name)) firstDrawn.set(entry.name, id);
    if (!firstPainted || firstDrawn.get(entry.name) !== id) {
      together.add(entry.name);
      loadFrames(entry, id);
    } else if (!entry.ready) loadImage(entry, id);
  }

  // The other pictures come as a frame first draws them (pictures.js), but
  // the interstitial is shown only once its picture is in: it comes ahead.
  const AHEAD = new Set(['ad_interstitial']);

  // The first screen's pictures, preloaded by index.html, are taken in at
  // once: in by the app's first draw, that frame is its first whole one.
  const early = new Map();
  for (const link of document.querySelectorAll('link[rel="preload"][as="image"]')) {
    const img = new Image();
    img.src = link.getAttribute('href');
    early.set(link.getAttribute('href'), img);
  }

  function loadImage(entry, id) {
    if (entry.img) return;
    let img = early.get(entry.file);
    early.delete(entry.file);
    if (img && img.complete && img.naturalWidth > 0) {
      entry.img = img;
      entry.ready = true;
      Module._cv_image_loaded(id);
      return;
    }
    if (!img || img.complete) img = new Image();
    img.addEventListener('load', () => {
      entry.ready = true;
      Module._cv_image_loaded(id);
      frames.changed();
      if (entry.wanted) Module._cv_redraw();
    });
    // A failed load may be retried by the next frame that wants it.
    img.addEventListener('error', () => {
      if (entry.img === img) entry.img = null;
      frames.changed();
    });
    entry.img = img;
    if (!img.src) img.src = entry.file;
  }

  const surface = {
    begin(w, h) {
      frames.size(w, h);
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.textBaseline = 'alphabetic';
      ctx.textAlign = 'left';
      ctx.imageSmoothingQuality = 'high';
    },
    fill(x, y, w, h, r, g, b, a) {
      ctx.fillStyle = 'rgba(' + r + ',' + g + ',' + b + ',' + a / 255 + ')';
      ctx.fillRect(x, y, w, h);
    },
    fillRounded(x, y, w, h, radius, r, g, b, a) {
      ctx.fillStyle = 'rgba(' + r + ',' + g + ',' + b + ',' + a / 255 + ')';
      ctx.beginPath();
      ctx.roundRect(x, y, w, h, radius);
      ctx.fill();
    },
    clip(x, y, w, h) {
      ctx.save();
      clipped = true;
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
    },
    unclip() {
      if (clipped) ctx.restore();
      clipped = false;
    },
    text(bold, px, r, g, b, x, y, s) {
      ctx.font = font(bold, px);
      ctx.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
      ctx.fillText(s, x, y);
    },
    measure(bold, px, s) {
      ctx.font = font(bold, px);
      return ctx.measureText(s).width;
    },
    image(id, x, y, w, h) {
      const entry = images[id];
      if (!entry) return;
      // The browser rasterises the SVG at the size drawn: sharp at any ratio.
      // One still coming holds the frame until it is in.
      want(entry, id);
      frames.image(entry, x, y, w, h);
    },
    end() {
      if (clipped) ctx.restore();
      clipped = false;
      frames.end(painted);
    },
  };

  // A frame reached the canvas; `whole` with every picture it draws.
  function painted(whole) {
    // The first paint with no picture missing: what comes after it (the
    // pictures the app asks for ahead, the worker) waits for it. It may come
    // before the app ran a frame and show only the background (a clock held
    // still runs none); the first frame is the app's first with every picture.
    if (whole && !firstPainted) {
      firstPainted = true;
      performance.mark('corevia-first-paint');
      setTimeout(() => images.forEach((entry, id) => { if (AHEAD.has(entry.name)) loadImage(entry, id); }), 0);
    }
    if (whole && !firstMarked && Module._cv_frame_number() > 0) {
      firstMarked = true;
      performance.mark('corevia-first-frame');
      hook('firstFrame');  // in this task: the launch screen goes as the frame shows
    }
  }

  // Keeps the backing store at the device's pixels.
  function fitCanvas() {
    const rect = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(rect.width * ratio));
    const h = Math.max(1, Math.round(rect.height * ratio));
    if (Module) Module._cv_resize(w, h);
  }

  // ---------------------------------------------------------------- sound

  let audio = null, clickBuffer = null, chimeBuffer = null;
  // A wave the C++ side made, as a buffer at the context's rate.
  function waveBuffer(make, length, rate) {
    const at = make(rate) >> 2, n = length();
    const buffer = audio.createBuffer(1, Math.max(n, 1), rate);
    buffer.getChannelData(0).set(Module.HEAPF32.subarray(at, at + n));
    return buffer;
  }
  function wakeAudio() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio = new Context();
      clickBuffer = waveBuffer(Module._cv_click_wave, Module._cv_click_wave_length, audio.sampleRate);
      chimeBuffer = waveBuffer(Module._cv_chime_wave, Module._cv_chime_wave_length, audio.sampleRate);
    }
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    sleepAudioLater();
  }
  // A running audio context renders silence all the time: it sleeps two
  // seconds after the last touch or sound (a touch may play none), and the
  // next touch wakes it.
  let audioIdle = 0;
  function sleepAudioLater() {
    clearTimeout(audioIdle);
    audioIdle = setTimeout(() => { if (audio && audio.state === 'running') audio.suspend().catch(() => {}); }, 2000);
  }
  function playBuffer(buffer) {
    if (!audio || !buffer || audio.state === 'closed') return;
    // Started while waking, it plays as soon as the context runs.
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    sleepAudioLater();
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start();
  }
  function playClick() { playBuffer(clickBuffer); }
  // The desktop's chime, the same samples.
  function playRestEnd() {
    if (navigator.vibrate) navigator.vibrate([200, 100, 200]);
    playBuffer(chimeBuffer);
  }

  // ---------------------------------------------------------------- prompt

  const dialog = document.getElementById('prompt');
  const entry = document.getElementById('prompt-entry');
  const ok = document.getElementById('prompt-ok');
  const waiting = [];
  let asking = null;

  // A decimal digit of any script as 0-9: Unicode's digits come in runs of
  // ten from their zero, and runs that touch start at a zero too.
  const DIGIT = /\p{Nd}/u;
  function asciiDigit(ch) {
    let cp = ch.codePointAt(0), start = cp;
    while (start > 0 && DIGIT.test(String.fromCodePoint(start - 1))) --start;
    return String((cp - start) % 10);
  }
  const GROUPED = [/^\d{1,3}(,\d{3})+$/, /^\d{1,3}([ \u00a0\u202f']\d{3})+$/];
  // The entry as at most four ASCII digits ('' when empty), or null when
  // it is not a whole number.
  function wholeNumber(raw) {
    let v = '';
    for (const ch of raw.trim()) v += DIGIT.test(ch) ? asciiDigit(ch) : ch;
    if (GROUPED.some((g) => g.test(v))) v = v.replace(/[^0-9]/g, '');
    if (!/^[0-9]*$/.test(v)) return null;
    if (v.length > 1) v = v.replace(/^0+(?=[0-9])/, '');
    return v.slice(0, 4);
  }
  const word = document.getElementById('prompt-word');
  // The desktop dialog's rules, on what was typed or pasted: cleaned first
  // (any script's digits as 0-9, a grouped "1,250" as 1250, a lone zero
  // replaced by the next digit), then cut to four digits. Anything else (a
  // point, a minus, letters) is not a whole number: refused with a word
  // under the entry, never turned into another number.
  function cleanEntry() {
    const v = wholeNumber(entry.value);
    const refused = v === null;
    if (!refused && v !== entry.value) entry.value = v;
    word.textContent = refused ? 'Whole numbers only' : '';
    word.hidden = !refused;
    entry.setAttribute('aria-invalid', refused ? 'true' : 'false');
    ok.disabled = refused || v === '';
  }
  function askNext() {
    if (asking || !waiting.length) return;
    asking = waiting.shift();
    document.getElementById('prompt-text').textContent = asking.text;
    entry.value = String(asking.value);
    cleanEntry();
    dialog.showModal();
    entry.focus();
    entry.select();  // the default is replaced by the first digit typed
  }
  function answer(confirmed) {
    if (!asking) return;
    const a = asking;
    asking = null;
    const v = wholeNumber(entry.value);
    const value = confirmed && v ? parseInt(v, 10) : NaN;
    confirmed = confirmed && Number.isFinite(value);
    if (dialog.open) dialog.close();
    Module._cv_answer(a.id, confirmed && Number.isFinite(value) ? 1 : 0, Number.isFinite(value) ? value : 0);
    askNext();
  }
  entry.addEventListener('input', cleanEntry);
  document.getElementById('prompt-form').addEventListener('submit', (e) => {
    e.preventDefault();
    if (!ok.disabled) answer(true);
  });
  document.getElementById('prompt-cancel').addEventListener('click', () => answer(false));
  dialog.addEventListener('cancel', (e) => { e.preventDefault(); answer(false); });
  for (const b of dialog.querySelectorAll('button')) b.addEventListener('pointerdown', wakeAudio);

  // ---------------------------------------------------------------- services

  let wakeWanted = false, wakeLock = null;
  async function takeWakeLock() {
    if (!wakeWanted || wakeLock || !('wakeLock' in navigator) || document.visibilityState !== 'visible') return;
    try {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => { wakeLock = null; });
    } catch (e) {
      wakeLock = null;
    }
  }

  const notice = document.getElementById('notice');
  let noticeTimer = 0;
  function showNotice(title, message) {
    notice.replaceChildren();
    const t = document.createElement('strong');
    t.textContent = title;
    notice.append(t, document.createTextNode(message));
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { notice.hidden = true; }, 8000);
  }
  notice.addEventListener('pointerdown', (e) => { e.stopPropagation(); notice.hidden = true; });

  // Through the activation path; an address that cannot open is offered
  // as a link to tap.
  function openTab(url) {
    gesture.run(() => { window.open(url, '_blank', 'noopener,noreferrer'); }, () => gesture.offerLink(url));
  }

  const host = {
    click: playClick,
    restEnd: CoreviaRestAlarm.cue(playRestEnd),
    prompt(id, text, value) { waiting.push({ id, text, value }); askNext(); },
    keepAwake() { wakeWanted = true; takeWakeLock(); },
    openTab,
    share(title, text, url, fallback) {
      if (!navigator.share) return false;
      const data = { title, text };
      if (url) data.url = url;
      if (navigator.canShare && !navigator.canShare(data)) return false;
      // A refusal opens the feed dialog instead; the user closing the share
      // sheet is an answer, not a refusal.
      gesture.run(() => {
        navigator.share(data).catch((e) => { if (!e || e.name !== 'AbortError') openTab(fallback); });
      }, () => gesture.offerLink(fallback));
      return true;
    },
    showReminder(title, message, data) {
      if ('Notification' in window && Notification.permission === 'granted' && navigator.serviceWorker) {
        // Through the worker: phones show no page-made notification.
        navigator.serviceWorker.ready
          .then((reg) => reg.showNotification(title, { body: message, tag: data, icon: 'icon-192.png' }))
          .catch(() => showNotice(title, message));
      } else {
        showNotice(title, message);
      }
    },
    // Asked from the page's own notice, with a word of why (menu.js).
    wantNotifications() { hook('wantNotifications'); },
  };

  // ---------------------------------------------------------------- input

  // While a frame is held for its pictures the canvas still shows the
  // screen before it: a press or a key meant for that one is dropped.
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    if (!running || !Module || frames.held()) return;
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    guardHistory();
    wakeAudio();
    const rect = canvas.getBoundingClientRect();
    if (!(rect.width > 0 && rect.height > 0)) return;
    Module._cv_press((e.clientX - rect.left) * canvas.width / rect.width,
                     (e.clientY - rect.top) * canvas.height / rect.height);
  });
  // No scrolling, text selection or context menu on the page, outside the
  // page's own controls (the dialog, notices, the page menu); pinch zoom,
  // and panning while zoomed, stay the browser's.
  const ownControl = (t) => t instanceof Element && t.closest('dialog, a, button, input, [data-control]');
  const zooming = (e) => (e.touches && e.touches.length > 1) ||
    (window.visualViewport && window.visualViewport.scale > 1.01);
  for (const type of ['touchstart', 'touchmove', 'dblclick', 'contextmenu', 'selectstart'])
    document.addEventListener(type, (e) => { if (!ownControl(e.target) && !zooming(e)) e.preventDefault(); }, { passive: false });
  document.addEventListener('keydown', (e) => {
    if (!running || !Module || dialog.open || e.ctrlKey || e.metaKey || e.altKey || e.repeat) return;
    if (window.coreviaMirror && coreviaMirror.takesKey(e)) return;  // its buttons take them
    const mirrored = window.coreviaMirror && coreviaMirror.owns(e.target);  // the app's keys there
    if (ownControl(e.target) && !mirrored && (e.key === 'Enter' || e.key === ' ')) return;
    const k = e.key === 'Tab' ? (e.shiftKey ? 9 : 8) : KEYS[e.key];
    if (k === undefined) return;
    e.preventDefault();
    guardHistory();
    if (!frames.held()) Module._cv_key(k);
  });

  // Back does what Escape does, through the same key path. One guard entry
  // in the history keeps Back in the app; on the main menu, where Escape
  // means nothing, Back leaves.
  let guarded = false;
  function guardHistory() {
    if (guarded) return;
    guarded = true;
    history.pushState({ corevia: 'guard' }, '');
  }
  window.addEventListener('popstate', () => {
    guarded = false;
    if (!running || !Module) return;
    if (dialog.open) answer(false);
    else if (!Module._cv_key(KEYS.Escape) && /^screens start:/.test(text('cv_screens_text'))) {
      history.back();
      return;
    }
    guardHistory();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') takeWakeLock();
  });
  window.addEventListener('resize', fitCanvas);
  if (window.ResizeObserver) new ResizeObserver(fitCanvas).observe(canvas);

  // ---------------------------------------------------------------- start

  function text(fn) { return Module.UTF8ToString(Module['_' + fn]()); }

  async function start() {
    // All at once: the wasm compiles while the lists, the store and the
    // fonts come in.
    const faces = [['dejavu-sans.woff2', '400'], ['dejavu-sans-bold.woff2', '700']].map(
      ([file, weight]) => new FontFace(FACE, 'url(fonts/' + file + ')', { weight }));
    const [app, list, deployment, [store, files]] = await Promise.all([
      createCorevia({ page: Object.assign({}, surface, host, storage) }),
      fetch('assets.json').then((r) => r.json()),
      fetch('deployment.ini').then((r) => (r.ok ? r.text() : ''), () => ''),
      CoreviaStorage.open().then((s) => (s ? CoreviaStorage.readAll(s) : Promise.resolve(null)).then((f) => [s, f])),
      ...faces.map((f) => f.load().then((loaded) => document.fonts.add(loaded))),
      // The first screen's pictures, decoded, so its first frame has them
      // (they come beside the wasm; a slow one is waited for a second at most).
      Promise.race([Promise.all([...early.values()].map((img) => img.decode().catch(() => {}))),
                    new Promise((resolve) => setTimeout(resolve, 1000))]),
    ]);
    Module = app;
    CoreviaStorage.attach(files ? store : null);

    if (!files) Module._cv_storage_unavailable();
    for (const [path, bytes] of files || []) {
      const at = Module._malloc(Math.max(bytes.length, 1));
      Module.HEAPU8.set(bytes, at);
      Module.ccall('cv_file', null, ['string', 'number', 'number'], [path, at, bytes.length]);
      Module._free(at);
    }
    list.images.forEach((img, id) => {
      images[id] = { file: img.file, name: img.name };
      Module.ccall('cv_image', null, ['string', 'number', 'number', 'number', 'number'],
                   [img.name, img.frame, id, img.w, img.h]);
    });
    images.forEach((entry, id) => { if (early.has(entry.file)) loadImage(entry, id); });
    Module.ccall('cv_launch', null, ['string', 'number'], [deployment, Date.now()]);
    // Animation frames only while something can change: a still app sleeps
    // until its next change (a timer) or the next event into it wakes it.
    // A timer runs its frame itself: the frame may draw nothing, and an
    // animation frame asked for costs the browser a frame of its own.
    let tickAsked = false, sleepTimer = 0;
    const tick = () => {
      tickAsked = false;
      clearTimeout(sleepTimer);
      if (!running) return;
      Module._cv_tick(Date.now());
      CoreviaStorage.keep();
      if (window.coreviaMirror) coreviaMirror.frame();
      const ms = Module._cv_sleep_ms(Date.now());
      if (ms === 0) wake();
      else if (ms > 0) sleepTimer = setTimeout(tick, ms);
    };
    const wake = () => {
      clearTimeout(sleepTimer);
      if (running && !tickAsked) {
        tickAsked = true;
        requestAnimationFrame(tick);
      }
    };
    // Every call that brings the app something wakes it. Emscripten's
    // export stubs put the raw export in their own place at their first
    // call: the setter takes it in behind the wake.
    for (const name of ['_cv_press', '_cv_key', '_cv_answer', '_cv_image_loaded', '_cv_redraw', '_cv_resize', '_cv_flushed',
      '_cv_focus', '_cv_reduce_motion']) {
      let call = Module[name];
      const woken = (...args) => { const r = call(...args); wake(); return r; };
      Object.defineProperty(Module, name, { configurable: true, get: () => woken, set: (f) => { call = f; } });
    }
    document.addEventListener('visibilitychange', wake);
    fitCanvas();
    if (window.coreviaMirror) coreviaMirror.attach(Module, canvas);
    // The first frame at once, not an animation frame later: it asks for
    // the first screen's pictures.
    tick();
    guardHistory();
    CoreviaStorage.started(Module, files);
    CoreviaRestAlarm.start(() => Module._cv_tick(Date.now()));

    window.corevia = Object.freeze({
      draw: () => text('cv_draw_text'),
      state: () => text('cv_state_text'),
      save: () => text('cv_save_text'),
      screens: () => text('cv_screens_text'),
      frame: () => Module._cv_frame_number(),
      backlog: () => Module._cv_backlog(),
      held: () => frames.held() > 0,
      ...CoreviaPageFiles.api(Module),
      ...(hooks.api || {}),
    });
    hook('started', { openTab, showNotice });

    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    CoreviaUpdates.start();
  }

  function say(text) {
    const div = document.createElement('div');
    div.id = 'failure';
    div.textContent = text;
    document.body.append(div);
  }

  // One window runs the app: two would write over each other's save file.
  // The lock is held for the page's life. Another window shows a notice
  // with "Use here", which takes the lock over, and waits for the lock, so
  // it takes over by itself when this one closes. A window taken over
  // stops (its writes are saved: each was a transaction of its own) and
  // shows the same notice; it comes back with a reload, from the store.
  // Named per deployment: two on one origin are two apps.
  const LOCK = CoreviaStorage.LOCK;
  const TAKE_OVER = LOCK + ':use-here';
  let started = false;

  function elsewhere(show) {
    let box = document.getElementById('elsewhere');
    if (!show) { if (box) box.hidden = true; return; }
    if (!box) {
      box = document.createElement('div');
      box.id = 'elsewhere';
      box.setAttribute('role', 'alertdialog');
      box.setAttribute('data-control', '');
      const p = document.createElement('p');
      p.id = 'elsewhere-text';
      p.textContent = 'Corevia is open in another window';
      box.setAttribute('aria-labelledby', p.id);
      const use = document.createElement('button');
      use.type = 'button';
      use.id = 'use-here';
      use.textContent = 'Use here';
      use.addEventListener('click', useHere);
      box.append(p, use);
      document.body.append(box);
    }
    box.hidden = false;
  }

  function fail(e) { say('Corevia could not start: ' + (e && e.message ? e.message : e)); }

  // Holds the lock while the app runs here; taken over, the app stops.
  function hold() {
    if (started) return new Promise(() => {});
    started = true;
    elsewhere(false);
    return start().then(() => new Promise(() => {}), (e) => { fail(e); return new Promise(() => {}); });
  }
  function takenOver(e) {
    // A browser that refuses the site its storage refuses the lock too:
    // there is no save file to share then.
    if (e && e.name === 'SecurityError') return hold();
    if (!e || e.name !== 'AbortError') return fail(e);
    running = false;
    if (dialog.open) dialog.close();
    elsewhere(true);
    waitForLock();
  }
  function waitForLock() {
    navigator.locks.request(LOCK, () => {
      // This window ran before: its state is behind the store's.
      if (!running) { location.reload(); return null; }
      return hold();
    }).catch(takenOver);
  }
  function useHere() {
    if (started) {
      try {
        sessionStorage.setItem(TAKE_OVER, '1');
      } catch (e) { /* site data blocked: the reload waits for the lock */ }
      location.reload();
      return;
    }
    navigator.locks.request(LOCK, { steal: true }, hold).catch(takenOver);
  }

  if (!navigator.locks) {
    start().catch(fail);
  } else {
    let steal = false;
    try {
      steal = sessionStorage.getItem(TAKE_OVER) === '1';
      sessionStorage.removeItem(TAKE_OVER);
    } catch (e) { /* site data blocked: no take-over to carry across the reload */ }
    navigator.locks.request(LOCK, steal ? { steal: true } : { ifAvailable: true }, (lock) => {
      if (!lock) {
        elsewhere(true);
        waitForLock();
        return null;
      }
      return hold();
    }).catch(takenOver);
  }
})();
