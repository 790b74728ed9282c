// How the app's text is laid out, the same on every backend: the font
// slots' sizes and faces, line splitting, word wrapping, and where each
// line of a text command lands, on the canvas and on an output. Backends
// differ only in how a line is measured and drawn: they implement
// text_metrics (SDL with SDL_ttf, the browser with its canvas) and draw each
// placed line with its top-left corner where the layout puts it.
//
// Supports: two faces (regular, bold) at whole pixel sizes, "\r\n" line
// breaks, wrapping at spaces with over-long words broken between UTF-8
// characters, left and centred lines. Does not: shape or measure text
// itself, hyphenate, justify, or lay out right-to-left text. No backend
// headers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display_list.h"
#include "runtimes/common/layout/geometry.h"

namespace corevia {

enum class face { regular, bold };
face slot_face(font_slot slot);

// Measures text in a face at a whole pixel size, as the backend draws it.
// Not const: backends open fonts on first use.
class text_metrics {
 public:
  virtual ~text_metrics() = default;
  // The width of one line in pixels; 0 for an empty line or one that
  // cannot be measured.
  virtual double line_width(face f, int pixel_size, std::string_view line) = 0;
  // The height of a line, and the distance from one line's top to the
  // next one's, in pixels.
  virtual double line_height(face f, int pixel_size) = 0;
  virtual double line_skip(face f, int pixel_size) = 0;
};

// A line's width in canvas units, at the canvas size `size`.
double measure_line(text_metrics& metrics, face f, double size, std::string_view line);

// The lines of a text command ("\r\n" starts a new one).
std::vector<std::string_view> split_lines(std::string_view text);

// Word-wraps text to `width` canvas units at `size`; "\r\n" (or "\n") ends
// a paragraph and an empty paragraph is a blank line.
std::vector<std::string> wrap_text(text_metrics& metrics, face f, double size,
                                   std::string_view text, double width);

// Where each line of a text command lands on the canvas, in canvas units.
std::vector<canvas_box> text_line_boxes(text_metrics& metrics, const text_command& text);

// A text command's lines as an output shows them: drawn in `f` at
// `pixel_size`, each with its top-left corner at output pixel (x, y).
struct placed_text {
  struct line {
    std::string_view text;  // a view into the command's text
    int x = 0, y = 0;
    double width = 0;  // pixels
  };
  face f = face::regular;
  int pixel_size = 1;
  std::vector<line> lines;
};
placed_text place_text(text_metrics& metrics, const text_command& text, const canvas_fit& fit);

// Where one line drawn `width` pixels wide lands, given the output pixel of
// its top-left (or, centred, top-centre) point: rounded to whole pixels.
placed_text::line place_line(std::string_view line, double width, double px, double py,
                             bool centred);

}  // namespace corevia
