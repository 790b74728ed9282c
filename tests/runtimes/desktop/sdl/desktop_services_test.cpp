/*
 * Exercises the desktop's sound, link opening and rest-end alert without needing real hardware or
 * a browser. Sound runs on SDL's dummy driver, or in a child process whose standard error is
 * captured. Links go to a stub script placed first in PATH, which logs the address it receives.
 * The alert test swaps in a recording sound and callbacks, so the order of calls can be compared.
 */
#include "runtimes/desktop/sdl/desktop_services.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "runtimes/desktop/sdl/cue_relay.h"
#include "tests/runtimes/desktop/scoped_env.h"
#include "tests/runtimes/desktop/text_file.h"

namespace corevia::sdl {
namespace {

using corevia::testing::scoped_env;

TEST(ClickSound, PlaysOnTheDummyDeviceAndIsSilentWithoutOne) {
  {
    // Declared before the sound, so the variable is in place when the first click opens the device
    // and is put back only after the sound is destroyed.
    const scoped_env driver("SDL_AUDIODRIVER", "dummy");
    click_sound s;
    // No audio at launch: the device opens at the first click.
    EXPECT_FALSE(s.audible());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    s.click();
    EXPECT_TRUE(s.audible());
    s.click();
    s.idle();  // just played: stays open
    EXPECT_TRUE(s.audible());
    SDL_Delay(100);  // the clicks have played
    EXPECT_EQ(s.playing(), 0u);
    // The end of a rest plays the chime, which rings on well after a
    // click would have ended.
    s.cue(sound_cue::rest_end);
    EXPECT_EQ(s.playing(), 1u);
    SDL_Delay(200);
    EXPECT_EQ(s.playing(), 1u);
  }
  // Destroying the sound must also shut down SDL's audio subsystem, or the next block would not
  // start from a closed state.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  {
    const scoped_env driver("SDL_AUDIODRIVER", "no-such-driver");
    click_sound s;
    s.click();  // silence, not failure
    EXPECT_FALSE(s.audible());
    s.cue(sound_cue::rest_end);
    EXPECT_FALSE(s.audible());
  }
}

using corevia::testing::read_text;

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// occurs twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ClickSound, NoSoundCardIsSaidOnceInItsOwnWords) {
  // In a child, for its standard error and a first failure of its own.
  const std::filesystem::path err = std::filesystem::temp_directory_path() /
                                    ("corevia-sound-" + std::to_string(::getpid()) + ".txt");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Descriptor 2 itself is redirected, so text a C library writes to standard error lands in the
    // file along with the program's own.
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    // A hand-driven clock, captured by reference: adding to it moves the device's time on without
    // any sleeping.
    std::uint64_t now = 0;
    sound_device d([&now] { return now; });
    const std::int16_t samples[64] = {};
    int opened = 0;
    for (int i = 0; i < 4; ++i) {  // four sounds, each after the retry time
      opened += d.play(samples) ? 1 : 0;
      // Steps past the retry interval, so each of the four plays may try to open the device again.
      // The message must still appear only once.
      now += sound_device::kRetryMs + 1000;
      d.idle();
    }
    // _exit skips the usual stdio flush, so buffered text would be lost without this.
    std::fflush(stderr);
    ::_exit(opened > 0 ? 77 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string said = read_text(err);
  std::filesystem::remove(err);
  ASSERT_TRUE(WIFEXITED(status));
  // The child exits with 77 when at least one play succeeded. The missing-device message can't be
  // tested then, so the test is skipped.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(count_of(said, "ALSA lib"), 0u) << said;
  EXPECT_EQ(count_of(said, "corevia: no sound device"), 1u) << said;
}

TEST(DesktopSystem, OnlyWebAddressesReachTheOpener) {
  // The desktop's opener stands in: it notes each address it is handed.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("corevia-opener-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path log = dir / "opened";
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
  }
  // The stub has to be executable to be started by name. The stream above is closed by its block
  // first, so the script is complete on disk.
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
  // The stub's folder comes first, so it is found ahead of any installed xdg-open, while the rest
  // of PATH stays usable.
  const std::string path = dir.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  const scoped_env on_path("PATH", path.c_str());
  struct address_case {
    const char* address;
    bool opened;
  };
  const address_case cases[] = {
      {"https://example.com/corevia", true},
      {"HTTP://example.com/", true},
      {"file:///etc/shadow", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"-e sh", false},
      {"ftp://example.com/", false},
      {"https://", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"", false},
  };
  desktop_system system;
  for (const address_case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(web_address(c.address), c.opened);
    // The stub appends, so a log left from the previous case would mix into this one's result.
    std::filesystem::remove(log);
    system.open_address(c.address);
    // SDL starts the opener and does not wait for it.
    for (int i = 0; i < 100 && c.opened && !std::filesystem::exists(log); ++i) SDL_Delay(20);
    // A refused address gives no event to wait for, so this allows time for a wrongly started
    // opener to leave its log.
    if (!c.opened) SDL_Delay(100);
    EXPECT_EQ(read_text(log), c.opened ? std::string(c.address) + "\n" : "");
  }
  std::filesystem::remove_all(dir);
}

// A stand-in device sound that notes what it played.
class noted_sound final : public sound {
 public:
  std::vector<std::string> played;
  void click() override { played.push_back("click"); }
  void cue(sound_cue) override { played.push_back("chime"); }
};

TEST(CueRelay, TheRestEndCallsTheUserOnlyWhenCoreviaIsNotInFront) {
  for (const bool in_front : {true, false}) {
    SCOPED_TRACE(in_front);
    noted_sound device;
    std::vector<std::string> asked;
    // The callbacks are, in order, the in-front query, the flash and the spoken-out text. The last
    // two write to one list, so their relative order is checked as well.
    cue_relay relay(device, {[&] { return in_front; }, [&] { asked.push_back("flash"); },
                             [&](std::string_view text) { asked.push_back(std::string(text)); }});
    relay.click();
    EXPECT_TRUE(asked.empty());  // a click never calls
    relay.cue(sound_cue::rest_end);
    // The device sound plays in both cases; being in front only holds back the flash and the text.
    EXPECT_EQ(device.played, (std::vector<std::string>{"click", "chime"}));
    if (in_front)
      EXPECT_TRUE(asked.empty());
    else
      EXPECT_EQ(asked, (std::vector<std::string>{"flash", "Rest is over"}));
  }
}

}  // namespace
}  // namespace corevia::sdl
