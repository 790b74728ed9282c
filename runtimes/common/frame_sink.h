// The screen a runtime hands the app: it keeps the newest frame and notes
// whether it differs from the one before, so a runtime draws only when the
// picture changed. The window and the page share it.
#pragma once

#include <utility>

#include "platform/platform.h"

namespace corevia {

class frame_sink final : public screen {
 public:
  void present(const display_list& frame) override {
    if (frame == latest_) return;
    latest_ = frame;
    changed_ = true;
  }
  const display_list& latest() const { return latest_; }
  bool changed() const { return changed_; }
  // Whether it changed since the last call.
  bool take_changed() { return std::exchange(changed_, false); }

 private:
  display_list latest_;
  bool changed_ = true;  // nothing drawn yet
};

}  // namespace corevia
