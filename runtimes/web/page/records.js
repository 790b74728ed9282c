// What the page's menu offers beside the app's own screens, as
// window.corevia functions: the next training day to the calendar, and the
// records exported and imported (savedata.ini as the app stores it).
'use strict';

const CoreviaPageFiles = (() => {
  // A file as the app holds it, byte for byte; null when there is none.
  function bytesOf(Module, path) {
    const at = Module.ccall('cv_file_bytes', 'number', ['string'], [path]);
    const n = Module._cv_out_length();
    return n ? Module.HEAPU8.slice(at, at + n) : null;
  }

  function api(Module) {
    return {
      addToCalendar() {
        const b = bytesOf(Module, CoreviaReminderFile.PATH);
        return CoreviaReminders.addToCalendar(b ? new TextDecoder().decode(b) : '');
      },
    };
  }

  return Object.freeze({ api, bytesOf });
})();
