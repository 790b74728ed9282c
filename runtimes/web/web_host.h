// What the page does for the web runtime: the browser APIs behind the
// platform services. The page's JavaScript glue implements it (see
// js_bindings.h); tests implement it in C++.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace corevia::web {

class web_host {
 public:
  virtual ~web_host() = default;
  // The click, synthesised with Web Audio.
  virtual void click() = 0;
  // The end of a rest: the chime (chime_wave.h, as on the desktop), and a
  // vibration where the phone has one.
  virtual void rest_end() = 0;
  // Opens the number prompt (an HTML dialog with the number keypad); the
  // page answers with web_runtime::answer(id, ...).
  virtual void show_prompt(int id, std::string_view text, int default_value) = 0;
  // The Screen Wake Lock, held while the page is visible.
  virtual void keep_awake() = 0;
  // Opens an http(s) address in a new tab, without an opener.
  virtual void open_tab(std::string_view address) = 0;
  // Offers a post to the Web Share API; false when the browser has none.
  // A share the browser refuses opens `fallback` (the feed dialog) instead.
  virtual bool share(std::string_view title, std::string_view text, std::string_view url,
                     std::string_view fallback) = 0;
  // Shows a due reminder as a system notification where the user allowed
  // it, else on the page.
  virtual void show_reminder(std::string_view title, std::string_view message,
                             std::string_view data) = 0;
  // The user will want reminders: asks for the permission if not decided.
  virtual void want_notifications() = 0;
};

}  // namespace corevia::web
