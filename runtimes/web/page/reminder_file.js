// reminders.txt as the app writes it (runtimes/common/reminder_list), read
// by the page and by the service worker: a header line, then one reminder
// a line, "FIRE\tTITLE\tMESSAGE\tDATA", tabs, newlines and backslashes
// escaped; FIRE in days since 1899-12-30 in local time.
'use strict';

const CoreviaReminderFile = (() => {
  const HEADER = 'corevia-reminders 1';
  const PATH = '/data/reminders.txt';
  const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

  function unescape(s) {
    return s.replace(/\\(.)/g, (m, c) => (c === 't' ? '\t' : c === 'n' ? '\n' : c === 'r' ? '\r' : c));
  }

  // The reminders, each with its line as written; null when the text is
  // not a reminders file (it is then never written over).
  function parse(text) {
    if (typeof text !== 'string') return null;
    const lines = text.split('\n');
    if (lines[0] !== HEADER) return null;
    const list = [];
    for (const line of lines.slice(1)) {
      const f = line.split('\t');
      if (f.length !== 4 || !NUMBER.test(f[0]) || !Number.isFinite(Number(f[0]))) continue;
      list.push({ fire: Number(f[0]), title: unescape(f[1]), message: unescape(f[2]), data: unescape(f[3]), line });
    }
    return list;
  }

  // The text without the lines of `gone` (each taken out once); lines the
  // reader skipped stay as they were.
  function without(text, gone) {
    const lines = text.split('\n');
    for (const r of gone) {
      const at = lines.indexOf(r.line, 1);
      if (at > 0) lines.splice(at, 1);
    }
    return lines.join('\n');
  }

  // Local wall-clock days since 1899-12-30, and back.
  function nowDays(date = new Date()) {
    const local = Date.UTC(date.getFullYear(), date.getMonth(), date.getDate(), date.getHours(),
      date.getMinutes(), date.getSeconds(), date.getMilliseconds());
    return local / 86400000 + 25569;
  }
  function dateOf(days) {
    const u = new Date(Math.round((days - 25569) * 86400000));
    return new Date(u.getUTCFullYear(), u.getUTCMonth(), u.getUTCDate(), u.getUTCHours(), u.getUTCMinutes(),
      u.getUTCSeconds());
  }

  // Everything due makes one notification, with the latest one's saying.
  function due(list, now) {
    const all = list.filter((r) => r.fire <= now);
    if (!all.length) return null;
    let latest = all[0];
    for (const r of all) if (r.fire >= latest.fire) latest = r;
    return { all, latest };
  }

  return Object.freeze({ HEADER, PATH, parse, without, nowDays, dateOf, due });
})();
