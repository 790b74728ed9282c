/*
 * Describes the session as a one-line key, looks that key up in a notes file and builds the kind
 * of renderer the plan puts first. When an accelerated renderer turns out to run GL on the CPU,
 * the key is noted and a software renderer takes its place. Where one kind cannot be built the
 * other is tried, so the window goes without only when both fail.
 */
#include "runtimes/desktop/sdl/renderer_choice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "core/durable_replace.h"

namespace corevia::sdl {

namespace {

constexpr std::string_view kHeader = "# corevia: setups whose GL runs on the CPU";

// Keeps a key on one line and its fields apart.
std::string plain(std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up would count as negative and turn
  // into '?', spoiling UTF-8 text.
  std::string out;
  for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  return out;
}

}  // namespace

// For example "x11 :0 dri/card0,dri/renderD128", or "x11 :0 -" with no GPU device. A changed
// format would match none of the keys already noted.
std::string renderer_setup::key() const {
  std::string out = plain(video_driver);
  out.append(1, ' ').append(plain(display)).append(1, ' ');
  if (gpu_devices.empty()) out.append(1, '-');
  for (std::size_t i = 0; i < gpu_devices.size(); ++i)
    out.append(i ? "," : "").append(plain(gpu_devices[i]));
  return out;
}

std::vector<std::string> gpu_devices(const std::filesystem::path& dev) {
  std::vector<std::string> out;
  // With an error code, a folder that is missing or cannot be opened gives an empty range instead
  // of an exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dev / "dri", ec))
    out.push_back("dri/" + e.path().filename().string());
  for (const auto& e : std::filesystem::directory_iterator(dev, ec))
    if (e.path().filename().string().starts_with("nvidia")) out.push_back(e.path().filename().string());
  // Directory order is unspecified, and the list becomes part of the key, so the same devices must
  // come out in the same order.
  std::sort(out.begin(), out.end());
  return out;
}

renderer_setup current_setup(const std::filesystem::path& dev) {
  renderer_setup s;
  if (const char* driver = SDL_GetCurrentVideoDriver()) s.video_driver = driver;
  const char* display = std::getenv(s.video_driver == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
  if (display) s.display = display;
  s.gpu_devices = gpu_devices(dev);
  return s;
}

renderer_plan plan_renderer(const renderer_setup& setup, bool seen_on_cpu) {
  if (setup.gpu_devices.empty() || seen_on_cpu) return {renderer_kind::software, false};
  return {renderer_kind::accelerated, true};
}

cpu_gl_notes::cpu_gl_notes(file_system& files, std::filesystem::path folder)
    : files_(files), folder_(std::move(folder)) {}

std::vector<std::string> cpu_gl_notes::read() {
  std::vector<std::string> keys;
  const file_read text = files_.read(folder_ / kFileName);
  if (text.state != file_state::found) return keys;
  std::string_view rest = text.bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a newline is taken whole, and the rest is then emptied explicitly: npos
    // + 1 wraps to 0, which would read the same line forever.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!line.empty() && line.front() != '#') keys.emplace_back(line);
  }
  return keys;
}

bool cpu_gl_notes::has(std::string_view key) {
  const std::vector<std::string> keys = read();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void cpu_gl_notes::add(std::string_view key) {
  std::vector<std::string> keys = read();
  // Removing the key first moves a setup seen again to the newest end. The cut below takes from
  // the front, so a 17th setup drops the oldest.
  std::erase(keys, std::string(key));
  keys.emplace_back(key);
  if (keys.size() > kMaxSetups) keys.erase(keys.begin(), keys.end() - kMaxSetups);
  std::string text = std::string(kHeader) + '\n';
  for (const std::string& k : keys) text += k + '\n';
  // The result is not looked at: if the write fails, the next launch finds no note and checks the
  // renderer again.
  durable_replace(files_, folder_ / kFileName, text);
}

bool gl_on_the_cpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  // glGetString needs a current context. Whatever cannot be determined here counts as not on the
  // CPU, which keeps the renderer.
  if (!std::string_view(info.name).starts_with("opengl") || !SDL_GL_GetCurrentContext()) return false;
  using get_string = const GLubyte*(APIENTRY*)(GLenum);
  const auto get = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = get ? get(GL_RENDERER) : nullptr;
  if (!name) return false;
  const std::string_view gl(reinterpret_cast<const char*>(name));
  for (const std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR "})
    if (gl.find(soft) != std::string_view::npos) return true;
  return false;
}

renderer_choice make_renderer(SDL_Window* window, const renderer_setup& setup, cpu_gl_notes& notes) {
  renderer_choice c;
  // Counts each success, including a renderer destroyed later: accelerated, then replaced by
  // software, makes 2.
  const auto build = [&](Uint32 flags) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    c.built += r != nullptr;
    return r;
  };
  const auto software = [&] {
    // The window surface straight to the display, not through GL again.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // At default priority the hint gives way to a value set in the environment.
    return build(SDL_RENDERER_SOFTWARE);
  };
  // No vsync: the frame clock paces, and a present never waits a refresh.
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    c.plan = {renderer_kind::accelerated, false};
    c.renderer = build(SDL_RENDERER_ACCELERATED);
    if (!c.renderer) c.renderer = build(SDL_RENDERER_SOFTWARE);
    return c;
  }
  const std::string key = setup.key();
  // With no GPU device the plan is software whatever the notes say, so the file is not read.
  c.plan = plan_renderer(setup, !setup.gpu_devices.empty() && notes.has(key));
  if (c.plan.first == renderer_kind::software) {
    c.renderer = software();
    if (!c.renderer) c.renderer = build(SDL_RENDERER_ACCELERATED);
    return c;
  }
  c.renderer = build(SDL_RENDERER_ACCELERATED);
  if (c.renderer && c.plan.check && gl_on_the_cpu(c.renderer)) {
    notes.add(key);
    // SDL allows a window one renderer at a time, so the old one must go before the software one
    // is built.
    SDL_DestroyRenderer(c.renderer);
    c.renderer = software();
    // GL on the CPU is still better than no renderer, so it is built again as a last resort.
    if (!c.renderer) c.renderer = build(SDL_RENDERER_ACCELERATED);
  }
  if (!c.renderer) c.renderer = software();
  return c;
}

}  // namespace corevia::sdl
