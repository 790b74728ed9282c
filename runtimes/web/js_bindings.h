// The web runtime's bindings to the page's JavaScript glue (runtimes/web/page/app.js):
// the host services and the Canvas 2D surface, each call a line of
// JavaScript on the page's `Module.page` object. Built by em++ only.
#pragma once

#include <memory>
#include <string>

#include "runtimes/web/web_files.h"
#include "runtimes/web/web_host.h"
#include "runtimes/web/web_painter.h"

namespace corevia::web {

std::unique_ptr<web_host> make_js_host();
std::unique_ptr<canvas_surface> make_js_surface();
// Sends a flush to the page's IndexedDB store.
void js_flush(long long ticket, const std::vector<file_change>& changes);
// The browser's user agent and its touch points.
std::string js_user_agent();
int js_max_touch_points();

}  // namespace corevia::web
