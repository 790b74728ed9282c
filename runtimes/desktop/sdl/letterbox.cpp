#include "runtimes/desktop/sdl/letterbox.h"

#include "runtimes/common/canvas_press.h"

namespace corevia::sdl {

std::optional<press> letterbox::to_canvas(double px, double py) const { return press_on_canvas(*this, px, py); }

window_point points_to_pixels(double x, double y, int window_w, int window_h, int output_w,
                              int output_h) {
  const double sx = window_w > 0 ? static_cast<double>(output_w) / window_w : 1;
  const double sy = window_h > 0 ? static_cast<double>(output_h) / window_h : 1;
  return {x * sx, y * sy};
}

}  // namespace corevia::sdl
