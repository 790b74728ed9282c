// Which SDL renderer the window gets, decided before any is built, so
// that none is built only to be thrown away.
//
// A GL rasterised on the CPU (Mesa's llvmpipe, softpipe, swrast) shades the
// whole window at every present and loads tens of megabytes of compiler,
// where SDL's software renderer redraws and sends only what changed. So:
//  - no GPU device on the machine (/dev/dri/*, /dev/nvidia*): GL can only
//    run on the CPU, and the window gets the software renderer outright;
//  - a setup (video driver, display, GPU devices) already seen with GL on
//    the CPU, noted in renderer.txt in the private folder: software too;
//  - otherwise an accelerated renderer, which is looked at once built: one
//    on the CPU is replaced by the software renderer (that once) and the
//    setup noted, so the next launch builds the software one first.
// A renderer the user names (SDL_RENDER_DRIVER) is left to SDL.
//
// Supports: any video driver; a damaged or foreign renderer.txt (read as
// holding nothing). Does not: notice that a setup once seen on the CPU
// has since got a working GPU driver without a change of devices (delete
// renderer.txt to look again).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"

struct SDL_Renderer;
struct SDL_Window;

namespace corevia::sdl {

// What decides which GL a window would get.
struct renderer_setup {
  std::string video_driver;  // SDL's: x11, wayland, offscreen, ...
  std::string display;       // the display it connects to
  std::vector<std::string> gpu_devices;  // relative to /dev, sorted

  // One line naming the setup (control characters replaced).
  std::string key() const;
};

// The setup of this process: SDL's video driver (video must be up), the
// display from the environment, the GPU devices under `dev`.
renderer_setup current_setup(const std::filesystem::path& dev = "/dev");

// The GPU device nodes under `dev`: dri/* (card, render nodes) and nvidia*.
std::vector<std::string> gpu_devices(const std::filesystem::path& dev);

enum class renderer_kind { software, accelerated };

struct renderer_plan {
  renderer_kind first;
  bool check;  // look whether an accelerated renderer runs on the CPU
  friend bool operator==(const renderer_plan&, const renderer_plan&) = default;
};

// `seen_on_cpu`: the setup is noted as having GL on the CPU.
renderer_plan plan_renderer(const renderer_setup& setup, bool seen_on_cpu);

// The setups seen with GL on the CPU, kept in renderer.txt in the private
// folder (written at most once per setup).
class cpu_gl_notes {
 public:
  static constexpr std::string_view kFileName = "renderer.txt";
  static constexpr std::size_t kMaxSetups = 16;  // the newest kept

  cpu_gl_notes(file_system& files, std::filesystem::path folder);
  bool has(std::string_view key);
  void add(std::string_view key);

 private:
  std::vector<std::string> read();
  file_system& files_;
  std::filesystem::path folder_;
};

struct renderer_choice {
  SDL_Renderer* renderer = nullptr;  // null: none could be built
  renderer_plan plan{renderer_kind::software, false};
  int built = 0;  // renderers built, the one kept included
};

// Builds the window's renderer as planned for `setup`, noting the setup
// when GL is found on the CPU.
renderer_choice make_renderer(SDL_Window* window, const renderer_setup& setup, cpu_gl_notes& notes);

// Whether the renderer is OpenGL rasterised on the CPU.
bool gl_on_the_cpu(SDL_Renderer* renderer);

}  // namespace corevia::sdl
