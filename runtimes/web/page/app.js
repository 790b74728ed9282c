// Corevia's page: loads the fonts, the stored files and the app (corevia.js
// + corevia.wasm), and gives the web runtime its browser: the <canvas>,
// pointer and key events, the number dialog, IndexedDB, Web Audio, the
// wake lock, sharing, notifications and the service worker.
//
// window.corevia (draw, state, save, screens) returns the text lines that
// corevia-play prints for the same commands; it only reads.
'use strict';

(function () {
  const STORE_DB = 'corevia';
  const STORE = 'files';
  const FACE = 'Corevia Sans';
  // app_key in the order of src/platform/app_loop.h.
  const KEYS = { Enter: 0, ' ': 1, Escape: 2, '1': 3, '2': 4, '3': 5, ArrowLeft: 6, ArrowRight: 7 };

  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  let Module = null;

  // ---------------------------------------------------------------- storage

  function openStore() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(STORE_DB, 1);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    });
  }

  function readAll(db) {
    return new Promise((resolve) => {
      const files = [];
      let tx;
      try {
        tx = db.transaction(STORE, 'readonly');
      } catch (e) {
        resolve(null);
        return;
      }
      const cursor = tx.objectStore(STORE).openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        files.push([String(c.key), new Uint8Array(c.value)]);
        c.continue();
      };
      tx.oncomplete = () => resolve(files);
      tx.onerror = tx.onabort = () => resolve(null);
    });
  }

  // One flush is one transaction: it commits whole or not at all.
  let db = null;
  let flush = null;
  const storage = {
    flushBegin(ticket) { flush = { ticket, puts: [], deletes: [] }; },
    flushPut(path, bytes) { flush.puts.push([path, bytes]); },
    flushDelete(path) { flush.deletes.push(path); },
    flushCommit() {
      const f = flush;
      flush = null;
      let answered = false;
      const answer = (stored) => {
        if (answered) return;
        answered = true;
        Module._cv_flushed(f.ticket, stored ? 1 : 0);
      };
      if (!db) {
        setTimeout(() => answer(false), 0);
        return;
      }
      try {
        const tx = db.transaction(STORE, 'readwrite', { durability: 'strict' });
        const store = tx.objectStore(STORE);
        for (const [path, bytes] of f.puts) store.put(bytes, path);
        for (const path of f.deletes) store.delete(path);
        tx.oncomplete = () => answer(true);
        tx.onerror = (e) => { e.preventDefault(); answer(false); };
        tx.onabort = () => answer(false);
      } catch (e) {
        setTimeout(() => answer(false), 0);
      }
    },
  };

  // ---------------------------------------------------------------- drawing

  const images = [];  // by id: { file, img, ready }
  let clipped = false;
  // A frame drawn with a picture still loading is drawn again once it is in.
  let missing = 0, firstMarked = false;
  const fonts = ['400 ', '700 '];
  function font(bold, px) { return fonts[bold ? 1 : 0] + px + 'px "' + FACE + '"'; }

  function loadImage(entry, id) {
    if (entry.img) return;
    const img = new Image();
    img.addEventListener('load', () => {
      entry.ready = true;
      Module._cv_image_loaded(id);
      if (entry.wanted) Module._cv_redraw();
    });
    // A failed load may be retried by the next frame that wants it.
    img.addEventListener('error', () => { if (entry.img === img) entry.img = null; });
    entry.img = img;
    img.src = entry.file;
  }

  const surface = {
    begin(w, h) {
      if (canvas.width !== w) canvas.width = w;
      if (canvas.height !== h) canvas.height = h;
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
      if (entry.ready) ctx.drawImage(entry.img, x, y, w, h);
      else { entry.wanted = true; missing++; loadImage(entry, id); }
    },
    end() {
      if (clipped) ctx.restore();
      clipped = false;
      if (!missing && !firstMarked) {
        firstMarked = true;
        performance.mark('corevia-first-frame');
        // The other pictures after the first screen's, for the screens to come.
        setTimeout(() => images.forEach((entry, id) => loadImage(entry, id)), 0);
      }
      missing = 0;
    },
  };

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
  }
  // A running audio context renders silence all the time: it sleeps two
  // seconds after the last sound, and the next touch wakes it.
  let audioIdle = 0;
  function soundPlayed() {
    clearTimeout(audioIdle);
    audioIdle = setTimeout(() => { if (audio && audio.state === 'running') audio.suspend().catch(() => {}); }, 2000);
  }
  function playBuffer(buffer) {
    if (!audio || !buffer || audio.state === 'closed') return;
    // Started while waking, it plays as soon as the context runs.
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    soundPlayed();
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

  // The desktop dialog's rules: digits only, at most four, a lone zero
  // replaced by the next digit, OK only with a number.
  function cleanEntry() {
    let v = entry.value.replace(/[^0-9]/g, '');
    if (v.length > 1) v = v.replace(/^0+(?=[0-9])/, '');
    v = v.slice(0, 4);
    if (v !== entry.value) entry.value = v;
    ok.disabled = v === '';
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
    const value = confirmed ? parseInt(entry.value, 10) : 0;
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

  const host = {
    click: playClick,
    restEnd: playRestEnd,
    prompt(id, text, value) { waiting.push({ id, text, value }); askNext(); },
    keepAwake() { wakeWanted = true; takeWakeLock(); },
    openTab(url) { window.open(url, '_blank', 'noopener,noreferrer'); },
    share(title, text, url) {
      if (!navigator.share) return false;
      const data = { title, text };
      if (url) data.url = url;
      if (navigator.canShare && !navigator.canShare(data)) return false;
      navigator.share(data).catch(() => {});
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
    wantNotifications() {
      if ('Notification' in window && Notification.permission === 'default')
        Notification.requestPermission().catch(() => {});
    },
  };

  // ---------------------------------------------------------------- input

  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    wakeAudio();
    const rect = canvas.getBoundingClientRect();
    if (!(rect.width > 0 && rect.height > 0)) return;
    Module._cv_press((e.clientX - rect.left) * canvas.width / rect.width,
                     (e.clientY - rect.top) * canvas.height / rect.height);
  });
  // No scrolling, zooming, text selection or context menu on the page.
  for (const type of ['touchstart', 'touchmove', 'gesturestart', 'dblclick', 'contextmenu', 'selectstart'])
    document.addEventListener(type, (e) => { if (!dialog.contains(e.target)) e.preventDefault(); }, { passive: false });
  document.addEventListener('keydown', (e) => {
    if (dialog.open || e.ctrlKey || e.metaKey || e.altKey || e.repeat) return;
    const k = KEYS[e.key];
    if (k === undefined) return;
    e.preventDefault();
    Module._cv_key(k);
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') takeWakeLock();
  });
  window.addEventListener('resize', fitCanvas);
  if (window.ResizeObserver) new ResizeObserver(fitCanvas).observe(canvas);

  // ---------------------------------------------------------------- start

  function text(fn) { return Module.UTF8ToString(Module['_' + fn]()); }

  async function start() {
    const [list, deployment, store] = await Promise.all([
      fetch('assets.json').then((r) => r.json()),
      fetch('deployment.ini').then((r) => (r.ok ? r.text() : ''), () => ''),
      openStore(),
    ]);
    const faces = [['dejavu-sans.woff2', '400'], ['dejavu-sans-bold.woff2', '700']].map(
      ([file, weight]) => new FontFace(FACE, 'url(fonts/' + file + ')', { weight }));
    const [app, files] = await Promise.all([
      createCorevia({ page: Object.assign({}, surface, host, storage) }),
      store ? readAll(store) : null,
      ...faces.map((f) => f.load().then((loaded) => document.fonts.add(loaded))),
    ]);
    Module = app;
    db = files ? store : null;

    if (!db) Module._cv_storage_unavailable();
    for (const [path, bytes] of files || []) {
      const at = Module._malloc(Math.max(bytes.length, 1));
      Module.HEAPU8.set(bytes, at);
      Module.ccall('cv_file', null, ['string', 'number', 'number'], [path, at, bytes.length]);
      Module._free(at);
    }
    list.images.forEach((img, id) => {
      images[id] = { file: img.file };
      Module.ccall('cv_image', null, ['string', 'number', 'number', 'number', 'number'],
                   [img.name, img.frame, id, img.w, img.h]);
    });
    Module.ccall('cv_launch', null, ['string', 'number'], [deployment, Date.now()]);
    fitCanvas();
    const loop = () => {
      requestAnimationFrame(loop);
      Module._cv_tick(Date.now());
    };
    loop();

    window.corevia = Object.freeze({
      draw: () => text('cv_draw_text'),
      state: () => text('cv_state_text'),
      save: () => text('cv_save_text'),
      screens: () => text('cv_screens_text'),
      frame: () => Module._cv_frame_number(),
    });

    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  function say(text) {
    const div = document.createElement('div');
    div.id = 'failure';
    div.textContent = text;
    document.body.append(div);
  }

  // One tab runs the app: two would write over each other's save file.
  // The lock is held for the page's life.
  function whenAlone(run) {
    if (!navigator.locks) return run();
    return navigator.locks.request('corevia-app', { ifAvailable: true }, (lock) => {
      if (!lock) {
        say('Corevia is already open in another tab or window.');
        return null;
      }
      return run().then(() => new Promise(() => {}));
    });
  }

  whenAlone(start).catch((e) => say('Corevia could not start: ' + (e && e.message ? e.message : e)));
})();
