// The service worker's part of the reminders: woken by Periodic Background
// Sync while no page of the app is open, it reads reminders.txt from the
// app's IndexedDB and shows what is due, with the desktop's rules:
// everything due as one notification with the latest one's saying; a
// reminder leaves the file only once the notification is shown; a file it
// cannot read is left as it is. It works under the reminders' lock, which
// the page takes to read its files, and never while the app runs (the app
// shows due reminders itself), so nothing is shown twice or lost.
'use strict';

const CoreviaReminderWorker = (() => {
  const SYNC_TAG = 'corevia-reminders';
  const NOTIFICATION_TAG = 'corevia-reminder';

  function names(scope) {
    const root = scope === '/';
    return {
      db: root ? 'corevia' : 'corevia:' + scope,
      app: root ? 'corevia-app' : 'corevia-app:' + scope,
      book: root ? 'corevia-reminders' : 'corevia-reminders:' + scope,
    };
  }

  // The app's database if it is there; never made here.
  function open(name) {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open(name);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => request.transaction.abort();
      request.onsuccess = () => {
        const db = request.result;
        db.onversionchange = () => db.close();
        resolve(db.objectStoreNames.contains('files') ? db : (db.close(), null));
      };
      request.onerror = () => resolve(null);
    });
  }

  // The file's text; null when there is none; undefined when it cannot be read.
  function read(store) {
    return new Promise((resolve) => {
      const get = store.get(CoreviaReminderFile.PATH);
      get.onsuccess = () => {
        if (get.result === undefined) return resolve(null);
        try {
          resolve(new TextDecoder('utf-8', { fatal: true }).decode(get.result));
        } catch (e) {
          resolve(undefined);
        }
      };
      get.onerror = () => resolve(undefined);
    });
  }

  // Takes the shown reminders out of the file as it is now; false when the
  // store refused.
  function remove(db, gone) {
    return new Promise((resolve) => {
      const tx = db.transaction('files', 'readwrite', { durability: 'strict' });
      const store = tx.objectStore('files');
      read(store).then((text) => {
        if (typeof text !== 'string' || !CoreviaReminderFile.parse(text)) return;
        store.put(new TextEncoder().encode(CoreviaReminderFile.without(text, gone)), CoreviaReminderFile.PATH);
      });
      tx.oncomplete = () => resolve(true);
      tx.onerror = tx.onabort = () => resolve(false);
    });
  }

  async function deliver(registration) {
    const n = names(new URL(registration.scope).pathname);
    const held = await navigator.locks.query();
    if ((held.held || []).some((l) => l.name === n.app)) return 'app open';
    return navigator.locks.request(n.book, async () => {
      const db = await open(n.db);
      if (!db) return 'no records';
      try {
        const text = await read(db.transaction('files', 'readonly').objectStore('files'));
        if (text === null) return 'no reminders';
        const list = CoreviaReminderFile.parse(text);
        if (!list) return 'unreadable';
        const due = CoreviaReminderFile.due(list, CoreviaReminderFile.nowDays());
        if (!due) return 'none due';
        // Shown already (the removal failed last time): not again.
        const showing = await registration.getNotifications({ tag: NOTIFICATION_TAG });
        if (!showing.some((s) => s.data && s.data.line === due.latest.line)) {
          await registration.showNotification(due.latest.title, {
            body: due.latest.message, tag: NOTIFICATION_TAG, icon: 'icon-192.png', badge: 'icon-192.png',
            data: { kind: 'reminder', line: due.latest.line, data: due.latest.data },
          });
        }
        if (!(await remove(db, due.all))) return 'shown, kept';
        if (due.all.length === list.length && registration.periodicSync)
          await registration.periodicSync.unregister(SYNC_TAG).catch(() => {});
        return 'shown';
      } finally {
        db.close();
      }
    });
  }

  self.addEventListener('periodicsync', (event) => {
    if (event.tag === SYNC_TAG) event.waitUntil(deliver(self.registration));
  });

  return Object.freeze({ SYNC_TAG, NOTIFICATION_TAG, names, deliver });
})();
