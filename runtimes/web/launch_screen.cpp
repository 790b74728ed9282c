/*
 * Renders the app's opening frames without a browser and returns the last one as an SVG text. It
 * parses the picture list and the font metrics, then runs the real web runtime and app host on a
 * silent page and an empty store, with svg_surface standing where the canvas would be. The
 * runtime's drawing calls add elements to a body between begin() and end(), and end() wraps them
 * into the finished document. A failed render leaves the SVG empty and says why in `error`. The
 * last function checks the SVG against the frame's draw commands, so it depends on the exact form
 * in which the surface writes its elements.
 */
#include "runtimes/web/launch_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "runtimes/common/app_host.h"
#include "runtimes/web/web_files.h"
#include "runtimes/web/web_runtime.h"

namespace corevia::web {

namespace {

// The views point into `line`, so its text must outlive them. A carriage return counts as a blank,
// so files with CRLF line ends parse alike: " a  b\r" gives "a" and "b".
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    // Trailing blanks leave j equal to i at the end of the line, which must not add an empty word.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// True when the whole word is one finite number: "12px", "nan" and "1e999" are refused. `out` is
// written even then, so read it only after a true result. The copy gives strtod the closing zero
// that a view lacks.
bool number(std::string_view s, double& out) {
  const std::string text(s);
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

// Blank lines inside the text are passed on as empty views, but a final newline adds no line:
// "a\n" calls f once.
template <typename F>
void each_line(std::string_view text, F&& f) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    f(text.substr(0, nl));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

std::string hex(rgba c) {
  // Room for '#', six digits and the closing zero. Alpha is left to fill_attrs.
  char out[8];
  std::snprintf(out, sizeof out, "#%02x%02x%02x", c.r, c.g, c.b);
  return out;
}

std::string rect_attrs(const pixel_rect& r) {
  return "x=\"" + std::to_string(r.x) + "\" y=\"" + std::to_string(r.y) + "\" width=\"" + std::to_string(r.w) +
         "\" height=\"" + std::to_string(r.h) + "\"";
}

std::string fill_attrs(rgba c) {
  std::string s = " fill=\"" + hex(c) + "\"";
  // SVG takes opacity as a fraction, so alpha 128 becomes 0.502; full opacity is the default and
  // is left out.
  if (c.a != 255) {
    char o[16];
    std::snprintf(o, sizeof o, "%.4g", c.a / 255.0);
    s += " fill-opacity=\"" + std::string(o) + "\"";
  }
  return s;
}

// Serves both element text and double-quoted attributes. missing_from_svg escapes what it looks
// for with this same function, so the two sides stay comparable.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The UTF-8 text's code points; a broken sequence is U+FFFD.
std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence's length; 0 marks a byte that cannot start one.
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A bad lead byte, or a sequence cut off by the end of the text, costs one byte only, so
    // reading picks up again at the next.
    if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For C3 A9, 0xC3 gives 3, and 3 << 6 | 0x29 is U+00E9.
    char32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

// A page that plays, opens and asks nothing: the render only draws.
struct quiet_page final : web_host {
  void click() override {}
  void rest_end() override {}
  void show_prompt(int, std::string_view, int) override {}
  void keep_awake() override {}
  void open_tab(std::string_view) override {}
  bool share(std::string_view, std::string_view, std::string_view, std::string_view) override { return false; }
  void show_reminder(std::string_view, std::string_view, std::string_view) override {}
  void want_notifications() override {}
};

// Frame numbers wrap around the picture's highest frame plus one: with frames 0 to 2, frame 4
// finds 1 and frame -1 finds 2. Null when the name is unknown or the list has a gap at that frame.
// The pointer is into `pictures`.
const launch_picture* find_picture(const std::vector<launch_picture>& pictures, std::string_view name, int frame) {
  int frames = 0;
  for (const launch_picture& p : pictures)
    if (p.name == name) frames = std::max(frames, p.frame + 1);
  if (frames == 0) return nullptr;
  const int wrapped = ((frame % frames) + frames) % frames;
  for (const launch_picture& p : pictures)
    if (p.name == name && p.frame == wrapped) return &p;
  return nullptr;
}

}  // namespace

// Advances and kerns belong to the last "face" line above them, so one before any face is an
// error. A single bad line voids the whole result, since a partly read font would measure lines
// wrongly without notice. The units must be above 0 because line_width divides by them.
font_widths font_widths::parse(std::string_view text) {
  font_widths out;
  face_widths* at = nullptr;
  bool bad = false;
  each_line(text, [&](std::string_view line) {
    const std::vector<std::string_view> w = words(line);
    if (w.empty() || bad) return;
    double a = 0, b = 0, c = 0;
    if (w[0] == "face" && w.size() == 3 && number(w[2], a) && a > 0) {
      at = w[1] == "regular" ? &out.regular : w[1] == "bold" ? &out.bold : nullptr;
      if (!at) bad = true;
      else at->units_per_em = a;
    } else if (at && w[0] == "advance" && w.size() == 3 && number(w[1], a) && number(w[2], b)) {
      at->advance[static_cast<char32_t>(a)] = b;
    } else if (at && w[0] == "kern" && w.size() == 4 && number(w[1], a) && number(w[2], b) && number(w[3], c)) {
      // The key is ordered, left character first, as line_width looks it up.
      at->kern[{static_cast<char32_t>(a), static_cast<char32_t>(b)}] = c;
    } else {
      bad = true;
    }
  });
  if (bad) return {};
  return out;
}

// Unlike the font metrics, a malformed line is skipped here. If the frame needs that picture,
// render_launch_screen stops with "no picture".
std::vector<launch_picture> parse_pictures(std::string_view text) {
  std::vector<launch_picture> out;
  each_line(text, [&](std::string_view line) {
    const std::vector<std::string_view> w = words(line);
    double frame = 0, width = 0, height = 0;
    if (w.size() != 5 || !number(w[1], frame) || !number(w[3], width) || !number(w[4], height)) return;
    if (frame < 0 || width <= 0 || height <= 0) return;
    out.push_back({std::string(w[0]), static_cast<int>(frame), std::string(w[2]), width, height});
  });
  return out;
}

// Clip ids start again at 1 with each drawing; the last finished document stays in svg_ until
// end() replaces it.
void svg_surface::begin(int width, int height) {
  width_ = width;
  height_ = height;
  body_.clear();
  clips_ = open_clips_ = 0;
}

void svg_surface::fill(const pixel_rect& r, rgba c) {
  if (r.w <= 0 || r.h <= 0) return;
  body_ += "<rect " + rect_attrs(r) + fill_attrs(c) + "/>\n";
}

void svg_surface::fill_rounded(const pixel_rect& r, int radius, rgba c) {
  if (r.w <= 0 || r.h <= 0) return;
  body_ += "<rect " + rect_attrs(r) + " rx=\"" + std::to_string(radius) + "\"" + fill_attrs(c) + "/>\n";
}

void svg_surface::clip(const pixel_rect& r) {
  // As the canvas's save and clip: one clip at a time, until unclip().
  unclip();
  // Ids must differ within one document, or a later group would refer to an earlier clip.
  const std::string id = "clip" + std::to_string(++clips_);
  body_ += "<clipPath id=\"" + id + "\"><rect " + rect_attrs(r) + "/></clipPath>\n<g clip-path=\"url(#" + id +
           ")\">\n";
  open_clips_ = 1;
}

// Does nothing when no group is open, so clip() and end() can call it unconditionally.
void svg_surface::unclip() {
  if (open_clips_ > 0) body_ += "</g>\n";
  open_clips_ = 0;
}

void svg_surface::text(face f, int pixel_size, colour ink, int x, int baseline, std::string_view line) {
  body_ += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(baseline) +
           "\" font-family=\"Corevia Sans\" font-weight=\"" + (f == face::bold ? "700" : "400") + "\" font-size=\"" +
           std::to_string(pixel_size) + "\"" + fill_attrs({ink.r, ink.g, ink.b, 255}) +
           " xml:space=\"preserve\">" + escaped(line) + "</text>\n";
}

// Sums advances and the kerning between neighbours in font units, then scales. With 1000 units per
// em, advances 500 and 600 and a kern of -50, at 20 pixels: 1050 * 20 / 1000 = 21. A character
// without an advance adds nothing.
double svg_surface::line_width(face f, int pixel_size, std::string_view line) {
  const face_widths& w = f == face::bold ? widths_.bold : widths_.regular;
  const std::vector<char32_t> cps = code_points(line);
  double units = 0;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const auto a = w.advance.find(cps[i]);
    if (a != w.advance.end()) units += a->second;
    if (i + 1 < cps.size()) {
      const auto k = w.kern.find({cps[i], cps[i + 1]});
      if (k != w.kern.end()) units += k->second;
    }
  }
  return units * pixel_size / w.units_per_em;
}

void svg_surface::image(int id, const pixel_rect& dest) {
  const auto file = files_.find(id);
  if (file == files_.end()) return;
  // As the canvas draws a picture: stretched into the rectangle.
  body_ += "<image href=\"" + escaped(file->second) + "\" " + rect_attrs(dest) + " preserveAspectRatio=\"none\"/>\n";
}

// The view box keeps the drawn pixels while the outer size is divided by the scale: 720 pixels
// wide at scale 2 shows as 360.
void svg_surface::end() {
  unclip();
  svg_ = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width_ / scale_) + "\" height=\"" +
         std::to_string(height_ / scale_) + "\" viewBox=\"0 0 " + std::to_string(width_) + " " + std::to_string(height_) +
         "\">\n" + body_ + "</svg>\n";
}

launch_render render_launch_screen(const app_factory& make, const std::vector<launch_picture>& pictures,
                                   const font_widths& widths, int frames, int scale) {
  launch_render out;
  // end() divides by the scale, so it must be at least 1.
  scale = std::max(1, scale);
  if (widths.empty()) {
    out.error = "no font widths";
    return out;
  }
  image_book images;
  std::map<int, std::string> files;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int id = static_cast<int>(i);
    images.add(pictures[i].name, pictures[i].frame, id, pictures[i].w, pictures[i].h);
    // No page will report these pictures as loaded, so they are marked here.
    images.mark_loaded(id);
    files[id] = pictures[i].file;
  }
  quiet_page page;
  svg_surface surface(widths, files, scale);
  // A fresh store, as a first visit has: nothing loaded, nothing kept.
  web_file_system store([](long long, const std::vector<file_change>&) {});
  web_options options;
  // A fixed local time keeps the render from depending on when it is run.
  options.local_now = [] { return to_date_time({2026, 1, 1, 12, 0, 0}); };
  web_runtime runtime(page, surface, store, images, options);
  // The host is built from the runtime's parts, so the runtime comes first; being declared later,
  // the host is also destroyed first.
  app_host host(runtime.parts(), store, options.data_folder, deployment{}, make);
  runtime.resize(static_cast<int>(kCanvasWidth) * scale, static_cast<int>(kCanvasHeight) * scale);
  constexpr double kStartMs = 1767268800000;  // 2026-01-01 12:00 UTC
  runtime.launch(host, kStartMs);
  // Frame by frame, as the page's clock calls them, the last one drawn.
  for (int k = 1; k <= frames; ++k) {
    if (k == frames) runtime.redraw();
    // Steps by the frame clock's own period, so frame 30 falls 1000 ms after the launch.
    runtime.tick(kStartMs + k * 1000.0 / frame_clock::kFramesPerSecond, {});
  }
  out.frame = runtime.shown();
  // A different count would mean the picture shows another moment than the one asked for.
  if (host.app().frame_number() != frames) {
    out.error = "the app ran " + std::to_string(host.app().frame_number()) + " frames, not " + std::to_string(frames);
    return out;
  }
  for (const draw_command& c : out.frame.commands()) {
    if (c.what == draw_command::kind::image && !find_picture(pictures, c.image.name, c.image.frame)) {
      out.error = "no picture " + std::string(c.image.name) + " " + std::to_string(c.image.frame);
      return out;
    }
  }
  out.svg = surface.svg();
  if (out.svg.empty()) out.error = "nothing was drawn";
  return out;
}

// Returns one line for each text or picture command not found in the SVG; an empty result means
// they were all found.
std::vector<std::string> missing_from_svg(const display_list& frame, std::string_view svg,
                                          const std::vector<launch_picture>& pictures) {
  std::vector<std::string> missing;
  // The words of the texts drawn, each taken once: a wrapped text is in
  // several elements, and two commands alike need two.
  std::multiset<std::string> drawn;
  for (std::size_t at = 0; (at = svg.find("<text ", at)) != std::string_view::npos;) {
    // The first '>' ends the opening tag, since escaped() leaves none in the element's text. The
    // words collected stay in escaped form.
    const std::size_t open = svg.find('>', at), close = svg.find("</text>", at);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) break;
    for (const std::string_view w : words(svg.substr(open + 1, close - open - 1))) drawn.emplace(w);
    at = close;
  }
  std::string rest(svg);
  const auto take = [&rest](const std::string& needle) {
    const std::size_t at = rest.find(needle);
    if (at == std::string::npos) return false;
    // Blanking the match keeps one element from answering for two commands that use the same file.
    rest.replace(at, needle.size(), std::string(needle.size(), ' '));
    return true;
  };
  for (const draw_command& c : frame.commands()) {
    if (c.what == draw_command::kind::text) {
      bool all = true;
      for (const std::string_view line : split_lines(c.text.text))
        for (const std::string_view w : words(line)) {
          // Erasing through the iterator takes a single copy; erasing by value would take every
          // equal word at once.
          const auto it = drawn.find(escaped(w));
          if (it == drawn.end()) all = false;
          else drawn.erase(it);
        }
      if (all) continue;
    } else if (c.what == draw_command::kind::image) {
      const launch_picture* p = find_picture(pictures, c.image.name, c.image.frame);
      if (p && take("href=\"" + escaped(p->file) + "\"")) continue;
    } else {
      continue;  // the focus ring: the launch screen has no focus
    }
    std::string line;
    if (c.what == draw_command::kind::text) line = "text " + c.text.text;
    else line = "image " + std::string(c.image.name) + " " + std::to_string(c.image.frame);
    missing.push_back(line);
  }
  return missing;
}

}  // namespace corevia::web
