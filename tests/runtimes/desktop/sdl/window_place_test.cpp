/*
 * Checks the two halves of remembering a window's place: visible_place fits a saved place to the
 * screens present now, and save_window_place and load_window_place carry it through a file. The
 * first test runs on plain numbers, without a window; the second writes under a temporary folder
 * named by process id and removes it at the end.
 */
#include "runtimes/desktop/sdl/window_place.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace corevia::sdl {
namespace {

TEST(WindowPlace, APlaceNoScreenShowsComesBackOntoTheFirst) {
  const std::vector<screen_area> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  const std::vector<screen_area> laptop = {{0, 0, 1366, 768}};
  struct place_case {
    const char* what;
    window_place last;
    std::vector<screen_area> screens;
    window_place expected;
  };
  // A place that is moved ends up centred: on the laptop x is (1366 - 480) / 2 = 443 and y is (768
  // - 720) / 2 = 24. A height of 1000 is first cut to 768, which leaves y at 0.
  const place_case cases[] = {
      {"on the first screen", {100, 50, 480, 720}, two, {100, 50, 480, 720}},
      {"on the second screen", {2000, 100, 480, 720}, two, {2000, 100, 480, 720}},
      {"its top edge half off the right of the first, on no screen after", {1900, 100, 480, 720}, laptop,
       {443, 24, 480, 720}},
      {"the second screen unplugged", {2000, 100, 480, 720}, laptop, {443, 24, 480, 720}},
      {"taller than the screen left", {2000, 0, 480, 1000}, laptop, {443, 0, 480, 768}},
      {"title bar above the top", {100, -500, 480, 720}, laptop, {443, 24, 480, 720}},
      {"only a sliver on screen", {1350, 100, 480, 720}, laptop, {443, 24, 480, 720}},
      {"no screens known", {5000, 5000, 480, 720}, {}, {5000, 5000, 480, 720}},
  };
  for (const place_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(visible_place(c.last, c.screens, 320, 480), c.expected);
  }
  // Never smaller than the minimum, even on a tiny screen.
  const window_place tiny = visible_place({5000, 0, 480, 720}, {{0, 0, 300, 400}}, 320, 480);
  EXPECT_EQ(tiny.w, 320);
  EXPECT_EQ(tiny.h, 480);
}

TEST(WindowPlace, KeptAcrossStartsAndADamagedFileIsTheDefault) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("corevia-place-" + std::to_string(::getpid()));
  const std::filesystem::path file = dir / "corevia" / "window";
  EXPECT_FALSE(load_window_place(file));
  // The test never makes the folders, so saving has to. The negative y must come back as it was:
  // loading does not fit the place to a screen.
  save_window_place(file, {12, -34, 480, 720});
  EXPECT_EQ(load_window_place(file), (window_place{12, -34, 480, 720}));
  // In turn: empty, no numbers, zero width, another header number, a huge width, and bytes that
  // are not the format.
  for (const char* text : {"", "corevia-window 1\n", "corevia-window 1\n1 2 0 5\n", "corevia-window 9\n1 2 3 4\n",
                           "corevia-window 1\n1 2 99999999 4\n", "\x01\x02garbage"}) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(file, std::ios::trunc) << text;
    EXPECT_FALSE(load_window_place(file)) << text;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corevia::sdl
