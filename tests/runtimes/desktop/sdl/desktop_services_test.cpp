#include "runtimes/desktop/sdl/desktop_services.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "runtimes/desktop/sdl/cue_relay.h"

namespace corevia::sdl {
namespace {

// Sets an environment variable for one scope.
class scoped_env {
 public:
  scoped_env(const char* name, const char* value) : name_(name) {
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
    cue_relay relay(device, {[&] { return in_front; }, [&] { asked.push_back("flash"); },
                             [&](std::string_view text) { asked.push_back(std::string(text)); }});
    relay.click();
    EXPECT_TRUE(asked.empty());  // a click never calls
    relay.cue(sound_cue::rest_end);
    EXPECT_EQ(device.played, (std::vector<std::string>{"click", "chime"}));
    if (in_front)
      EXPECT_TRUE(asked.empty());
    else
      EXPECT_EQ(asked, (std::vector<std::string>{"flash", "Rest is over"}));
  }
}

}  // namespace
}  // namespace corevia::sdl
