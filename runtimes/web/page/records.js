// What the page's menu offers beside the app's own screens, as
// window.corevia functions: the next training day to the calendar, and the
// records exported and imported (savedata.ini as the app stores it, read
// with the app's own reader). Each gives { ok, message } for the menu to
// say (and `how` a file went: shared or downloaded).
'use strict';

const CoreviaPageFiles = (() => {
  const MAX_IMPORT = 16 << 20;  // records::kMaxImportBytes

  // The text (and bytes) the app handed over last.
  function out(Module, at) {
    return Module.HEAPU8.slice(at, at + Module._cv_out_length());
  }
  function lines(bytes) {
    return new TextDecoder().decode(bytes).split('\n');
  }

  // A file as the app holds it, byte for byte; null when there is none.
  function bytesOf(Module, path) {
    const b = out(Module, Module.ccall('cv_file_bytes', 'number', ['string'], [path]));
    return b.length ? b : null;
  }

  // Asks before the records are replaced; resolves true for "Replace".
  function confirmReplace(holds) {
    return new Promise((resolve) => {
      const d = document.createElement('dialog');
      d.id = 'import-confirm';
      const p = document.createElement('p');
      p.textContent = 'This file holds ' + holds + '. Replace your records with it? '
        + 'Your current records are kept as a copy in this browser.';
      const menu = document.createElement('menu');
      const no = document.createElement('button');
      no.type = 'button';
      no.id = 'import-cancel';
      no.textContent = 'Cancel';
      const yes = document.createElement('button');
      yes.type = 'button';
      yes.id = 'import-replace';
      yes.textContent = 'Replace';
      menu.append(no, yes);
      d.append(p, menu);
      Object.assign(d.style, { maxWidth: 'min(90vw, 26em)', border: '0', borderRadius: '1em', padding: '1.2em',
        font: '1em/1.4 "Corevia Sans", "DejaVu Sans", sans-serif', color: '#222' });
      Object.assign(menu.style, { display: 'flex', gap: '0.8em', margin: '1em 0 0', padding: '0' });
      for (const b of [no, yes]) Object.assign(b.style, { flex: '1', font: 'inherit', fontWeight: 'bold', padding: '0.7em',
        border: '0', borderRadius: '0.6em', background: b === yes ? '#1e6fd9' : '#dee2e7', color: b === yes ? '#fff' : '#222' });
      const done = (answer) => {
        d.close();
        d.remove();
        resolve(answer);
      };
      no.addEventListener('click', () => done(false));
      yes.addEventListener('click', () => done(true));
      d.addEventListener('cancel', (e) => { e.preventDefault(); done(false); });
      for (const type of ['pointerdown', 'touchstart']) d.addEventListener(type, (e) => e.stopPropagation());
      document.body.append(d);
      d.showModal();
    });
  }

  // A file chosen by the user (the menu's tap opens the picker).
  function pick() {
    return new Promise((resolve) => {
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = '.ini,text/plain';
      input.addEventListener('change', () => resolve(input.files[0] || null), { once: true });
      input.addEventListener('cancel', () => resolve(null), { once: true });
      input.click();
    });
  }

  function api(Module) {
    return {
      addToCalendar() {
        const b = bytesOf(Module, CoreviaReminderFile.PATH);
        return CoreviaReminders.addToCalendar(b ? new TextDecoder().decode(b) : '');
      },

      async exportRecords() {
        const b = out(Module, Module._cv_export());
        const nl = b.indexOf(10), nl2 = b.indexOf(10, nl + 1);
        const head = new TextDecoder().decode(b.subarray(0, nl)).split(' ');
        if (head[0] !== 'ok') return { ok: false, message: new TextDecoder().decode(b.subarray(nl + 1)) };
        const note = new TextDecoder().decode(b.subarray(nl + 1, nl2)).trim();
        const bytes = b.subarray(nl2 + 1, nl2 + 1 + Number(head[1]));
        const how = await CoreviaReminders.handOver('savedata.ini', 'text/plain', bytes, 'Corevia records');
        return { ok: how !== 'cancelled', how, message: (how === 'shared' ? 'Records shared.' : how === 'downloaded'
          ? 'Records saved as savedata.ini.' : 'Nothing was exported.') + (note ? ' ' + note : '') };
      },

      // `file` (a File or Blob), else the user picks one.
      async importRecords(file) {
        const f = file || await pick();
        if (!f) return { ok: false, message: 'No file was chosen; nothing was changed.' };
        if (f.size > MAX_IMPORT) return { ok: false, message: 'This file is too large to be Corevia\'s records.' };
        let bytes;
        try {
          bytes = new Uint8Array(await f.arrayBuffer());
        } catch (e) {
          return { ok: false, message: 'This file could not be read; nothing was changed.' };
        }
        const at = Module._malloc(Math.max(bytes.length, 1));
        Module.HEAPU8.set(bytes, at);
        const checked = lines(out(Module, Module._cv_import_check(at, bytes.length)));
        Module._free(at);
        if (checked[0] !== 'ok') return { ok: false, message: checked[1] + ' Nothing was changed.' };
        const [total, days, level] = checked[2].split(' ').map(Number);
        const holds = { total, days, level, message: checked[1] };
        if (!(await confirmReplace(checked[1]))) return { ok: false, holds, message: 'Nothing was changed.' };
        const applied = lines(out(Module, Module._cv_import_apply()));
        if (applied[0] !== 'ok') return { ok: false, holds, message: applied[1] };
        // Done once the browser's storage has the new file (else undone).
        for (;;) {
          const state = Module._cv_import_state();
          if (state === 1) break;
          if (state !== 0) return { ok: false, holds, message: 'The browser refused to store the records; nothing was changed.' };
          await new Promise((r) => setTimeout(r, 20));
        }
        // The app starts again on the new records.
        setTimeout(() => location.reload(), 1500);
        return { ok: true, holds, message: applied[1] };
      },
    };
  }

  return Object.freeze({ api, bytesOf });
})();
