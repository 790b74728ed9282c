/*
 * Checks reminders that outlive the object that scheduled them, and a click sound that goes silent
 * without a device. The reminder test builds one notifications object after another over the same
 * folder, so what a later one shows must come from what an earlier one left there. The list of
 * shown titles spans all of those launches, which makes each expectation cumulative and exposes a
 * repeat at once.
 */
#include "platform/sdl/desktop_services.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "core/date_time.h"
#include "core/save_store.h"
#include "platform/posix/posix_file_system.h"

namespace corevia::sdl {
namespace {

struct temp_folder {
  temp_folder()
      : path(std::filesystem::temp_directory_path() / ("corevia-notify-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~temp_folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

TEST(DesktopNotifications, ShowsEachDueReminderOnceAcrossRestarts) {
  temp_folder dir;
  posix_file_system fs;
  std::vector<std::string> shown;
  const auto recorder = [&shown](bool ok) {
    // The title is recorded before the result is returned, so a reminder whose showing fails still
    // appears in the list.
    return [&shown, ok](const reminder& r) {
      shown.push_back(r.title);
      return ok;
    };
  };
  const date_time now = to_date_time({2026, 3, 5, 18, 30, 0});
  {
    desktop_notifications n(fs, dir.path, "", recorder(true));
    n.schedule(add_days(now, -1), "while closed", "m", "d");
    n.schedule(add_days(now, 1), "tomorrow", "m", "d");
    n.schedule(add_days(now, 2), "cannot show", "m", "d");
  }
  // A reset deletes the save file; the reminders stay.
  save_store(fs, dir.path).remove();
  {
    // The next launch shows the one that fell due while closed.
    desktop_notifications n(fs, dir.path, "", recorder(true));
    n.show_due(now);
    EXPECT_EQ(shown, std::vector<std::string>{"while closed"});
    n.show_due(now);
    EXPECT_EQ(shown.size(), 1u);
  }
  {
    desktop_notifications n(fs, dir.path, "", recorder(true));
    // A day and a half on lies past the reminder at +1 day and short of the one at +2.
    n.show_due(add_days(now, 1.5));
    EXPECT_EQ(shown, (std::vector<std::string>{"while closed", "tomorrow"}));
  }
  {
    // One that cannot be shown is dropped, not retried.
    desktop_notifications n(fs, dir.path, "", recorder(false));
    n.show_due(add_days(now, 3));
    n.show_due(add_days(now, 3));
  }
  desktop_notifications n(fs, dir.path, "", recorder(true));
  n.show_due(add_days(now, 10));
  EXPECT_EQ(shown, (std::vector<std::string>{"while closed", "tomorrow", "cannot show"}));
}

// Sets an environment variable for one scope.
class scoped_env {
 public:
  scoped_env(const char* name, const char* value) : name_(name) {
    // Copied at once, since setenv may invalidate the pointer getenv returned; an unset variable
    // leaves saved_ empty, so the destructor unsets it again.
    if (const char* before = std::getenv(name)) saved_ = before;
    ::setenv(name, value, 1);
  }
  ~scoped_env() {
    if (saved_)
      ::setenv(name_, saved_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(ClickSound, PlaysOnTheDummyDeviceAndIsSilentWithoutOne) {
  {
    // Declared before the sound, so the driver is set when the sound is constructed and restored
    // only after it is destroyed.
    const scoped_env driver("SDL_AUDIODRIVER", "dummy");
    click_sound s;
    EXPECT_TRUE(s.audible());
    s.click();
    s.click();
  }
  {
    const scoped_env driver("SDL_AUDIODRIVER", "no-such-driver");
    click_sound s;
    EXPECT_FALSE(s.audible());
    s.click();  // silence, not failure
  }
}

}  // namespace
}  // namespace corevia::sdl
