/*
 * Checks how image names resolve to files, how a nominal size is read from SVG text, and which
 * entry a full cache drops. The index is built from a folder and a plain list of names, so no
 * images have to exist on disk. The size cases pass only an opening tag, and the cache case
 * depends on the exact order of its inserts and finds.
 */
#include "runtimes/desktop/sdl/asset_index.h"

#include <gtest/gtest.h>

#include "runtimes/desktop/sdl/lru_cache.h"

namespace corevia::sdl {
namespace {

TEST(AssetIndex, FramesAndSingleImages) {
  const asset_index index = asset_index::from_names(
      "/a", {"icon-0.svg", "icon-1.svg", "icon-2.svg", "bg.svg", "1_100.svg", "easy-0.svg",
             "easy-1.svg", "easy-1.png", "photo.png", "gap-0.svg", "gap-2.svg", "notes.txt",
             "progress_bar_1.svg", "both.svg", "both-0.svg"});
  struct frame_case {
    std::string name;
    int frame;
    std::string file;  // empty: none
  };
  // Frame numbers wrap in both directions: with three icon frames, 7 gives 7 - 6 = 1 and -1 gives
  // 2.
  const frame_case cases[] = {
      {"icon", 0, "/a/icon-0.svg"},  {"icon", 2, "/a/icon-2.svg"},
      {"icon", 3, "/a/icon-0.svg"},  // wraps
      {"icon", 7, "/a/icon-1.svg"},  {"icon", -1, "/a/icon-2.svg"},
      {"bg", 0, "/a/bg.svg"},        {"bg", 1, "/a/bg.svg"},
      {"1_100", 0, "/a/1_100.svg"},  {"progress_bar_1", 0, "/a/progress_bar_1.svg"},
      {"easy", 1, "/a/easy-1.svg"},  // SVG before PNG
      {"photo", 0, "/a/photo.png"},
      {"gap", 1, "/a/gap-0.svg"},    // a gap ends the frames
      {"both", 0, "/a/both-0.svg"},  // frames before the single file
      {"missing", 0, ""},            {"notes", 0, ""},
  };
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.frame));
    const std::filesystem::path* f = index.file(c.name, c.frame);
    if (c.file.empty()) {
      EXPECT_EQ(f, nullptr);
    } else {
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->string(), c.file);
    }
  }
  EXPECT_EQ(index.frame_count("icon"), 3);
  // Counting stops at the missing gap-1.svg, so gap-2.svg is out of reach and frame 1 wraps to 0.
  EXPECT_EQ(index.frame_count("gap"), 1);
  EXPECT_EQ(index.frame_count("missing"), 0);
}

TEST(AssetIndex, NominalSizeOfAnSvg) {
  struct size_case {
    std::string svg;
    std::optional<canvas_size> size;
  };
  // Units become pixels at 96 to the inch, so 1in and 72pt are both 96. A missing height follows
  // the viewBox ratio: 200 * 50 / 100 = 100. Percentages with no viewBox give no size.
  const size_case cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="56">)", canvas_size{640, 56}},
      {R"(<?xml version="1.0"?><svg width='120px' height = '60px' viewBox="0 0 12 6">)", canvas_size{120, 60}},
      {R"(<svg viewBox="0 0 300 150">)", canvas_size{300, 150}},
      {R"(<svg width="200" viewBox="0,0,100,50">)", canvas_size{200, 100}},
      {R"(<svg width="1in" height="72pt">)", canvas_size{96, 96}},
      {R"(<svg stroke-width="3" width="10" height="20">)", canvas_size{10, 20}},
      {R"(<svg width="100%" height="100%">)", std::nullopt},
      {R"(<svgx width="1" height="1">)", std::nullopt},
      {"not an image", std::nullopt},
  };
  for (const size_case& c : cases) {
    SCOPED_TRACE(c.svg);
    EXPECT_EQ(svg_nominal_size(c.svg), c.size);
  }
}

TEST(LruCache, ForgetsTheLeastRecentlyUsed) {
  lru_cache<int, std::string> cache(3);
  cache.insert(1, "one");
  cache.insert(2, "two");
  cache.insert(3, "three");
  // A find counts as a use. Without this one, key 1 would be the oldest and would be dropped in
  // place of 2.
  ASSERT_NE(cache.find(1), nullptr);  // 1 is now the most recent
  cache.insert(4, "four");            // 2 goes
  EXPECT_EQ(cache.find(2), nullptr);
  EXPECT_NE(cache.find(1), nullptr);
  EXPECT_NE(cache.find(3), nullptr);
  EXPECT_EQ(*cache.find(4), "four");
  EXPECT_EQ(cache.size(), 3u);
  cache.insert(3, "drei");  // replacing keeps one entry
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(*cache.find(3), "drei");
}

}  // namespace
}  // namespace corevia::sdl
