// What the page adds around the app's 640 x 960 canvas: a small menu in a
// corner of the band beside it (Add to calendar, Notifications, Export
// records, Import records, About), the notice that asks for the
// notification permission, and the ask to turn a phone upright (a CSS
// rule in page.css shows it).
//
// The menu's calendar and records entries call window.corevia's
// addToCalendar(), exportRecords() and importRecords() and say the message
// they give back; an entry whose function the page has not got is hidden.
'use strict';

(function () {
  const page = (window.coreviaPage = window.coreviaPage || {});
  const on = (name, fn) => { (page[name] = page[name] || []).push(fn); };
  const gesture = window.coreviaGesture;
  const WHY = 'Corevia can tell you when a rest is over and when your next training day comes';
  const WHERE = 'Notifications are off for Corevia. To turn them on, open this site\'s settings ' +
    '(the icon beside the address, or the app\'s info) and allow Notifications.';
  const ASKED = 'corevia-notifications';  // 'declined' or 'refused': never asked again by itself
  const BUTTON = 44, MARGIN = 8;

  const remembered = () => { try { return localStorage.getItem(ASKED); } catch (e) { return null; } };
  const remember = (v) => { try { localStorage.setItem(ASKED, v); } catch (e) { /* asked again next time */ } };
  const permission = () => ('Notification' in window ? Notification.permission : 'unsupported');

  function element(tag, props, ...children) {
    const e = Object.assign(document.createElement(tag), props);
    e.append(...children);
    return e;
  }

  // ------------------------------------------------------------ a notice

  // One box at a time, in the band below the canvas where there is one.
  let box = null;
  function notice(id, lines, buttons = []) {
    close();
    box = element('div', { id, className: 'page-notice' });
    box.setAttribute('role', 'dialog');
    box.setAttribute('data-control', '');
    for (const l of lines) box.append(element('p', { textContent: l }));
    // A dialog is named by its first line, for a screen reader.
    if (box.firstChild) {
      box.firstChild.id = id + '-text';
      box.setAttribute('aria-labelledby', box.firstChild.id);
    }
    const row = element('div', { className: 'page-notice-buttons' });
    for (const [label, act, primary] of buttons.length ? buttons : [['OK', close]]) {
      const b = element('button', { type: 'button', textContent: label });
      if (primary) b.className = 'primary';
      b.addEventListener('click', act);
      row.append(b);
    }
    box.append(row);
    document.body.append(box);
  }
  function close() {
    if (box) box.remove();
    box = null;
  }

  // ------------------------------------------------------------ notifications

  function ask() {
    close();
    gesture.run(() => {
      Notification.requestPermission().then((answer) => {
        if (answer === 'denied') {
          remember('refused');
          notice('notify-off', [WHERE]);
        } else if (answer === 'default') {
          remember('declined');
        }
      }, () => notice('notify-off', [WHERE]));
    }, () => notice('notify-off', [WHERE]));
  }
  function offerNotifications({ fromMenu = false } = {}) {
    const now = permission();
    if (now === 'unsupported') {
      if (fromMenu) notice('notify-off', ['This browser shows no notifications.']);
      return;
    }
    if (now === 'granted') {
      if (fromMenu) notice('notify-on', ['Notifications are on.']);
      return;
    }
    if (now === 'denied') {
      if (fromMenu) notice('notify-off', [WHERE]);
      return;
    }
    if (!fromMenu && remembered()) return;
    notice('notify-ask', [WHY], [['Not now', () => { remember('declined'); close(); }], ['Allow', ask, true]]);
  }
  on('wantNotifications', () => offerNotifications());

  // ------------------------------------------------------------ the menu

  const button = element('button', { id: 'page-menu-button', type: 'button', hidden: true });
  button.setAttribute('aria-label', 'Menu');
  button.setAttribute('aria-haspopup', 'menu');
  button.setAttribute('aria-expanded', 'false');
  button.append(element('span'), element('span'), element('span'));
  const list = element('div', { id: 'page-menu', hidden: true });
  list.setAttribute('role', 'menu');
  list.setAttribute('data-control', '');

  // What an entry's function gives back ({ ok, message, how }), said.
  function say(result) {
    Promise.resolve(result).then((r) => {
      if (!r || typeof r !== 'object') return;
      let text = r.message;
      if (!text && r.how === 'downloaded') text = 'Saved as a file: open it to add it to your calendar.';
      if (!text && r.ok === false) text = 'Nothing was done.';
      if (text) notice('menu-result', [text]);
    }, (e) => notice('menu-result', ['That did not work: ' + (e && e.message ? e.message : e)]));
  }

  const api = (name) => (window.corevia && typeof window.corevia[name] === 'function' ? window.corevia[name] : null);
  const ENTRIES = [
    ['Add to calendar', () => api('addToCalendar'), () => say(api('addToCalendar')())],
    ['Notifications', () => true, () => offerNotifications({ fromMenu: true })],
    ['Export records', () => api('exportRecords'), () => say(api('exportRecords')())],
    ['Import records', () => api('importRecords'), () => say(api('importRecords')())],
    ['About', () => true, about],
  ];

  function about() {
    fetch('about.json').then((r) => (r.ok ? r.json() : {}), () => ({})).then((a) => {
      notice('about', ['Corevia, a sit-up coach', 'Version ' + (a.version || '?') + ', build ' + (a.build || '?')]);
    });
  }

  function openMenu() {
    list.replaceChildren();
    for (const [label, present, act] of ENTRIES) {
      if (!present()) continue;
      const item = element('button', { type: 'button', textContent: label });
      item.setAttribute('role', 'menuitem');
      item.addEventListener('click', () => { closeMenu(); act(); });
      list.append(item);
    }
    list.hidden = false;
    button.setAttribute('aria-expanded', 'true');
    place();
  }
  function closeMenu() {
    list.hidden = true;
    button.setAttribute('aria-expanded', 'false');
  }
  button.addEventListener('click', () => (list.hidden ? openMenu() : closeMenu()));
  document.addEventListener('pointerdown', (e) => {
    if (!list.hidden && !list.contains(e.target) && !button.contains(e.target)) closeMenu();
  }, true);
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && !list.hidden) { e.stopPropagation(); closeMenu(); button.focus(); }
  }, true);

  // The corner of the band beside the drawn canvas, as the app letterboxes
  // it (web_painter's fit); no band wide enough, no menu.
  function place() {
    const stage = document.getElementById('stage');
    const canvas = document.getElementById('screen');
    if (!stage || !canvas) return;
    const r = canvas.getBoundingClientRect();
    const scale = Math.min(r.width / 640, r.height / 960);
    const ox = (r.width - 640 * scale) / 2, oy = (r.height - 960 * scale) / 2;
    let x = null, y = null;
    if (oy >= BUTTON + 2 * MARGIN) {
      x = r.right - MARGIN - BUTTON;
      y = r.top + (oy - BUTTON) / 2;
    } else if (ox >= BUTTON + 2 * MARGIN) {
      x = r.right - ox + (ox - BUTTON) / 2;
      y = r.top + MARGIN;
    }
    button.hidden = x === null;
    if (x === null) { closeMenu(); return; }
    button.style.left = x + 'px';
    button.style.top = y + 'px';
    list.style.right = Math.max(MARGIN, window.innerWidth - (x + BUTTON)) + 'px';
    list.style.top = (y + BUTTON + 4) + 'px';
  }

  on('started', () => {
    document.body.append(button, list);
    place();
    window.addEventListener('resize', place);
    if (window.ResizeObserver) new ResizeObserver(place).observe(document.getElementById('screen'));
  });
})();
