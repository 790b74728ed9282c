// The launch screen: the app's first frame, drawn at build time by the web
// painter through a surface that writes SVG instead of calling a canvas.
// The page shows that SVG before any script runs, as a phone shows its
// launch image, and the app's own first frame takes its place.
//
// Supports: the painter's fills, rounded fills, clips, text and pictures at
// a 640 x 960 output (the canvas at scale 1); text measured on DejaVu's
// advance widths and kerning pairs (the build hands them over, read from
// the font the page loads); checking that an SVG holds every command of a
// frame. Does not: shape text beyond pair kerning (the app draws ASCII),
// inline the pictures or the font (the build does, from the references).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app_loop.h"
#include "runtimes/web/web_painter.h"

namespace corevia::web {

// One face's horizontal metrics, in font units.
struct face_widths {
  double units_per_em = 2048;
  std::map<char32_t, double> advance;
  std::map<std::pair<char32_t, char32_t>, double> kern;
};

// Both faces. Read from lines "face regular|bold UNITS_PER_EM", then
// "advance CODE UNITS" and "kern CODE CODE UNITS" for that face; empty on
// a line it cannot read.
struct font_widths {
  face_widths regular, bold;
  bool empty() const { return regular.advance.empty() || bold.advance.empty(); }
  static font_widths parse(std::string_view text);
};

// A picture the page loads: its name and frame, its file, its size in
// canvas units.
struct launch_picture {
  std::string name;
  int frame = 0;
  std::string file;
  double w = 0, h = 0;
};

// Read from lines "NAME FRAME FILE W H"; lines it cannot read are skipped.
std::vector<launch_picture> parse_pictures(std::string_view text);

// Writes what the painter draws as SVG elements; pictures are <image>
// elements that name the picture's file. The document declares the output
// `scale` times smaller than it was drawn.
class svg_surface final : public canvas_surface {
 public:
  svg_surface(const font_widths& widths, std::map<int, std::string> files, int scale = 1)
      : widths_(widths), files_(std::move(files)), scale_(scale) {}

  void begin(int width, int height) override;
  void fill(const pixel_rect& r, rgba c) override;
  void fill_rounded(const pixel_rect& r, int radius, rgba c) override;
  void clip(const pixel_rect& r) override;
  void unclip() override;
  void text(face f, int pixel_size, colour ink, int x, int baseline, std::string_view line) override;
  double line_width(face f, int pixel_size, std::string_view line) override;
  void image(int id, const pixel_rect& dest) override;
  void end() override;

  // The last whole picture begun and ended, as one SVG document.
  const std::string& svg() const { return svg_; }

 private:
  const font_widths& widths_;
  std::map<int, std::string> files_;
  std::string body_, svg_;
  int scale_ = 1;
  int width_ = 0, height_ = 0, clips_ = 0, open_clips_ = 0;
};

struct launch_render {
  std::string svg;          // empty when it failed
  std::string error;        // why it failed
  display_list frame;       // the frame drawn
};

// Launches the app `make` makes, on a fresh store, through the app host
// and the web runtime the page uses, runs `frames` frames and paints the
// last with every picture loaded, on an output `scale` times the 640 x 960
// canvas; the SVG is 640 x 960. Drawn at 3x, each picture and line lies
// within a third of a canvas unit of where the painter puts it on any
// screen (at 1x, half a unit: a pixel and more on a phone).
launch_render render_launch_screen(const app_factory& make, const std::vector<launch_picture>& pictures,
                                   const font_widths& widths, int frames = 1, int scale = 3);

// The commands of `frame` that `svg` does not hold (as corevia-play's draw
// lines): a text's every line, a picture by its file.
std::vector<std::string> missing_from_svg(const display_list& frame, std::string_view svg,
                                          const std::vector<launch_picture>& pictures);

}  // namespace corevia::web
