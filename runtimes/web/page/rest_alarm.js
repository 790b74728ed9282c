// The end of a rest reaches a hidden page. A hidden page gets no animation
// frames, but its timers still run (slowed to about once a second), so where
// notifications are allowed the app's frames are run from a timer while the
// page is hidden: the rest ends in the app at its wall-clock time, and its
// cue shows a system notification "Rest is over" through the service worker,
// with a vibration and a tag, so a second replaces the first. The tone plays
// when the page is back, as it would have. A rest left early, or a page in
// view, shows nothing: the cue only comes when a rest runs out.
'use strict';

const CoreviaRestAlarm = (() => {
  const TITLE = 'Rest is over';
  const TAG = 'corevia-rest';
  let owed = false;  // a cue came while hidden: its tone plays on return
  let play = null;

  const hidden = () => document.visibilityState === 'hidden';

  function notify() {
    if (!allowed() || !navigator.serviceWorker) return;
    navigator.serviceWorker.getRegistration().then((reg) => {
      if (!reg) return undefined;
      return reg.showNotification(TITLE, {
        tag: TAG, renotify: true, vibrate: [300, 150, 300, 150, 300], icon: 'icon-192.png',
        badge: 'icon-192.png', requireInteraction: false, data: { kind: 'rest' },
      });
    }).catch(() => {});
  }

  // Stands for the page's rest-end cue.
  function cue(playTone) {
    play = playTone;
    return () => {
      if (!hidden()) {
        playTone();
        return;
      }
      owed = true;
      notify();
    };
  }

  function back() {
    if (hidden()) return;
    if (owed && play) play();
    owed = false;
    // The notification said what the screen now says.
    if (navigator.serviceWorker) {
      navigator.serviceWorker.getRegistration()
        .then((reg) => reg && reg.getNotifications({ tag: TAG }))
        .then((list) => (list || []).forEach((n) => n.close()))
        .catch(() => {});
    }
  }

  const allowed = () => 'Notification' in window && Notification.permission === 'granted';

  // `tick` runs the frames due now (what an animation frame does). Only
  // where a notification can be shown: otherwise the frames owed wait for
  // the page's return, as they always did.
  // The timer runs only while the page is hidden: a shown page's frames
  // come from its own loop, and a still one must not wake twice a second.
  function start(tick) {
    let timer = 0;
    const watch = () => {
      clearInterval(timer);
      timer = hidden() ? setInterval(() => { if (hidden() && allowed()) tick(); }, 500) : 0;
    };
    document.addEventListener('visibilitychange', watch);
    document.addEventListener('visibilitychange', back);
    watch();
  }

  return Object.freeze({ TITLE, TAG, cue, start });
})();
