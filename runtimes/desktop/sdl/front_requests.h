// One window: a second start of Corevia for the same data folder does not
// open another, it asks the running one (the holder of the folder's lock)
// to bring its window forward, through a socket beside the lock,
// corevia.sock, and ends. The folder is the user's own (0700), so only the
// user can ask.
//
// Supports: a running Corevia that answers within a few seconds; a stale
// socket left by one that died (replaced by the next holder of the lock).
// Does not: carry anything but the one request.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <thread>

struct SDL_Window;

namespace corevia::sdl {

class front_requests {
 public:
  static constexpr const char* kFileName = "corevia.sock";

  // Listens at FOLDER/corevia.sock; each request pushes an SDL user event
  // of `event_type` (which wakes the frame loop) and is answered at once.
  // Call only while holding the folder's lock.
  front_requests(std::filesystem::path folder, std::uint32_t event_type);
  ~front_requests();
  front_requests(const front_requests&) = delete;
  front_requests& operator=(const front_requests&) = delete;

  bool listening() const { return listen_fd_ >= 0; }
  // Listens afresh, at a socket made again (the folder was emptied).
  void relisten();

 private:
  void start();
  void stop();
  void serve();

  std::filesystem::path folder_;
  std::uint32_t event_type_;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  std::thread server_;
};

// Brings `window` forward: shown, restored when minimised, raised and
// given the focus as the window manager allows.
void bring_forward(SDL_Window* window);

// Asks the Corevia that holds `folder`'s lock to bring its window forward;
// true once it said it will.
bool ask_to_come_forward(const std::filesystem::path& folder);

}  // namespace corevia::sdl
