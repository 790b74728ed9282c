/*
 * Maps an output point to the canvas by undoing the fit's offset, then its scale.
 */
#include "runtimes/common/canvas_press.h"

#include <cmath>

namespace corevia {

std::optional<press> press_on_canvas(const canvas_fit& fit, double px, double py) {
  // The negated test also refuses a NaN scale.
  if (!(fit.scale > 0) || !std::isfinite(px) || !std::isfinite(py)) return std::nullopt;
  const double x = (px - fit.offset_x) / fit.scale;
  const double y = (py - fit.offset_y) / fit.scale;
  if (!(x >= 0 && x < kCanvasWidth && y >= 0 && y < kCanvasHeight)) return std::nullopt;
  return press{x, y};
}

}  // namespace corevia
