// Draws one frame of the app, plus the ad layer, on the page's <canvas>
// through a small drawing surface (the page's Canvas 2D glue). The text is
// laid out by the shared layout module, as the SDL painter lays it out, on
// DejaVu's own vertical metrics rounded as SDL_ttf rounds them, so a line
// lands on the same pixel row in both.
//
// Supports: the four font slots in two DejaVu faces at the output's pixel
// size; the SVG artwork the page loaded, drawn by the browser at the
// output's size (crisp at any device pixel ratio); the controls the look
// puts under the frame (the record pager's); a magenta placeholder
// for a missing image; the letterbox bars; the house banner and the
// interstitial; drawing again only the areas that change when most of the
// picture stays (the main menu's icon, a countdown's number). Does not:
// draw the number prompt (an HTML dialog), or anything when nothing changed
// (the runtime does not call it then).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_list.h"
#include "runtimes/common/layout/geometry.h"
#include "runtimes/common/layout/look.h"
#include "runtimes/common/layout/text_layout.h"
#include "runtimes/common/picture_diff.h"

namespace corevia::web {

struct rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// What the page's canvas can do, in output pixels. Measuring comes from
// text_metrics (line_width by the canvas; the heights are DejaVu's).
class canvas_surface : public text_metrics {
 public:
  // Starts a frame on an output of w x h pixels.
  virtual void begin(int width, int height) = 0;
  virtual void fill(const pixel_rect& r, rgba c) = 0;
  // A filled rectangle with round corners of `radius` pixels, anti-aliased.
  virtual void fill_rounded(const pixel_rect& r, int radius, rgba c) = 0;
  // Drawing is clipped to `r` until unclip() or end().
  virtual void clip(const pixel_rect& r) = 0;
  virtual void unclip() = 0;
  // One line with its baseline's left end at (x, baseline).
  virtual void text(face f, int pixel_size, colour ink, int x, int baseline,
                    std::string_view line) = 0;
  // A loaded image (by the page's id), scaled into dest.
  virtual void image(int id, const pixel_rect& dest) = 0;
  virtual void end() = 0;

  double line_height(face f, int pixel_size) override;
  double line_skip(face f, int pixel_size) override;
};

// DejaVu Sans (both faces share them): ascender 1901, descender -483 of
// 2048 units per em; line gap 0. As SDL_ttf rounds: each up to a pixel.
int dejavu_ascent(int pixel_size);
int dejavu_line_skip(int pixel_size);

// The artwork the page loaded: NAME's frames with their nominal sizes in
// canvas units (the SVG's width and height).
class image_book {
 public:
  struct entry {
    int id = -1;
    double w = 0, h = 0;
    bool loaded = false;  // the page has its pixels
  };
  void add(std::string name, int frame, int id, double w, double h);
  // The page loaded the picture with this id.
  void mark_loaded(int id);
  // The frame shown for `frame` (wrapping modulo the count); none when the
  // image is missing.
  std::optional<entry> find(std::string_view name, int frame) const;
  bool loaded(std::string_view name, int frame) const {
    const std::optional<entry> e = find(name, frame);
    return e && e->loaded;
  }

 private:
  std::map<std::string, std::vector<entry>, std::less<>> images_;
};

struct ad_overlay {
  bool banner = false;
  bool interstitial = false;
  friend bool operator==(const ad_overlay&, const ad_overlay&) = default;
};

class web_painter {
 public:
  web_painter(canvas_surface& surface, const image_book& images)
      : surface_(surface), images_(images) {}

  // Brings the output up to the frame and the ad layer: the whole of it
  // (bars, canvas, commands) when the output is new or much changed, else
  // only the areas of the commands that changed. The areas drawn.
  std::vector<pixel_rect> paint(const display_list& frame, const ad_overlay& ads, int width, int height);
  // The output no longer holds the last picture: the next paint is whole.
  void forget_picture() { diff_.forget(); }

 private:
  std::vector<placed_command> wanted(const display_list& frame, const ad_overlay& ads);
  void locate(placed_command& p, const canvas_fit& fit);
  void paint_all(const std::vector<placed_command>& items, const canvas_fit& fit);
  void draw(const placed_command& p, const canvas_fit& fit);
  void draw_control(const look::control& c, const canvas_fit& fit);
  void draw_text(const text_command& t, const canvas_fit& fit);
  pixel_rect text_bounds(const text_command& t, const canvas_fit& fit);
  // Where an image lands; nullopt `id` for the placeholder.
  std::pair<std::optional<int>, pixel_rect> place_image(const placed_command& p, const canvas_fit& fit) const;
  void placeholder(const pixel_rect& r, const canvas_fit& fit);

  canvas_surface& surface_;
  const image_book& images_;
  picture_diff diff_;  // the redraw planner the window's painter uses too
  ad_overlay recorded_ads_;
};

}  // namespace corevia::web
