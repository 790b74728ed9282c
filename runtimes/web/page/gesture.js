// The activation path. A browser lets a page open a tab, show the share
// sheet or ask a permission only while it holds a user activation, which a
// finger gives when it lifts (pointerup, touchend, click), a mouse or a key
// when pressed. The app acts on the touch-down, in the next animation
// frame, while the finger is still down: what it asks for then waits for
// the event that ends the same gesture.
//
// window.coreviaGesture.run(act, refused): act() at once where the page
// holds an activation, else at the end of the gesture in progress (within
// BOUND_MS of it); refused() when there is none to wait for.
// window.coreviaGesture.offerLink(address): the one-line notice with the
// address to tap, for an address that could not open by itself.
'use strict';

(function () {
  // How long after a finger lifts a request may still wait for the events
  // of the same gesture (pointerup, touchend and click come within a few ms).
  const BOUND_MS = 600;
  // The longest a finger may stay down.
  const HELD_MS = 10000;

  const downs = new Set();
  let waiting = [];
  let expiry = 0;

  // Browsers without navigator.userActivation: a finger down means none yet.
  const active = () => (navigator.userActivation ? navigator.userActivation.isActive : downs.size === 0);

  function giveUp() {
    clearTimeout(expiry);
    const tasks = waiting;
    waiting = [];
    for (const t of tasks) t.refused();
  }
  function expireIn(ms) {
    clearTimeout(expiry);
    expiry = setTimeout(giveUp, ms);
  }
  function settle() {
    if (!waiting.length || !active()) return;
    clearTimeout(expiry);
    const tasks = waiting;
    waiting = [];
    for (const t of tasks) {
      if (active()) t.act();
      else t.refused();  // the first took the activation (a tab opened)
    }
  }

  function run(act, refused) {
    if (active()) { act(); return; }
    if (!downs.size) { refused(); return; }
    waiting.push({ act, refused });
    expireIn(HELD_MS);
  }

  const capture = { capture: true, passive: true };
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'mouse') downs.add(e.pointerId);
    settle();
  }, capture);
  for (const type of ['pointerup', 'pointercancel']) {
    window.addEventListener(type, (e) => {
      downs.delete(e.pointerId);
      settle();
      if (waiting.length && !downs.size) expireIn(BOUND_MS);
    }, capture);
  }
  for (const type of ['touchend', 'click', 'mousedown', 'keydown', 'keyup']) window.addEventListener(type, settle, capture);

  // ------------------------------------------------------------ the notice

  let notice = null, hideTimer = 0;
  function offerLink(address) {
    if (!notice) {
      notice = document.createElement('div');
      notice.id = 'link-notice';
      notice.setAttribute('role', 'status');
      document.body.append(notice);
    }
    const link = document.createElement('a');
    link.href = address;
    link.target = '_blank';
    link.rel = 'noopener noreferrer';
    let shown = address;
    try {
      const u = new URL(address);
      shown = u.host + (u.pathname.length > 1 ? u.pathname : '');
    } catch (e) { /* shown whole */ }
    link.textContent = shown;
    link.addEventListener('click', () => { notice.hidden = true; });
    notice.replaceChildren(document.createTextNode('Tap to open: '), link);
    notice.hidden = false;
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => { notice.hidden = true; }, 15000);
  }

  window.coreviaGesture = Object.freeze({ run, offerLink, active });
})();
