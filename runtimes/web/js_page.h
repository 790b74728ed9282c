// The page's way into the app: the functions runtimes/web/page/app.js calls (cv_file,
// cv_launch, cv_tick, cv_press, ...; see js_page.cpp), around one web
// runtime and the app host (runtimes/common/app_host.h) on the web file
// backend, holding the app the entry point's factory makes. The save file
// and the reminders live in the page's IndexedDB store, loaded before the
// launch. Built by em++ only.
#pragma once

#include "platform/app_loop.h"

namespace corevia::web {

// The app the page launches when it calls cv_launch.
void serve_page(app_factory make);

}  // namespace corevia::web
