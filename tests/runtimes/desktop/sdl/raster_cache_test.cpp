/*
 * These tests check that rasterised pictures kept on disk come back exactly, and that anything
 * doubtful is a miss rather than wrong pixels. A kept raster is filed under its SVG text, the size
 * asked for and the rasteriser's name, and find() must give back the same size, format and pixels.
 * Generated pixels test the file handling alone; the last test paints a whole menu through the
 * painter and compares frames with and without the cache. Each test works in a temporary folder
 * that is emptied before and after.
 */
#include "runtimes/desktop/sdl/raster_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "runtimes/common/posix/assets.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/desktop/sdl/painter.h"

namespace corevia::sdl {
namespace {

// The path depends on the process id alone, so two of these alive at once in one process would
// delete each other's files. The folder is removed but not created, which leaves its creation to
// the cache.
struct temp_folder {
  temp_folder()
      : path(std::filesystem::temp_directory_path() / ("corevia-raster-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
  }
  ~temp_folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// Gives every pixel its own value, so shifted or swapped pixels show up: picture(3, 2, 7) counts
// up from 1401181143 to 1401181148, the product wrapping at 32 bits.
std::vector<std::uint32_t> picture(int w, int h, std::uint32_t seed) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w * h));
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = seed * 2654435761u + static_cast<std::uint32_t>(i);
  return px;
}

// Borrows the pixels instead of copying them: outside points into px, which must outlive the
// raster and not be resized meanwhile.
raster view(int w, int h, std::uint32_t format, const std::vector<std::uint32_t>& px) {
  raster r;
  r.w = w;
  r.h = h;
  r.format = format;
  r.outside = px.data();
  return r;
}

// Meant for rasters read back, which hold their own bytes with the pixels starting at offset. The
// length is compared first, so memcmp never reads past either buffer; a 3 x 2 picture needs
// exactly 24 bytes after the offset.
bool same_pixels(const raster& r, const std::vector<std::uint32_t>& px) {
  return r.bytes.size() - r.offset == px.size() * 4 && std::memcmp(r.pixels(), px.data(), px.size() * 4) == 0;
}

TEST(RasterCache, KeepsPixelsPerPictureSizeAndRasteriser) {
  temp_folder dir;  // made by the first keep
  posix_file_system fs;
  raster_cache cache(fs, dir.path / "corevia", "img 2.6.3");
  const std::string svg = "<svg width='3' height='2'/>";
  EXPECT_FALSE(cache.find(svg, 3, 2));
  const auto px = picture(3, 2, 7);
  cache.keep(svg, 3, 2, view(3, 2, 0x16362004, px));

  // A second cache object on the same folder does the lookup, so the pixels must come from the
  // disk and not from anything the first object remembers.
  const std::optional<raster> hit = raster_cache(fs, dir.path / "corevia", "img 2.6.3").find(svg, 3, 2);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->w, 3);
  EXPECT_EQ(hit->h, 2);
  EXPECT_EQ(hit->format, 0x16362004u);
  EXPECT_TRUE(same_pixels(*hit, px));
  // Another size, another picture, another rasteriser: not these pixels.
  EXPECT_FALSE(cache.find(svg, 2, 3));
  // One trailing space is enough to make it another picture: the text is compared as it is, not by
  // what it draws.
  EXPECT_FALSE(cache.find(svg + " ", 3, 2));
  EXPECT_FALSE(raster_cache(fs, dir.path / "corevia", "img 2.8.0").find(svg, 3, 2));
  // No folder (no home): nothing kept, nothing found.
  raster_cache off(fs, {}, "img 2.6.3");
  off.keep(svg, 3, 2, view(3, 2, 1, px));
  EXPECT_FALSE(off.find(svg, 3, 2));
}

TEST(RasterCache, TakesPicturesAPixelSmallerThanAsked) {
  temp_folder dir;
  posix_file_system fs;
  raster_cache cache(fs, dir.path, "r");
  // Kept in proportion: 705 x 83 asked, 704 x 83 made.
  const auto px = picture(704, 83, 5);
  cache.keep("<svg/>", 705, 83, view(704, 83, 1, px));
  const std::optional<raster> hit = cache.find("<svg/>", 705, 83);
  ASSERT_TRUE(hit);
  // The lookup goes by the size asked for, 705, while the raster reports the size made, 704. A
  // caller must take its dimensions from the raster.
  EXPECT_EQ(hit->w, 704);
  EXPECT_EQ(hit->h, 83);
  EXPECT_TRUE(same_pixels(*hit, px));
  // Far off what was asked, or larger: not kept.
  const auto small = picture(10, 83, 5);
  // The spaces added to the SVG text give each case a key of its own; otherwise the raster kept
  // above for 705 x 83 would answer here.
  cache.keep("<svg/> ", 705, 83, view(10, 83, 1, small));
  EXPECT_FALSE(cache.find("<svg/> ", 705, 83));
  cache.keep("<svg/>  ", 703, 83, view(704, 83, 1, px));
  EXPECT_FALSE(cache.find("<svg/>  ", 703, 83));
}

TEST(RasterCache, ADamagedFileIsAMissAndIsRewritten) {
  temp_folder dir;
  posix_file_system fs;
  raster_cache cache(fs, dir.path, "r");
  const std::string svg = "<svg/>";
  const auto px = picture(4, 4, 1);
  cache.keep(svg, 4, 4, view(4, 4, 1, px));
  const std::filesystem::path file = cache.file_for(svg, 4, 4);
  std::string good;
  {
    std::ifstream in(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Replaces the whole file, then reports whether the lookup misses. The temporary stream closes
  // at the end of its statement, so the bytes are on file before find() reads them. Each case
  // starts from a copy of the good bytes, so damage doesn't add up.
  const auto damaged = [&](std::string bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return !cache.find(svg, 4, 4);
  };
  EXPECT_TRUE(damaged(""));
  EXPECT_TRUE(damaged(good.substr(0, good.size() - 1)));   // cut short
  EXPECT_TRUE(damaged(good + "x"));                        // too long
  std::string foreign = good;
  foreign[0] = 'x';                                         // not ours
  EXPECT_TRUE(damaged(foreign));
  std::string other_size = good;
  other_size[16] = 5;                                       // says 5 x 4
  EXPECT_TRUE(damaged(other_size));
  std::string other_hash = good;
  // Flipping a bit changes the byte whatever it held, where writing a fixed value might happen to
  // match.
  other_hash[28] ^= 1;
  EXPECT_TRUE(damaged(other_hash));
  // The damaged file is still in place here, so keep() must replace it and not skip the work
  // because a file exists.
  cache.keep(svg, 4, 4, view(4, 4, 1, px));
  const std::optional<raster> hit = cache.find(svg, 4, 4);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(same_pixels(*hit, px));
}

TEST(RasterCache, KeepsOnlyTheNewestFiles) {
  temp_folder dir;
  posix_file_system fs;
  raster_cache cache(fs, dir.path, "r");
  const auto px = picture(2, 2, 3);
  // Fills the folder exactly to the limit, so nothing has to go yet. Files written this quickly
  // may have nearly equal times, which is why the first is then dated an hour back.
  for (std::size_t i = 0; i < raster_cache::kMaxFiles; ++i)
    cache.keep("svg " + std::to_string(i), 2, 2, view(2, 2, 1, px));
  // The first is the oldest by far.
  std::filesystem::last_write_time(cache.file_for("svg 0", 2, 2),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  std::ofstream(dir.path / "notes.txt") << "not a raster";
  cache.keep("svg new", 2, 2, view(2, 2, 1, px));
  EXPECT_FALSE(cache.find("svg 0", 2, 2));
  // One file over the limit costs one file: the second oldest stays.
  EXPECT_TRUE(cache.find("svg 1", 2, 2));
  EXPECT_TRUE(cache.find("svg new", 2, 2));
  EXPECT_TRUE(std::filesystem::exists(dir.path / "notes.txt"));  // only its own files go
  // The extra one is notes.txt, which doesn't count towards the limit.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}),
            static_cast<long>(raster_cache::kMaxFiles) + 1);
}

// The main menu painted at an output size of a real window, on SDL's
// software renderer as the window is.
std::vector<std::uint32_t> main_menu(raster_cache* kept) {
  surface_ptr surface(SDL_CreateRGBSurfaceWithFormat(0, 1026, 1539, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
  std::vector<std::uint32_t> out;
  {
    // The block ends the painter's life before the renderer is destroyed, as SDL textures must not
    // be used after their renderer is gone.
    painter p(renderer, asset_folder());
    p.keep_rasters(kept);
    display_list frame;
    frame.add_text({font_slot::title, text_align::center, kBlack, 320, 130, "Corevia"});
    frame.add_image({"icon", 0, 320, 350});
    frame.add_image({"training", 0, 320, 550});
    frame.add_image({"record", 0, 320, 790});
    frame.add_image({"moreapps", 0, 140, 850});
    p.paint(frame, {}, letterbox::fit(surface->w, surface->h));
    // SDL may batch draw calls; the flush makes sure they have reached the surface before its
    // pixels are read.
    SDL_RenderFlush(renderer);
    const auto* px = static_cast<const std::uint32_t*>(surface->pixels);
    // The pitch is in bytes, so a quarter of it is the row length in pixels. Without padding that
    // is 1026 a row and 1579014 in all.
    out.assign(px, px + surface->pitch / 4 * surface->h);
  }
  SDL_DestroyRenderer(renderer);
  return out;
}

TEST(RasterCache, AFrameFromKeptPixelsIsTheFrameRasterisedAfresh) {
  temp_folder dir;
  posix_file_system fs;
  raster_cache cache(fs, dir.path, "r");
  const std::vector<std::uint32_t> fresh = main_menu(nullptr);
  EXPECT_EQ(main_menu(&cache), fresh);  // rasterised, and kept
  // One file for each of the four images; the title text leaves none.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 4);
  EXPECT_EQ(main_menu(&cache), fresh);  // from the kept pixels
}

}  // namespace
}  // namespace corevia::sdl
