// The reminder reaches a closed app: Periodic Background Sync registered
// while a reminder is pending, and the service worker, woken with the page
// closed, shows what is due once and takes it out of reminders.txt only
// after showing it; a file it cannot read is left as it is. And the next
// training day as a calendar file a real iCalendar reader takes.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness');
const { runOnPage } = require('./script');
const { until } = require('./session');

const START_MS = Date.UTC(2026, 2, 5, 18, 30, 0);
// Through set 3 to the feedback screen: the day logged, the reminder scheduled.
const DAY = 'frames 16\npress 320 550\nanswer ok 21\nframes 16\npress 320 750\nframes 16\npress 320 850\n'
  + 'frames 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16';

async function quietly(page, expression) {
  const cdp = page.cdp || (page.cdp = await page.createCDPSession());
  const r = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.text + ' ' + JSON.stringify(r.exceptionDetails.exception));
  return r.result.value;
}

// reminders.txt in IndexedDB (null: none); `write` replaces it first.
const book = (page, write) => quietly(page, `new Promise((resolve, reject) => {
  const open = indexedDB.open('corevia');
  open.onsuccess = () => {
    const db = open.result;
    const tx = db.transaction('files', 'readwrite');
    const store = tx.objectStore('files');
    const write = ${JSON.stringify(write === undefined ? null : write)};
    if (write !== null) store.put(new TextEncoder().encode(write), '/data/reminders.txt');
    const get = store.get('/data/reminders.txt');
    tx.oncomplete = () => { db.close(); resolve(get.result ? new TextDecoder().decode(get.result) : null); };
    tx.onerror = () => reject(tx.error);
  };
  open.onerror = () => reject(open.error);
})`);

const notifications = (page) => quietly(page, `navigator.serviceWorker.getRegistration()
  .then((reg) => reg.getNotifications({ tag: 'corevia-reminder' }))
  .then((list) => list.map((n) => ({ title: n.title, body: n.body })))`);
const closeNotifications = (page) => quietly(page, `navigator.serviceWorker.getRegistration()
  .then((reg) => reg.getNotifications()).then((list) => { list.forEach((n) => n.close()); return list.length; })`);

async function wokenBySync(cdp, origin) {
  const regs = [];
  cdp.on('ServiceWorker.workerRegistrationUpdated', (e) => regs.push(...e.registrations));
  await cdp.send('ServiceWorker.enable');
  for (let i = 0; i < 50 && !regs.some((r) => !r.isDeleted); ++i) await new Promise((r) => setTimeout(r, 100));
  const reg = regs.find((r) => !r.isDeleted && r.scopeURL.startsWith(origin));
  assert.ok(reg, 'no registration');
  return () => cdp.send('ServiceWorker.dispatchPeriodicSyncEvent',
    { origin, registrationId: reg.registrationId, tag: 'corevia-reminders' });
}

test('the worker shows a due reminder with the page closed, once, and takes it out after', async () => {
  const server = await h.serve();
  const origin = new URL(server.url).origin;
  const browser = await h.launch(h.profile());
  try {
    const b = await browser.target().createCDPSession();
    await b.send('Browser.grantPermissions', { origin, permissions: ['notifications', 'periodicBackgroundSync'] });
    const app = await h.openApp(browser, server.url, { startMs: START_MS });
    await h.waitFor(app, () => navigator.serviceWorker.ready.then((r) => !!r.active));
    await runOnPage(app, DAY);
    const file = await until('the reminder stored', async () => {
      const b = await book(app);
      return b && b.split('\n').length > 2 && b;
    });
    await until('periodic sync registered', () => quietly(app, `navigator.serviceWorker.ready
      .then((r) => r.periodicSync.getTags()).then((t) => t.includes('corevia-reminders'))`));
    const saying = file.split('\n')[1].split('\t')[2];
    await app.close();

    // Another page of the origin, not the app; the reminder (two days after
    // 2026-03-05) is due by the worker's clock.
    const other = await h.newPage(browser);
    await other.goto(server.url + 'assets.json');
    await until('the app gone', () => quietly(other,
      "navigator.locks.query().then((q) => !q.held.some((l) => l.name === 'corevia-app'))"));
    const sync = await wokenBySync(await other.createCDPSession(), origin);
    await sync();
    const shown = await until('the notification', async () => {
      const n = await notifications(other);
      return n.length && n;
    });
    assert.deepEqual(shown, [{ title: 'Time to Workout!', body: saying }]);
    await until('the reminder out of the file', async () => await book(other) === 'corevia-reminders 1\n');
    await until('periodic sync unregistered', () => quietly(other, `navigator.serviceWorker.getRegistration()
      .then((r) => r.periodicSync.getTags()).then((t) => !t.includes('corevia-reminders'))`));

    // Woken again: nothing more to show.
    await closeNotifications(other);
    await sync();
    await new Promise((r) => setTimeout(r, 1500));
    assert.deepEqual(await notifications(other), []);

    // A file it cannot read: nothing shown, the file as it was.
    const strange = 'reminders of another app\n46000\tTitle\tBody\tx\n';
    await book(other, strange);
    await sync();
    await new Promise((r) => setTimeout(r, 1500));
    assert.deepEqual(await notifications(other), []);
    assert.equal(await book(other), strange);

    // Two due: one notification, the latest one's saying; both leave the file.
    const two = 'corevia-reminders 1\n46000.5\tEarlier\tfirst\td\n46001.25\tTime to Workout!\tlatest\td\n';
    await book(other, two);
    await sync();
    const one = await until('one notification', async () => {
      const n = await notifications(other);
      return n.length && n;
    });
    assert.deepEqual(one, [{ title: 'Time to Workout!', body: 'latest' }]);
    await until('both out of the file', async () => await book(other) === 'corevia-reminders 1\n');
  } finally {
    await browser.close();
    server.close();
  }
});

test('the next training day as a calendar file: time, text, alarm and a stable UID', async () => {
  const server = await h.serve();
  const browser = await h.launch(h.profile());
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'corevia-ics-'));
  try {
    const app = await h.openApp(browser, server.url, { startMs: START_MS });
    const b = await browser.target().createCDPSession();
    await b.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await runOnPage(app, DAY);
    const file = await until('the reminder', async () => {
      const b = await book(app);
      return b && b.split('\n').length > 2 && b;
    });
    const [fire, title, saying] = file.split('\n')[1].split('\t');

    const read = [];
    for (let i = 0; i < 2; ++i) {
      // A page makes one download without a tap (the menu's tap allows more).
      if (i) {
        await app.reload({ waitUntil: 'load' });
        await h.waitFor(app, () => window.corevia !== undefined);
      }
      const how = await quietly(app, 'window.corevia.addToCalendar()');
      assert.deepEqual(how, { ok: true, how: 'downloaded' });
      const ics = path.join(downloads, 'corevia-next-workout.ics');
      await until('the download', () => fs.existsSync(ics));
      read.push(JSON.parse(execFileSync('/usr/bin/python3', ['-c', `
import json, sys
from icalendar import Calendar
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
ev = [c for c in cal.walk('VEVENT')]
al = [c for c in cal.walk('VALARM')]
print(json.dumps({'events': len(ev), 'uid': str(ev[0]['UID']), 'start': ev[0].decoded('DTSTART').isoformat(),
  'summary': str(ev[0]['SUMMARY']), 'description': str(ev[0]['DESCRIPTION']),
  'alarms': len(al), 'action': str(al[0]['ACTION']), 'trigger': str(al[0].decoded('TRIGGER'))}))
`, ics]).toString()));
      fs.rmSync(ics);
    }
    // Fire time: days since 1899-12-30 in the page's time zone (UTC here).
    const startMs = Math.round((Number(fire) - 25569) * 86400000);
    const want = new Date(Math.round(startMs / 1000) * 1000).toISOString().replace('.000Z', '+00:00');
    assert.deepEqual(read[0], { events: 1, uid: read[0].uid, start: want, summary: title, description: saying,
      alarms: 1, action: 'DISPLAY', trigger: '0:00:00' });
    assert.equal(read[1].uid, read[0].uid);
    assert.match(read[0].uid, /^corevia-/);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});
