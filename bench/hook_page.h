// The page corevia-probe shares with the hook in the measured process.
#pragma once

#include <atomic>
#include <cstdint>

struct hook_page {
  std::atomic<std::uint64_t> presents{0};
  std::uint64_t first_present_ns = 0;  // CLOCK_MONOTONIC
  std::uint64_t exit_vmhwm_kb = 0;     // peak RSS, read as the process ended
  char renderer[32] = {};              // the renderer of the first present
  int output_w = 0, output_h = 0;      // its output size in pixels
  int renderers_made = 0;              // SDL_CreateRenderer calls before it
  int audio_up = 0;                    // whether SDL's audio was initialised then
};
