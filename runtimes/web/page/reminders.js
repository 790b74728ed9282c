// The reminders outside the app's own screens: Periodic Background Sync
// where the browser offers it (registered while a reminder is pending, so
// the service worker shows it with the page closed), and, everywhere, the
// next training day as a calendar event the phone's own calendar reminds
// of (window.corevia.addToCalendar, called from the page's menu).
'use strict';

const CoreviaReminders = (() => {
  const TAG = 'corevia-reminders';
  let registered = null;  // what was last asked of the browser

  // reminders.txt as the store now holds it (null: none).
  async function stored(text) {
    const list = text == null ? [] : CoreviaReminderFile.parse(text) || [];
    const want = list.length > 0;
    if (want === registered || !('serviceWorker' in navigator)) return;
    registered = want;
    try {
      const reg = await navigator.serviceWorker.ready;
      if (!reg.periodicSync) return;
      if (!want) {
        await reg.periodicSync.unregister(TAG);
        return;
      }
      const permission = await navigator.permissions.query({ name: 'periodic-background-sync' });
      if (permission.state === 'granted') await reg.periodicSync.register(TAG, { minInterval: 60 * 60 * 1000 });
    } catch (e) {
      registered = null;  // asked again at the next change
    }
  }

  // RFC 5545 text: escaped, lines folded at 75 octets, CRLF.
  function icsText(s) {
    return String(s).replace(/\\/g, '\\\\').replace(/;/g, '\\;').replace(/,/g, '\\,')
      .replace(/\r\n|\r|\n/g, '\\n');
  }
  function fold(line) {
    const bytes = new TextEncoder().encode(line);
    if (bytes.length <= 75) return line;
    const out = [];
    let part = '', size = 0;
    for (const ch of line) {
      const n = new TextEncoder().encode(ch).length;
      if (size + n > (out.length ? 74 : 75)) {
        out.push(part);
        part = '';
        size = 0;
      }
      part += ch;
      size += n;
    }
    out.push(part);
    return out.join('\r\n ');
  }
  function utc(date) {
    return date.toISOString().replace(/[-:]/g, '').replace(/\.\d{3}/, '');
  }
  // A stable name for a reminder: the same one added twice replaces itself.
  function uid(r) {
    let h = 0x811c9dc5;
    for (const c of new TextEncoder().encode(r.fire + '\t' + r.title + '\t' + r.data)) {
      h ^= c;
      h = Math.imul(h, 0x01000193) >>> 0;
    }
    return 'corevia-' + (r.data || 'reminder').replace(/[^A-Za-z0-9_-]/g, '') + '-' + h.toString(16).padStart(8, '0')
      + '@' + (location.host || 'corevia');
  }

  // The calendar file for a reminder.
  function calendar(r, now = new Date()) {
    const start = CoreviaReminderFile.dateOf(r.fire);
    const lines = [
      'BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Corevia//Corevia//EN', 'CALSCALE:GREGORIAN', 'METHOD:PUBLISH',
      'BEGIN:VEVENT', 'UID:' + uid(r), 'DTSTAMP:' + utc(now), 'DTSTART:' + utc(start), 'DURATION:PT15M',
      'SUMMARY:' + icsText(r.title), 'DESCRIPTION:' + icsText(r.message),
      'BEGIN:VALARM', 'ACTION:DISPLAY', 'DESCRIPTION:' + icsText(r.message), 'TRIGGER;RELATED=START:PT0S',
      'END:VALARM', 'END:VEVENT', 'END:VCALENDAR',
    ];
    return lines.map(fold).join('\r\n') + '\r\n';
  }

  // Hands a file to the share sheet where the browser can, else downloads
  // it. Gives how: 'shared', 'downloaded' or 'cancelled'.
  async function handOver(name, type, bytes, title) {
    const file = new File([bytes], name, { type });
    if (navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      try {
        await navigator.share({ files: [file], title });
        return 'shared';
      } catch (e) {
        if (e && e.name === 'AbortError') return 'cancelled';
        // Refused (no activation, not allowed): the download below.
      }
    }
    const url = URL.createObjectURL(file);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return 'downloaded';
  }

  // The next training day to the phone's calendar. `text` is reminders.txt
  // as the app holds it.
  async function addToCalendar(text) {
    const list = CoreviaReminderFile.parse(text || '') || [];
    const now = CoreviaReminderFile.nowDays();
    const next = list.filter((r) => r.fire > now).sort((a, b) => a.fire - b.fire)[0];
    if (!next) return { ok: false, message: 'No training day is scheduled yet: finish a training day first.' };
    const how = await handOver('corevia-next-workout.ics', 'text/calendar', calendar(next), next.title);
    return { ok: how !== 'cancelled', how };
  }

  return Object.freeze({ TAG, stored, calendar, addToCalendar, handOver });
})();
