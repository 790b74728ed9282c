// Where the desktop keeps Corevia's files, by the base directory rules: a
// relative or empty variable counts as unset, so the folder never depends
// on where Corevia was started.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "runtimes/desktop/reminders/data_folder.h"
#include "runtimes/desktop/reminders/wake_up.h"
#include "tests/runtimes/desktop/scoped_env.h"

namespace corevia::desktop {
namespace {

using corevia::testing::scoped_env;

// Asks the password database and not HOME, which the tests change. The path is empty if the user
// has no entry.
std::filesystem::path passwd_home() {
  const struct passwd* p = ::getpwuid(::getuid());
  return p && p->pw_dir ? p->pw_dir : "";
}

// In `xdg` and `home`, nullopt stands for an unset variable and "" for one that is set but empty.
// `want_base` leaves out the final "corevia".
struct folder_case {
  const char* what;
  std::optional<std::string> xdg, home;
  std::string want_base;  // "" for the password database's home
};

TEST(DesktopFolders, FollowTheBaseDirectoryRules) {
  // With an empty home the expected paths below would be relative and the last two rows would
  // prove nothing.
  ASSERT_FALSE(passwd_home().empty());
  const folder_case cases[] = {
      {"both set", "/x/data", "/h", "/x/data"},
      {"a relative XDG folder", "x/data", "/h", "/h/.local/share"},
      {"an empty XDG folder", "", "/h", "/h/.local/share"},
      {"no XDG folder", std::nullopt, "/h", "/h/.local/share"},
      {"a relative home", std::nullopt, "h", ""},
      {"no home", std::nullopt, std::nullopt, ""},
  };
  for (const folder_case& c : cases) {
    SCOPED_TRACE(c.what);
    // These are named objects so that both settings last until the end of the round, past the
    // check below.
    const scoped_env data("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    // For example, "x/data" with home "/h" is passed over and gives /h/.local/share, while home
    // "h" falls through to the password database.
    const std::filesystem::path base = c.want_base.empty() ? passwd_home() / ".local" / "share" : std::filesystem::path(c.want_base);
    EXPECT_EQ(data_folder(), base / "corevia");
  }
}

TEST(DesktopFolders, CacheAndConfigIgnoreRelativeValuesToo) {
  const scoped_env home("HOME", "/h");
  {
    const scoped_env cache("XDG_CACHE_HOME", "cache"), config("XDG_CONFIG_HOME", "config");
    EXPECT_EQ(cache_folder(), std::filesystem::path("/h/.cache/corevia"));
    // Unlike the cache folder, config_home is the bare base directory, without "corevia" at its
    // end.
    EXPECT_EQ(session_paths_from_environment().config_home, std::filesystem::path("/h/.config"));
  }
  // The relative values ended with the block above. Absolute ones are taken as they are, and HOME
  // no longer matters.
  const scoped_env cache("XDG_CACHE_HOME", "/c"), config("XDG_CONFIG_HOME", "/k");
  EXPECT_EQ(cache_folder(), std::filesystem::path("/c/corevia"));
  EXPECT_EQ(session_paths_from_environment().config_home, std::filesystem::path("/k"));
}

}  // namespace
}  // namespace corevia::desktop
