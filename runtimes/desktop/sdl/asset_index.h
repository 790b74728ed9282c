// Which artwork files exist: NAME.svg for a single-frame image, NAME-0.svg,
// NAME-1.svg, ... for an image with frames (PNG files named the same way
// are taken when there is no SVG). A frame number wraps modulo the count.
//
// Supports: one scan of the images folder at start-up, the nominal size of
// an SVG (its width/height in canvas units, else its viewBox). Does not:
// decode pixels (see image_cache.h), notice files added while running. No SDL.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtimes/common/layout/geometry.h"

namespace corevia::sdl {


class asset_index {
 public:
  static asset_index scan(const std::filesystem::path& images_folder);
  // From a list of file names, for tests.
  static asset_index from_names(const std::filesystem::path& folder,
                                const std::vector<std::string>& names);

  // The file showing `frame` of `name`; null when there is none.
  const std::filesystem::path* file(std::string_view name, int frame) const;
  int frame_count(std::string_view name) const;
  // The frame `frame` stands for, after wrapping.
  int wrap(std::string_view name, int frame) const;

 private:
  std::map<std::string, std::vector<std::filesystem::path>, std::less<>> images_;
};

// The size an SVG document declares, in px (canvas units); nothing when it
// declares none that can be read.
std::optional<canvas_size> svg_nominal_size(std::string_view svg_text);

}  // namespace corevia::sdl
