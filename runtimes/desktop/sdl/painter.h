// Draws one frame of the app, plus the runtime's overlays (prompt dialog,
// ad banner, interstitial), into an SDL renderer in output pixels. The
// window and the frame shooter both draw through it, so a screenshot shows
// exactly what the window shows.
//
// Supports: text laid out by the shared text layout and drawn from the
// text cache (rasterised at the output's pixel size, never scaled up
// afterwards); artwork from the image cache (SVG at the output scale, PNG
// scaled, a magenta placeholder for a missing or broken image); rounded
// rectangles; letterbox bars; bringing an output that still holds the last
// picture up to date by drawing again only what the picture diff says
// changed. Does not: present the frame (the caller does), animate, or draw
// outside the canvas area.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/display_list.h"
#include "runtimes/common/layout/look.h"
#include "runtimes/common/layout/text_layout.h"
#include "runtimes/desktop/sdl/asset_index.h"
#include "runtimes/desktop/sdl/image_cache.h"
#include "runtimes/desktop/sdl/letterbox.h"
#include "runtimes/desktop/sdl/overlay.h"
#include "runtimes/common/picture_diff.h"
#include "runtimes/desktop/sdl/shapes.h"
#include "runtimes/desktop/sdl/text_cache.h"

namespace corevia::sdl {

class painter {
 public:
  painter(SDL_Renderer* renderer, const std::filesystem::path& asset_folder);
  ~painter();
  painter(const painter&) = delete;
  painter& operator=(const painter&) = delete;

  // Draws the whole output: the look's controls of the frame, then the
  // frame, then the overlays.
  void paint(const display_list& frame, const overlay& over, const letterbox& box);
  // The same over the given controls instead of the frame's own (a test
  // measures a text against what lies behind it, control included).
  void paint(const display_list& frame, const std::vector<look::control>& under,
             const overlay& over, const letterbox& box);
  // For an output that still holds the picture this painter drew last:
  // clears and draws again only where the new one differs, or everything
  // when that is simpler (see picture_diff). The output rectangles drawn;
  // none when nothing changed.
  std::vector<pixel_rect> update(const display_list& frame, const overlay& over,
                                 const letterbox& box);
  // The output no longer holds the last picture; the next update paints all.
  void forget_picture() { diff_.forget(); }

  // Whether a frame of an image resolves to real pixels (not the
  // placeholder), loading it at the current scale.
  bool image_loads(std::string_view name, int frame);
  // Textures are gone after a render device reset.
  void forget_textures();
  // See image_cache::keep_rasters.
  void keep_rasters(raster_cache* kept) { images_.keep_rasters(kept); }

  font_book& fonts() { return text_.fonts(); }
  const asset_index& assets() const { return images_.assets(); }

  // The primitives the overlays are drawn with, in canvas units on the
  // output being drawn.
  const canvas_fit& fit() const { return box_; }
  void fill(const canvas_box& b, SDL_Color c);
  // `radius` in canvas units.
  void fill_rounded(const canvas_box& b, double radius, SDL_Color c);
  // One line at canvas size `size`, its top-left (or top-centre) at (x, y).
  void draw_line(face f, double size, colour ink, std::string_view line, double x, double y,
                 bool centred);
  // A frame of an image centred on (x, y); `expected` sizes its placeholder.
  void draw_image(std::string_view name, int frame, double x, double y, canvas_size expected);

 private:
  void copy(SDL_Texture* texture, const pixel_rect& dest);
  // Calls fn(line, dest) for each drawn line of a text command.
  template <typename Fn>
  void each_line(const text_command& t, Fn fn);
  std::vector<placed_command> wanted(const display_list& frame, const std::vector<look::control>& under,
                                     const overlay& over) const;
  void draw_control(const look::control& c);
  void locate(placed_command& p);
  void draw_placed(const placed_command& p);
  void draw_all(const std::vector<placed_command>& items, const overlay& over);
  void draw_in(const pixel_rect& r, const std::vector<placed_command>& items);

  SDL_Renderer* renderer_;
  letterbox box_;
  image_cache images_;
  text_cache text_;
  rounded_rects shapes_;
  picture_diff diff_;
  overlay recorded_over_;  // drawn over the picture diff_ holds
};

}  // namespace corevia::sdl
