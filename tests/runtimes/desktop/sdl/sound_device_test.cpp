#include "runtimes/desktop/sdl/sound_device.h"
#include "tests/runtimes/desktop/scoped_env.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace corevia::sdl {
namespace {

TEST(MixVoices, AddsClipsAndDropsWhatHasPlayed) {
  const std::vector<std::int16_t> a{1000, -1000, 30000, -30000, 7};
  const std::vector<std::int16_t> b{1, 2, 30000, -30000};
  std::vector<voice> voices{{a}, {b}};
  std::vector<std::int16_t> out(3, 5);  // already holds something
  mix_voices(out, voices);
  EXPECT_EQ(out, (std::vector<std::int16_t>{1006, -993, 32767}));
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].left.size(), 2u);
  EXPECT_EQ(voices[1].left.size(), 1u);

  std::vector<std::int16_t> next(4, 0);
  mix_voices(next, voices);
  EXPECT_EQ(next, (std::vector<std::int16_t>{-32768, 7, 0, 0}));
  EXPECT_TRUE(voices.empty());
}

using corevia::testing::scoped_env;

TEST(SoundDevice, OpensAtTheFirstSoundAndClosesWhenQuiet) {
  const scoped_env driver("SDL_AUDIODRIVER", "dummy");
  // The samples outlive the device that plays them.
  const std::vector<std::int16_t> second(2 * sound_device::kRate, 0);  // one second, stereo
  std::uint64_t now = 1000;
  sound_device d([&now] { return now; });
  EXPECT_FALSE(d.is_open());
  d.idle();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

  ASSERT_TRUE(d.play(second));
  EXPECT_TRUE(d.is_open());
  // Open while the sound plays and for the quiet time after it.
  now += 1000 + sound_device::kQuietMs - 10;
  d.idle();
  EXPECT_TRUE(d.is_open());
  // A second sound meanwhile moves the end on.
  ASSERT_TRUE(d.play(second));
  now += 500;
  d.idle();
  EXPECT_TRUE(d.is_open());
  now += 1000 + sound_device::kQuietMs;
  d.idle();
  EXPECT_FALSE(d.is_open());
  // The subsystem goes too: no device-watching thread is left running.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

  // And it opens again at the next sound.
  ASSERT_TRUE(d.play(second));
  EXPECT_TRUE(d.is_open());
}

TEST(SoundDevice, WithoutADeviceTriesAgainOnlyAfterAWhile) {
  const std::vector<std::int16_t> click(200, 100);
  std::uint64_t now = 1000;
  sound_device d([&now] { return now; });
  {
    const scoped_env driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(d.play(click));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  }
  const scoped_env driver("SDL_AUDIODRIVER", "dummy");
  now += sound_device::kRetryMs - 1;
  EXPECT_FALSE(d.play(click));  // not tried yet: a press never waits for a missing device
  now += 1;
  EXPECT_TRUE(d.play(click));
}

}  // namespace
}  // namespace corevia::sdl
