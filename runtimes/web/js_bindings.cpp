/*
 * Carries the runtime's calls from C++ over to the page's JavaScript and brings a few answers
 * back. The EM_JS functions are the crossing points; the two classes fit them to the interfaces
 * the runtime speaks and draws through, and hold no state of their own. Texts and bytes are copied
 * on the JavaScript side during the call, so the arguments need to live just until it returns.
 * Saved files go over as one group, opened with a ticket and closed by a commit.
 */
#include "runtimes/web/js_bindings.h"

#include <emscripten/emscripten.h>

// Texts go over as (pointer, length) in UTF-8; the page reads them with
// UTF8ToString.
EM_JS(void, cv_js_click, (), { Module.page.click(); });
EM_JS(void, cv_js_rest_end, (), { Module.page.restEnd(); });
EM_JS(void, cv_js_prompt, (int id, const char* text, int n, int value),
      { Module.page.prompt(id, UTF8ToString(text, n), value); });
EM_JS(void, cv_js_keep_awake, (), { Module.page.keepAwake(); });
EM_JS(void, cv_js_open, (const char* url, int n), { Module.page.openTab(UTF8ToString(url, n)); });
// The page may answer with any truthy or falsy value; the ternary makes it 1 or 0, which
// js_host::share turns back into a bool.
EM_JS(int, cv_js_share,
      (const char* title, int tn, const char* text, int xn, const char* url, int un, const char* fb, int fn), {
        return Module.page.share(UTF8ToString(title, tn), UTF8ToString(text, xn), UTF8ToString(url, un),
                                 UTF8ToString(fb, fn)) ? 1 : 0;
      });
EM_JS(void, cv_js_reminder,
      (const char* title, int tn, const char* msg, int mn, const char* data, int dn), {
        Module.page.showReminder(UTF8ToString(title, tn), UTF8ToString(msg, mn), UTF8ToString(data, dn));
      });
EM_JS(void, cv_js_want_notifications, (), { Module.page.wantNotifications(); });

EM_JS(void, cv_js_begin, (int w, int h), { Module.page.begin(w, h); });
EM_JS(void, cv_js_fill, (int x, int y, int w, int h, int r, int g, int b, int a),
      { Module.page.fill(x, y, w, h, r, g, b, a); });
EM_JS(void, cv_js_fill_rounded, (int x, int y, int w, int h, int radius, int r, int g, int b, int a),
      { Module.page.fillRounded(x, y, w, h, radius, r, g, b, a); });
EM_JS(void, cv_js_clip, (int x, int y, int w, int h), { Module.page.clip(x, y, w, h); });
EM_JS(void, cv_js_unclip, (), { Module.page.unclip(); });
EM_JS(void, cv_js_text, (int bold, int px, int r, int g, int b, int x, int y, const char* s, int n),
      { Module.page.text(bold, px, r, g, b, x, y, UTF8ToString(s, n)); });
EM_JS(double, cv_js_measure, (int bold, int px, const char* s, int n),
      { return Module.page.measure(bold, px, UTF8ToString(s, n)); });
EM_JS(void, cv_js_image, (int id, int x, int y, int w, int h), { Module.page.image(id, x, y, w, h); });
EM_JS(void, cv_js_end, (), { Module.page.end(); });

// The ticket crosses as a double, which holds whole numbers exactly up to 2^53. cv_flushed in
// js_page.cpp takes its ticket as a double too and casts it back.
EM_JS(void, cv_js_flush_begin, (double ticket), { Module.page.flushBegin(ticket); });
// File contents are bytes, not text, so they bypass UTF8ToString, which would stop at a zero byte.
// The slice copies them out of the wasm heap, so the page can keep them after the C++ string is
// gone.
EM_JS(void, cv_js_flush_put, (const char* path, int pn, const char* bytes, int bn),
      { Module.page.flushPut(UTF8ToString(path, pn), HEAPU8.slice(bytes, bytes + bn)); });
EM_JS(void, cv_js_flush_delete, (const char* path, int pn),
      { Module.page.flushDelete(UTF8ToString(path, pn)); });
EM_JS(void, cv_js_flush_commit, (), { Module.page.flushCommit(); });

// Counts the UTF-8 bytes without the closing zero, so a buffer for the text needs one byte more.
EM_JS(int, cv_js_user_agent_length, (), { return lengthBytesUTF8(navigator.userAgent); });
EM_JS(void, cv_js_user_agent, (char* out, int n), { stringToUTF8(navigator.userAgent, out, n); });
// The `| 0` gives 0 where the browser has no maxTouchPoints.
EM_JS(int, cv_js_touch_points, (), { return navigator.maxTouchPoints | 0; });

namespace corevia::web {

namespace {

// The imports take int lengths. Sending the length along is what lets a view that has no closing
// zero cross.
int len(std::string_view s) { return static_cast<int>(s.size()); }

class js_host final : public web_host {
 public:
  void click() override { cv_js_click(); }
  void rest_end() override { cv_js_rest_end(); }
  void show_prompt(int id, std::string_view text, int value) override {
    cv_js_prompt(id, text.data(), len(text), value);
  }
  void keep_awake() override { cv_js_keep_awake(); }
  void open_tab(std::string_view url) override { cv_js_open(url.data(), len(url)); }
  bool share(std::string_view title, std::string_view text, std::string_view url,
             std::string_view fallback) override {
    return cv_js_share(title.data(), len(title), text.data(), len(text), url.data(), len(url),
                       fallback.data(), len(fallback)) != 0;
  }
  void show_reminder(std::string_view title, std::string_view message, std::string_view data) override {
    cv_js_reminder(title.data(), len(title), message.data(), len(message), data.data(), len(data));
  }
  void want_notifications() override { cv_js_want_notifications(); }
};

class js_surface final : public canvas_surface {
 public:
  void begin(int w, int h) override { cv_js_begin(w, h); }
  void fill(const pixel_rect& r, rgba c) override { cv_js_fill(r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a); }
  void fill_rounded(const pixel_rect& r, int radius, rgba c) override {
    cv_js_fill_rounded(r.x, r.y, r.w, r.h, radius, c.r, c.g, c.b, c.a);
  }
  void clip(const pixel_rect& r) override { cv_js_clip(r.x, r.y, r.w, r.h); }
  void unclip() override { cv_js_unclip(); }
  void text(face f, int px, colour ink, int x, int baseline, std::string_view line) override {
    cv_js_text(f == face::bold, px, ink.r, ink.g, ink.b, x, baseline, line.data(), len(line));
  }
  double line_width(face f, int px, std::string_view line) override {
    // An empty view may have a null data pointer, and its width is known without asking the page.
    if (line.empty()) return 0;
    return cv_js_measure(f == face::bold, px, line.data(), len(line));
  }
  void image(int id, const pixel_rect& d) override { cv_js_image(id, d.x, d.y, d.w, d.h); }
  void end() override { cv_js_end(); }
};

}  // namespace

std::unique_ptr<web_host> make_js_host() { return std::make_unique<js_host>(); }
std::unique_ptr<canvas_surface> make_js_surface() { return std::make_unique<js_surface>(); }

// Whether the files were stored is not known on return: the answer arrives later, through
// cv_flushed in js_page.cpp.
void js_flush(long long ticket, const std::vector<file_change>& changes) {
  cv_js_flush_begin(static_cast<double>(ticket));
  for (const file_change& c : changes) {
    // Absent bytes mean the file is deleted; bytes that are present but empty still go over as a
    // put of length 0.
    if (c.bytes) cv_js_flush_put(c.path.data(), len(c.path), c.bytes->data(), len(*c.bytes));
    else cv_js_flush_delete(c.path.data(), len(c.path));
  }
  cv_js_flush_commit();
}

std::string js_user_agent() {
  // One byte more than the text, because stringToUTF8 writes a closing zero within the size it is
  // given. For a 100-byte agent the buffer is 101 bytes, and the resize below drops the zero
  // again.
  std::string ua(static_cast<std::size_t>(cv_js_user_agent_length()) + 1, '\0');
  cv_js_user_agent(ua.data(), static_cast<int>(ua.size()));
  ua.resize(ua.size() - 1);
  return ua;
}

int js_max_touch_points() { return cv_js_touch_points(); }

}  // namespace corevia::web
