// The page's way into the app: the functions runtimes/web/page/app.js calls (cv_file,
// cv_launch, cv_tick, cv_press, ...; see js_page.cpp), around one web
// runtime, one save store on the web file backend and the app made by the
// entry point's factory. The save file and the reminders live in the
// page's IndexedDB store, loaded before the launch. Built by em++ only.
#pragma once

#include "platform/app_loop.h"

namespace corevia::web {

// The app the page launches when it calls cv_launch.
void serve_page(app_factory make);

}  // namespace corevia::web
