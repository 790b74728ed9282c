// The audio output of the desktop runtime, through SDL's own audio: opened
// at the first sound, not at launch, and closed again (SDL's audio
// subsystem with it) once everything has played and a few quiet seconds
// have passed, so that launching and a screen left alone pay for no audio
// thread, no device detection and no stream of silence.
//
// Supports: several sounds at once (mixed, clipped to the sample range),
// any output device (SDL converts from the fixed format), no device at all
// (silence; a failed open is tried again no sooner than kRetryMs later).
// Does not: stream, resample, or change volume.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace corevia::sdl {

// A sound playing: the samples left of it.
struct voice {
  std::span<const std::int16_t> left;
};

// Adds the voices into `out` (which holds silence or other sound),
// clipping, and moves each voice on; finished voices are removed.
void mix_voices(std::span<std::int16_t> out, std::vector<voice>& voices);

class sound_device {
 public:
  static constexpr int kRate = 44100, kChannels = 2;  // interleaved stereo, 16 bit
  static constexpr std::uint64_t kQuietMs = 3000;     // silence before closing
  static constexpr std::uint64_t kRetryMs = 30000;    // after a failed open
  static constexpr std::size_t kMaxVoices = 8;

  // `ticks` is the millisecond clock (SDL_GetTicks64 unless a test gives one).
  explicit sound_device(std::function<std::uint64_t()> ticks = {});
  ~sound_device();
  sound_device(const sound_device&) = delete;
  sound_device& operator=(const sound_device&) = delete;

  // Starts the samples (kChannels interleaved, at kRate), which must stay
  // alive while this device does. False when no device could be opened.
  bool play(std::span<const std::int16_t> samples);
  // Closes the device after kQuietMs without sound; call it every frame.
  void idle();
  bool is_open() const { return device_ != 0; }
  // The sounds still playing.
  std::size_t playing();

 private:
  bool open();
  void close();
  static void fill(void* self, unsigned char* stream, int bytes);

  std::function<std::uint64_t()> ticks_;
  std::uint32_t device_ = 0;
  std::uint64_t quiet_from_ = 0;    // when the last sound has ended
  std::uint64_t failed_at_ = 0;
  bool told_ = false;  // that there is no device
  void tell_no_sound(const char* why);
  bool failed_ = false;
  std::mutex lock_;                 // the voices, shared with SDL's audio thread
  std::vector<voice> voices_;
};

}  // namespace corevia::sdl
