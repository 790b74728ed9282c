// The desktop's "less motion" as its settings files say it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtimes/desktop/sdl/motion_setting.h"

namespace corevia::sdl {
namespace {

// Each case writes one settings file into a fresh directory and asks for its verdict. GTK counts
// as less motion at "false" or "0", KDE at a factor of 0; a factor of 0.5, a blank value, an
// unrelated key or an empty file does not.
TEST(MotionSetting, GtkAndKdeFilesSayLessMotionAndNothingElseDoes) {
  const struct {
    const char* file;
    const char* text;
    bool reduce;
  } kCases[] = {
      {"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n", true},
      {"gtk-4.0/settings.ini", "[Settings]\ngtk-enable-animations = 0\n", true},
      {"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=true\n", false},
      {"gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\n", false},
      {"kdeglobals", "[KDE]\nAnimationDurationFactor=0\n", true},
      {"kdeglobals", "[KDE]\nAnimationDurationFactor=0.5\n", false},
      {"kdeglobals", "[KDE]\nAnimationDurationFactor=\n", false},
      {"kdeglobals", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("corevia-motion-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories((dir / c.file).parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next line reads it.
    std::ofstream(dir / c.file) << c.text;
    EXPECT_EQ(desktop_reduces_motion(dir), c.reduce);
    std::filesystem::remove_all(dir);
  }
  // An empty path and a missing directory both mean full motion.
  EXPECT_FALSE(desktop_reduces_motion({}));
  EXPECT_FALSE(desktop_reduces_motion("/nonexistent/corevia"));
}

}  // namespace
}  // namespace corevia::sdl
