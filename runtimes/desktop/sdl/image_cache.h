// The artwork as textures: each frame of a named image found in the assets,
// decoded once at the output's scale and kept until the scale changes.
//
// Supports: SVG rasterised at the output's pixel size (so it is copied 1:1
// and stays sharp), PNG scaled when drawn, a magenta box with a cross for a
// missing or broken picture (at the size its command expects, else
// 120 x 60), SVG pixels taken from and kept in a raster_cache while one is
// given (the first frame's). Does not: notice files changed while running, animate, or
// survive a render device reset (clear() and load again).
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "runtimes/common/layout/geometry.h"
#include "runtimes/desktop/sdl/asset_index.h"
#include "runtimes/desktop/sdl/raster_cache.h"
#include "runtimes/desktop/sdl/sdl_handles.h"

namespace corevia::sdl {

// Where a frame of an image goes on the output.
struct image_spot {
  SDL_Texture* texture = nullptr;  // null: the placeholder
  pixel_rect dest;
  // Resampled when copied: the pixels may change with the clip.
  bool scaled = false;
};

class image_cache {
 public:
  image_cache(SDL_Renderer* renderer, const std::filesystem::path& images_folder);

  // The frame of `name` centred on canvas (x, y) on the output `fit`
  // describes; `expected` is its size for the placeholder when nothing
  // says otherwise (canvas units, may be empty).
  image_spot place(std::string_view name, int frame, double x, double y, canvas_size expected,
                   const canvas_fit& fit);
  // Whether a frame resolves to real pixels (not the placeholder), loading
  // it at `fit`'s scale.
  bool loads(std::string_view name, int frame, const canvas_fit& fit);
  void clear() { images_.clear(); }
  // SVGs loaded from now on are looked up in `kept` first and kept there
  // when rasterised; null: neither.
  void keep_rasters(raster_cache* kept) { rasters_ = kept; }
  const asset_index& assets() const { return assets_; }

 private:
  struct entry {
    texture_ptr texture;  // null: placeholder
    canvas_size nominal;  // canvas units
  };
  entry& get(std::string_view name, int frame, canvas_size expected, const canvas_fit& fit);
  entry load(const std::filesystem::path& file, const canvas_fit& fit) const;

  SDL_Renderer* renderer_;
  asset_index assets_;
  raster_cache* rasters_ = nullptr;
  double scale_ = 0;  // the scale the cached images were drawn for
  std::map<std::pair<std::string, int>, entry, std::less<>> images_;
};

// The placeholder's stroke in output pixels; its diagonals reach half a
// stroke beyond its box.
int placeholder_thickness(const canvas_fit& fit);
void draw_placeholder(SDL_Renderer* renderer, const pixel_rect& r, int thickness);

}  // namespace corevia::sdl
