// A page that plays, opens and draws nothing, for tests of the web
// runtime's C++ side where only what the app does matters. It keeps the
// last prompt's id, so a test can answer it.
#pragma once

#include <string_view>

#include "runtimes/web/web_host.h"
#include "runtimes/web/web_painter.h"

namespace corevia::web {

struct silent_page final : web_host, canvas_surface {
  void click() override {}
  void rest_end() override {}
  void show_prompt(int id, std::string_view, int) override { last_prompt = id; }
  void keep_awake() override {}
  void open_tab(std::string_view) override {}
  bool share(std::string_view, std::string_view, std::string_view, std::string_view) override { return false; }
  void show_reminder(std::string_view, std::string_view, std::string_view) override {}
  void want_notifications() override {}
  void begin(int, int) override {}
  void fill(const pixel_rect&, rgba) override {}
  void fill_rounded(const pixel_rect&, int, rgba) override {}
  void clip(const pixel_rect&) override {}
  void unclip() override {}
  void text(face, int, colour, int, int, std::string_view) override {}
  double line_width(face, int, std::string_view) override { return 0; }
  void image(int, const pixel_rect&) override {}
  void end() override {}
  int last_prompt = 0;
};

}  // namespace corevia::web
