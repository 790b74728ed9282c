#include "runtimes/web/js_page.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/save_store.h"
#include "runtimes/common/app_host.h"
#include "runtimes/common/chime_wave.h"
#include "runtimes/common/click_wave.h"
#include "platform/transcript.h"
#include "runtimes/web/js_bindings.h"
#include "runtimes/web/save_keeper.h"
#include "runtimes/web/semantics_json.h"
#include "runtimes/web/web_records.h"
#include "core/records_transfer.h"
#include "runtimes/web/web_files.h"
#include "runtimes/web/web_runtime.h"

namespace {

using namespace corevia;

constexpr const char* kDataFolder = "/data";

struct page_app {
  app_factory make_app;
  std::unique_ptr<web::web_host> host = web::make_js_host();
  std::unique_ptr<web::canvas_surface> surface = web::make_js_surface();
  web::web_file_system files{web::js_flush};
  web::image_book images;
  std::unique_ptr<web::web_runtime> runtime;
  std::unique_ptr<app_host> hosted;  // the app, from the launch
  web::save_keeper keeper{files, [this] { return !hosted || hosted->store().retry(); },
                          [this] { return hosted && hosted->store().unsaved(); },
                          [this] { return !hosted || hosted->flush(); }};
  std::unique_ptr<web::web_import> import;
  records::checked_import checked;  // the file the page was handed last
  std::string out;  // the last text handed to the page
  semantics_list said;  // what the page's mirror was last told
  int said_version = 0;
  std::vector<float> click, chime;
};

page_app& page() {
  static page_app p;
  return p;
}

// The launched app and its store; none before the launch.
app_loop* app() { return page().hosted ? &page().hosted->app() : nullptr; }
save_store* store() { return page().hosted ? &page().hosted->store() : nullptr; }

const char* hand_over(std::string text) {
  page().out = std::move(text);
  return page().out.c_str();
}

}  // namespace

extern "C" {

// Before the launch: the page's stored files, or word that there is no store.
EMSCRIPTEN_KEEPALIVE void cv_file(const char* path, const char* bytes, int n) {
  page().files.load(path, std::string(bytes, static_cast<std::size_t>(n)));
}
EMSCRIPTEN_KEEPALIVE void cv_storage_unavailable() { page().files.storage_unavailable(); }
// The page's store went under the app (cleared, deleted), and is open again.
EMSCRIPTEN_KEEPALIVE void cv_storage_lost() { page().files.storage_lost(); }
EMSCRIPTEN_KEEPALIVE void cv_storage_reset() { page().keeper.reset(); }
// The page's timer (also while hidden), and the page hidden or closing.
EMSCRIPTEN_KEEPALIVE void cv_saves_tick(double now_ms) { page().keeper.tick(now_ms); }
EMSCRIPTEN_KEEPALIVE void cv_saves_last_try() { page().keeper.last_try(); }
EMSCRIPTEN_KEEPALIVE int cv_saves_pending() { return page().keeper.pending() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void cv_launch(const char* deployment_text, double now_ms) {
  page_app& p = page();
  if (p.hosted || !p.make_app) return;
  deployment config = parse_deployment(deployment_text);
  web::web_options options;
  options.social_app_id = config.social_app_id;
  options.user_agent = web::js_user_agent();
  options.max_touch_points = web::js_max_touch_points();
  options.data_folder = kDataFolder;
  options.seed = static_cast<unsigned long long>(emscripten_get_now() * 1000) ^ 0x9E3779B97F4A7C15ull;
  p.runtime = std::make_unique<web::web_runtime>(*p.host, *p.surface, p.files, p.images,
                                                std::move(options));
  p.hosted = std::make_unique<app_host>(p.runtime->parts(), p.files, kDataFolder, std::move(config), p.make_app);
  p.runtime->launch(*p.hosted, now_ms);
}

// Before the launch: a loaded picture, by its page id, with its size in
// canvas units.
EMSCRIPTEN_KEEPALIVE void cv_image(const char* name, int frame, int id, double w, double h) {
  page().images.add(name, frame, id, w, h);
}

// A picture's pixels are in.
EMSCRIPTEN_KEEPALIVE void cv_image_loaded(int id) { page().images.mark_loaded(id); }

EMSCRIPTEN_KEEPALIVE int cv_tick(double now_ms) {
  page_app& p = page();
  if (!p.runtime) return 0;
  // A screen that says whether a save was stored waits for its answer.
  if (p.keeper.hold(emscripten_get_now())) return 0;
  return p.runtime->tick(now_ms, [] { return emscripten_get_now(); }) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double cv_sleep_ms(double now_ms) {
  return page().runtime ? page().runtime->sleep_ms(now_ms) : 0;
}
EMSCRIPTEN_KEEPALIVE double cv_backlog() { return page().runtime ? page().runtime->backlog() : 0; }
EMSCRIPTEN_KEEPALIVE void cv_resize(int w, int h) {
  if (page().runtime) page().runtime->resize(w, h);
}
EMSCRIPTEN_KEEPALIVE void cv_redraw() {
  if (page().runtime) page().runtime->redraw();
}
EMSCRIPTEN_KEEPALIVE void cv_press(double x, double y) {
  if (page().runtime) page().runtime->press_at(x, y);
}
// 1 when the key means something on the screen in front.
EMSCRIPTEN_KEEPALIVE int cv_key(int key) {
  if (page().runtime && key >= 0 && key <= static_cast<int>(app_key::back_tab))
    return page().runtime->key(static_cast<app_key>(key)) ? 1 : 0;
  return 0;
}
EMSCRIPTEN_KEEPALIVE void cv_answer(int id, int confirmed, double value) {
  if (page().runtime) page().runtime->answer(id, confirmed != 0, value);
}
EMSCRIPTEN_KEEPALIVE void cv_flushed(double ticket, int stored) {
  page_app& p = page();
  const auto unsaved = [&p] { return p.hosted && p.hosted->store().unsaved(); };
  const bool was_unsaved = unsaved();
  p.keeper.flushed(static_cast<long long>(ticket), stored != 0);
  // The day-done screen says whether its save was stored: it is drawn again.
  if (p.runtime && was_unsaved != unsaved()) p.runtime->wake();
}

// The click's samples at the page's audio rate.
EMSCRIPTEN_KEEPALIVE const float* cv_click_wave(int rate) {
  page().click = click_wave(rate);
  return page().click.data();
}
EMSCRIPTEN_KEEPALIVE int cv_click_wave_length() { return static_cast<int>(page().click.size()); }
// The rest-end chime's samples, the desktop's wave.
EMSCRIPTEN_KEEPALIVE const float* cv_chime_wave(int rate) {
  page().chime = chime_wave(rate);
  return page().chime.data();
}
EMSCRIPTEN_KEEPALIVE int cv_chime_wave_length() { return static_cast<int>(page().chime.size()); }

// What window.corevia returns: the lines corevia-play prints.
// The accessible mirror: a number that changes when what the frame shows
// does, the semantics as JSON, and the keyboard focus both ways.
EMSCRIPTEN_KEEPALIVE int cv_semantics_version() {
  page_app& p = page();
  if (app() && !(app()->semantics() == p.said)) {
    p.said = app()->semantics();
    ++p.said_version;
  }
  return p.said_version;
}
EMSCRIPTEN_KEEPALIVE const char* cv_semantics_json() { return hand_over(web::semantics_json(page().said)); }
EMSCRIPTEN_KEEPALIVE int cv_interstitial_shown() {
  return page().runtime && page().runtime->interstitial_shown() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void cv_reduce_motion(int reduce) {
  if (page().runtime) page().runtime->set_reduce_motion(reduce != 0);
}
EMSCRIPTEN_KEEPALIVE int cv_focused() { return app() ? app()->focused_action() : -1; }
EMSCRIPTEN_KEEPALIVE void cv_focus(int index) {
  if (app()) app()->focus_action(index);
}
EMSCRIPTEN_KEEPALIVE const char* cv_draw_text() {
  return hand_over(app() ? draw_text(app()->frame()) : std::string());
}
EMSCRIPTEN_KEEPALIVE const char* cv_state_text() {
  return hand_over(app() ? app()->state_text() : std::string());
}
EMSCRIPTEN_KEEPALIVE const char* cv_screens_text() {
  return hand_over(app() ? app()->screens_text() : std::string());
}
EMSCRIPTEN_KEEPALIVE const char* cv_save_text() {
  if (!store()) return hand_over(std::string());
  const file_read f = page().files.read(store()->path());
  return hand_over(save_text(f));
}
// A file as the app holds it (its bytes: cv_out_length()), empty when none.
EMSCRIPTEN_KEEPALIVE const char* cv_file_bytes(const char* path) {
  file_read f = page().files.read(path);
  return hand_over(f.state == file_state::found ? std::move(f.bytes) : std::string());
}
EMSCRIPTEN_KEEPALIVE int cv_out_length() { return static_cast<int>(page().out.size()); }
// Records to take along. Texts for the page: a first line "ok" or "no",
// then the message (and for a checked import, "total days level").
EMSCRIPTEN_KEEPALIVE const char* cv_export() {
  page_app& p = page();
  if (!store()) return hand_over("no\nCorevia has not started.");
  const records::exported e = records::export_bytes(p.files, *store());
  // The bytes stay in `out` after the first line's length: "ok N\nMESSAGE\n" + bytes.
  if (!e.ok) return hand_over("no\n" + e.message);
  std::string head = "ok " + std::to_string(e.bytes.size()) + "\n" + e.message + "\n";
  return hand_over(head + e.bytes);
}
EMSCRIPTEN_KEEPALIVE const char* cv_import_check(const char* bytes, int n) {
  page_app& p = page();
  p.checked = records::check_import_bytes(std::string(bytes, static_cast<std::size_t>(n)));
  if (!p.checked.ok) return hand_over("no\n" + p.checked.message);
  const records::summary& s = p.checked.holds;
  return hand_over("ok\n" + p.checked.message + "\n" + real_text(s.total) + " " + real_text(s.days) + " " +
                   std::to_string(s.level));
}
EMSCRIPTEN_KEEPALIVE const char* cv_import_apply() {
  page_app& p = page();
  if (!p.hosted) return hand_over("no\nCorevia has not started.");
  if (!p.import) p.import = std::make_unique<web::web_import>(p.files, p.hosted->store());
  const records::outcome o = p.import->begin(p.checked, records::stamp_text(p.hosted->services().clock.now()));
  p.checked = {};
  return hand_over((o.ok ? "ok\n" : "no\n") + o.message);
}
// 0: saving, 1: stored, -1: refused and undone, 2: none.
EMSCRIPTEN_KEEPALIVE int cv_import_state() {
  if (!page().import) return 2;
  switch (page().import->poll()) {
    case web::web_import::state::saving: return 0;
    case web::web_import::state::done: return 1;
    case web::web_import::state::undone: return -1;
    default: return 2;
  }
}
EMSCRIPTEN_KEEPALIVE double cv_frame_number() { return app() ? app()->frame_number() : -1; }
EMSCRIPTEN_KEEPALIVE int cv_storage_refused() { return page().files.refused() ? 1 : 0; }

}  // extern "C"


namespace corevia::web {

void serve_page(app_factory make) { page().make_app = std::move(make); }

}  // namespace corevia::web
