// The launch screen: the app's first frame drawn at build time by the
// page's own painter (an SVG in index.html), shown before any script runs.
// The page's scripts (data-scripts, already preloaded) and the first
// screen's pictures (data-pictures) are started once it is painted: run or
// parsed before, they held its paint back. It goes in the task that paints
// the app's own first frame (the canvas under it holds the same picture
// then); the time the browser really painted it is the mark
// corevia-launch-screen (Element Timing's renderTime).
'use strict';

(function () {
  const img = document.getElementById('launch');
  const me = document.querySelector('script[data-launch]');
  const list = (name) => ((me && me.dataset[name]) || '').split(' ').filter(Boolean);
  const page = (window.coreviaPage = window.coreviaPage || {});
  if (img) page.firstFrame = [].concat(page.firstFrame || [], () => img.remove());

  const types = window.PerformanceObserver ? PerformanceObserver.supportedEntryTypes || [] : [];
  if (img && types.includes('element')) {
    const seen = new PerformanceObserver((entries) => {
      for (const e of entries.getEntries()) {
        if (e.identifier !== 'corevia-launch' || !(e.renderTime > 0)) continue;
        performance.mark('corevia-launch-screen', { startTime: e.renderTime });
        seen.disconnect();
        return;
      }
    });
    // Buffered: the picture may be painted before this script runs.
    seen.observe({ type: 'element', buffered: true });
  }

  function start() {
    for (const file of list('pictures')) {
      const link = document.createElement('link');
      link.rel = 'preload';
      link.as = 'image';
      link.type = 'image/svg+xml';
      link.href = file;
      document.head.append(link);
    }
    // In their order, as the deferred scripts they stand for.
    for (const file of list('scripts')) {
      const script = document.createElement('script');
      script.src = file;
      script.async = false;
      document.body.append(script);
    }
  }
  if (!list('scripts').length) return;  // the page's own tags run them
  // After the frame that paints the launch screen: a timer set in its
  // animation frame runs once that frame is drawn. A picture that does not
  // come soon is not waited for, nor a frame a hidden page never draws.
  let started = false;
  const once = () => { if (!started) { started = true; start(); } };
  const shown = img ? Promise.race([img.decode().catch(() => {}), new Promise((r) => setTimeout(r, 500))]) : Promise.resolve();
  shown.then(() => {
    requestAnimationFrame(() => setTimeout(once, 0));
    setTimeout(once, 250);
  });
})();
