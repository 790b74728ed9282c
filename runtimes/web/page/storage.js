// The app's files in the page's IndexedDB, one database per deployment
// (the folder the page is served from), so two deployments on one origin
// keep their own records. A flush from the app is one transaction: it
// commits whole or not at all, and its own result goes back to the app.
//
// The database may go while the app runs: the browser's site data cleared
// (its connection closes), another tab deleting or upgrading it (a
// versionchange, on which this page lets go). It is opened again, and the
// app sends everything it holds once more. Writes still waiting are tried
// on a timer, also while the page is hidden, and once more when it is
// hidden or closed. A browser that refuses the storage at launch is told
// about on the page, outside the canvas.
'use strict';

const CoreviaStorage = (() => {
  const STORE = 'files';
  // The deployment: the folder of the page. The root keeps the name earlier
  // builds used for every deployment, so its records stay where they are.
  const scope = new URL('./', document.baseURI).pathname;
  const DB = scope === '/' ? 'corevia' : 'corevia:' + scope;
  const LOCK = scope === '/' ? 'corevia-app' : 'corevia-app:' + scope;
  // Held by the service worker while it delivers reminders from the file.
  const BOOK_LOCK = scope === '/' ? 'corevia-reminders' : 'corevia-reminders:' + scope;
  const REMINDERS = '/data/reminders.txt';
  const told = (bytes) => {
    if (typeof CoreviaReminders !== 'undefined')
      CoreviaReminders.stored(bytes ? new TextDecoder().decode(bytes) : null);
  };

  let app = null;  // the Module, once it runs
  let db = null;
  let reopening = null;

  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  function open() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(DB, 1);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      // Another tab holds an old version open: wait for it (it is told to
      // let go), the request goes on by itself.
      request.onblocked = () => {};
    });
  }

  // Read under the reminders' lock: never halfway through a delivery.
  function readAll(d) {
    if (navigator.locks) {
      return navigator.locks.request(BOOK_LOCK, () => readAllNow(d)).catch(() => readAllNow(d));
    }
    return readAllNow(d);
  }

  function readAllNow(d) {
    return new Promise((resolve) => {
      const files = [];
      let tx;
      try {
        tx = d.transaction(STORE, 'readonly');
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

  function attach(d) {
    db = d;
    if (!d) return;
    // Another tab deletes or upgrades the database: let go, so it is not
    // blocked and nothing is written into a database about to vanish.
    d.onversionchange = () => {
      d.close();
      lost(d);
    };
    // The browser closed it (site data cleared).
    d.onclose = () => lost(d);
  }

  function lost(d) {
    if (db !== d) return;
    db = null;
    if (app) app._cv_storage_lost();
    reopen();
    keep();
  }

  // Opens the database again (backing off while the browser refuses), then
  // the app sends everything it holds.
  function reopen() {
    if (reopening) return;
    reopening = (async () => {
      for (let wait = 250; ; wait = Math.min(wait * 2, 15000)) {
        const d = await open();
        if (d) {
          attach(d);
          if (app) app._cv_storage_reset();
          keep();
          return;
        }
        await sleep(wait);
      }
    })().finally(() => { reopening = null; });
  }

  // What Module.page gets for the app's flushes.
  let flush = null;
  let unavailable = false;
  const page = {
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
        app._cv_flushed(f.ticket, stored ? 1 : 0);
        keep();
      };
      const refuse = () => setTimeout(() => answer(false), 0);
      if (!db) {
        if (!unavailable) reopen();
        refuse();
        return;
      }
      let tx;
      try {
        tx = db.transaction(STORE, 'readwrite', { durability: 'strict' });
        const store = tx.objectStore(STORE);
        for (const [path, bytes] of f.puts) store.put(bytes, path);
        for (const path of f.deletes) store.delete(path);
      } catch (e) {
        // A connection that is closing: open it again.
        if (e && e.name === 'InvalidStateError') lost(db);
        if (tx) try { tx.abort(); } catch (e2) { /* done already */ }
        refuse();
        return;
      }
      tx.oncomplete = () => {
        answer(true);
        const put = f.puts.find(([p]) => p === REMINDERS);
        if (put) told(put[1]);
        else if (f.deletes.includes(REMINDERS)) told(null);
      };
      tx.onerror = (e) => { e.preventDefault(); answer(false); };
      tx.onabort = () => answer(false);
    },
  };

  // Said once at launch, in the band below the app, when nothing will be kept.
  function warn() {
    const box = document.createElement('div');
    box.id = 'storage-refused';
    box.setAttribute('role', 'alert');
    const title = document.createElement('strong');
    title.textContent = 'This browser will not keep your records.';
    const why = document.createElement('span');
    why.textContent = ' It refuses this site storage (a private window, or site data blocked). To keep them, '
      + 'open Corevia in a normal window, or allow this site\'s data in the browser\'s settings, then reload.';
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = 'OK';
    close.addEventListener('click', () => box.remove());
    box.append(title, why, close);
    Object.assign(box.style, {
      position: 'fixed', left: '0', right: '0', bottom: '0', zIndex: '10', boxSizing: 'border-box',
      padding: '0.6em 1em calc(env(safe-area-inset-bottom) + 0.6em)', background: '#fff3cd', color: '#222',
      font: '0.8em/1.3 "Corevia Sans", "DejaVu Sans", sans-serif', boxShadow: '0 -2px 10px rgba(0,0,0,0.4)',
    });
    Object.assign(close.style, { marginLeft: '0.6em', font: 'inherit', fontWeight: 'bold', padding: '0.2em 0.9em' });
    // A tap on the notice is not a tap on the app.
    box.addEventListener('pointerdown', (e) => e.stopPropagation());
    document.body.append(box);
  }

  // The retry timer runs only while something waits to be stored: a still
  // page with everything saved is not woken each second. Each frame and
  // each change of the database arms it again if needed.
  let retries = 0;
  function keep() {
    if (retries || !app || !db || app._cv_saves_pending() !== 1) return;
    retries = setInterval(() => {
      app._cv_saves_tick(performance.now());
      if (app._cv_saves_pending() !== 1) {
        clearInterval(retries);
        retries = 0;
      }
    }, 1000);
  }

  // The app runs: retries on a timer (the page's timers run, slowed, while
  // it is hidden) and once more when the page is hidden or closed.
  function started(module, files) {
    app = module;
    const book = (files || []).find(([p]) => p === REMINDERS);
    told(book ? book[1] : null);
    if (!db) {
      unavailable = true;
      warn();
      return;
    }
    keep();
    const last = () => app._cv_saves_last_try();
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') last(); });
    window.addEventListener('pagehide', last);
  }

  return Object.freeze({ DB, LOCK, scope, open, readAll, attach, page, started, keep,
    pending: () => (app ? app._cv_saves_pending() === 1 : false) });
})();
