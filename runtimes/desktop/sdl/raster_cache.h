// The artwork of the first frame, kept rasterised between launches.
// Rasterising the SVGs is most of the time from launch to the first frame,
// and the same picture at the same pixel size gives the same pixels every
// time, so the pixels of a launch are kept for the next.
//
// A file per picture and size in the cache folder ($XDG_CACHE_HOME/corevia,
// else ~/.cache/corevia), named by a hash of the SVG's bytes, the
// rasteriser's version and the size; it holds a header and the pixels.
//
// Supports: several programs at once (each file replaced whole), a damaged
// or foreign file (a miss; rewritten), at most kMaxFiles files (the oldest
// go). Does not: decode or rasterise (the caller does), know SDL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_system.h"

namespace corevia::sdl {

// $XDG_CACHE_HOME/corevia, else ~/.cache/corevia (relative values ignored);
// empty with no home.
std::filesystem::path default_cache_folder();

struct raster {
  int w = 0, h = 0;
  std::uint32_t format = 0;  // the caller's pixel format tag
  // w * h 32-bit pixels, rows packed: kept at `offset` of `bytes`, or at
  // `outside` when they belong to someone else.
  std::string bytes;
  std::size_t offset = 0;
  const void* outside = nullptr;
  const void* pixels() const { return outside ? outside : bytes.data() + offset; }
};

class raster_cache {
 public:
  static constexpr std::size_t kMaxFiles = 64;

  // `rasteriser` names what made the pixels (a new version makes others).
  raster_cache(file_system& files, std::filesystem::path folder, std::string rasteriser);

  // The pixels kept for `source` (the SVG's bytes) asked for at w x h
  // (the rasteriser may have made them a pixel smaller).
  std::optional<raster> find(std::string_view source, int w, int h);
  // Keeps `pixels` (its w * h, rows packed) for `source` asked for at w x h.
  void keep(std::string_view source, int w, int h, const raster& pixels);

  std::filesystem::path file_for(std::string_view source, int w, int h) const;

 private:
  std::uint64_t hash(std::string_view source) const;
  void trim();

  file_system& files_;
  std::filesystem::path folder_;
  std::string rasteriser_;
};

}  // namespace corevia::sdl
