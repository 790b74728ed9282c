// Measuring what the painter draws: frames rendered on a software renderer
// at scale 1 (as the frame shooter does), read back as pixels, and the WCAG
// contrast between two colours.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_list.h"
#include "runtimes/common/layout/look.h"
#include "painted_surface.h"
#include "runtimes/desktop/sdl/asset_index.h"
#include "runtimes/desktop/sdl/overlay.h"
#include "runtimes/desktop/sdl/painter.h"
#include "runtimes/desktop/sdl/sdl_handles.h"
#include "runtimes/common/posix/assets.h"

namespace corevia::sdl::testing_look {

// WCAG 2 relative luminance of an sRGB colour.
inline double luminance(colour c) {
  const auto lin = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

inline double contrast(colour a, colour b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The p-th percentile (0..100) by nearest rank; 0 for no values.
inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
  return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

// One rendered canvas, 640 x 960, opaque.
struct image {
  int w = 0, h = 0;
  std::vector<colour> px;
  colour at(int x, int y) const { return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]; }
};

// An SVG drawn as the app draws artwork (nanosvg, its nominal size, scale
// 1), as ARGB8888 pixels; null when it cannot be read.
inline surface_ptr svg_surface(const std::string& svg) {
  const std::optional<canvas_size> size = svg_nominal_size(svg);
  if (!size) return {};
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  surface_ptr raw(IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::lround(size->w)), static_cast<int>(std::lround(size->h))));
  SDL_RWclose(rw);
  if (!raw) return {};
  return surface_ptr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// The painter on a software renderer, as the frame shooter has it.
class canvas_renderer {
 public:
  image render(const display_list& frame, const overlay& over = {}) {
    return render(frame, look::controls(frame), over);
  }
  // Over the given controls of the look rather than the frame's own.
  image render(const display_list& frame, const std::vector<look::control>& under, const overlay& over = {}) {
    target_.paint->paint(frame, under, over, letterbox::fit(640, 960));
    SDL_RenderFlush(target_.renderer);
    image out;
    out.w = target_.surface->w;
    out.h = target_.surface->h;
    out.px.resize(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h));
    for (int y = 0; y < out.h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(target_.surface->pixels) + y * target_.surface->pitch);
      for (int x = 0; x < out.w; ++x) {
        const std::uint32_t p = row[x];
        out.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.w) + static_cast<std::size_t>(x)] =
            colour{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
      }
    }
    return out;
  }
  painter& paint() { return *target_.paint; }

 private:
  painted_surface target_;
};

// The frame with its commands [0, end) less the one at `skip`.
inline display_list without(const display_list& frame, std::size_t skip, std::size_t end = SIZE_MAX) {
  display_list out;
  const auto& c = frame.commands();
  for (std::size_t i = 0; i < std::min(end, c.size()); ++i) {
    if (i == skip) continue;
    if (c[i].what == draw_command::kind::text)
      out.add_text(c[i].text);
    else
      out.add_image(c[i].image);
  }
  return out;
}

}  // namespace corevia::sdl::testing_look
