// The launch screen: first-frame.svg, the app's first frame drawn at build
// time by the page's own painter, shown by index.html before any script
// runs. It goes in the task that paints the app's own first frame (the
// canvas under it holds the same picture then), and the time the browser
// really painted it is the mark corevia-launch-screen (Element Timing).
'use strict';

(function () {
  const img = document.getElementById('launch');
  if (!img) return;
  const page = (window.coreviaPage = window.coreviaPage || {});
  page.firstFrame = [].concat(page.firstFrame || [], () => img.remove());
  const types = window.PerformanceObserver ? PerformanceObserver.supportedEntryTypes || [] : [];
  if (!types.includes('element')) return;
  const seen = new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      if (e.identifier !== 'corevia-launch' || !(e.renderTime > 0)) continue;
      performance.mark('corevia-launch-screen', { startTime: e.renderTime });
      seen.disconnect();
      return;
    }
  });
  // Buffered: the picture is usually painted before this script runs.
  seen.observe({ type: 'element', buffered: true });
})();
