// A screen's input lock: closed at creation, opened by a timer armed with
// 15 frames (half a second). While closed, presses only click.
#pragma once

namespace corevia {

inline constexpr int kLockFrames = 15;

class input_lock {
 public:
  bool is_open() const { return open_; }
  void open() { open_ = true; }
  void close() { open_ = false; }
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace corevia
