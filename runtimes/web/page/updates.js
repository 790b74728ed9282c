// The service worker, registered once the page first painted with every
// picture in (its precache would otherwise race the page's own requests;
// the app's own first frame follows within a frame or two), and the builds
// it brings. A new build waits: it takes over when the app is on its main
// menu with nothing left to save (at the next open, or later in this visit,
// never during a training day), with a short notice, and the page opens
// again on it. So a page runs one build's files from start to end.
'use strict';

const CoreviaUpdates = (() => {
  let reg = null;
  let taking = false;

  const onMainMenu = () => !!window.corevia && /^screens start:/m.test(window.corevia.screens());

  function firstPaint() {
    return new Promise((resolve) => {
      if (performance.getEntriesByName('corevia-first-paint').length) {
        resolve();
        return;
      }
      if (!window.PerformanceObserver) {
        setTimeout(resolve, 1000);
        return;
      }
      const watch = new PerformanceObserver((list) => {
        if (!list.getEntriesByName('corevia-first-paint').length) return;
        watch.disconnect();
        resolve();
      });
      watch.observe({ type: 'mark', buffered: true });
    });
  }

  function notice(text) {
    const box = document.createElement('div');
    box.id = 'update-notice';
    box.setAttribute('role', 'status');
    box.textContent = text;
    Object.assign(box.style, {
      position: 'fixed', left: '50%', bottom: 'calc(env(safe-area-inset-bottom) + 12px)', transform: 'translateX(-50%)',
      zIndex: '10', padding: '0.6em 1.1em', borderRadius: '0.8em', background: '#fff', color: '#222',
      font: '0.9em "Corevia Sans", "DejaVu Sans", sans-serif', boxShadow: '0 4px 18px rgba(0,0,0,0.35)',
    });
    document.body.append(box);
  }

  // A waiting build takes over if the app is where nothing is lost.
  function offer() {
    if (taking || !reg || !reg.waiting || !navigator.serviceWorker.controller) return;
    if (!onMainMenu() || CoreviaStorage.pending()) return;
    taking = true;
    notice('Corevia is updating to its new version\u2026');
    reg.waiting.postMessage({ type: 'take-over' });
  }

  // The manifest after the first paint as well: the browser fetches its
  // install icon (27 kB) at once, on the way of the first frame's bytes.
  function linkManifest() {
    if (document.querySelector('link[rel="manifest"]')) return;
    const link = document.createElement('link');
    link.rel = 'manifest';
    link.href = 'manifest.webmanifest';
    document.head.append(link);
  }

  async function start() {
    firstPaint().then(linkManifest);
    if (!('serviceWorker' in navigator)) return;
    const controlled = !!navigator.serviceWorker.controller;
    // The page opens again on the new build (a first install just claims it).
    navigator.serviceWorker.addEventListener('controllerchange', () => { if (controlled) location.reload(); });
    await firstPaint();
    try {
      reg = await navigator.serviceWorker.register('sw.js');
    } catch (e) {
      return;
    }
    reg.addEventListener('updatefound', () => {
      const w = reg.installing;
      if (w) w.addEventListener('statechange', () => { if (w.state === 'installed') waits(); });
    });
    // Checked again now and then while a build waits: the user may come
    // back to the main menu. With none waiting, nothing wakes the page.
    let timer = 0;
    const waits = () => {
      if (!timer && reg.waiting) {
        timer = setInterval(() => {
          offer();
          if (taking || !reg.waiting) clearInterval(timer), timer = 0;
        }, 1000);
      }
      offer();
    };
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') reg.update().catch(() => {});
    });
    waits();
  }

  return Object.freeze({ start, offer });
})();
