// Posts that a level is finished, followed by the user's totals, from the
// level-complete and program-complete screens.
#pragma once

#include <string>

#include "services/share_action.h"

namespace corevia {

// Between "I have finished level L" and the totals sentence.
inline constexpr std::string_view kShareSeparator = ". ";

std::string level_message(double level, double total, double days);

class level_share final : public share_action {
 public:
  static constexpr std::string_view kKind = "level_share";
  level_share(scene_host& host, const screen_context& context) : share_action(host, context) {}
  std::string_view kind() const override { return kKind; }

 protected:
  std::string message(double total, double days) const override {
    return level_message(state_.level, total, days);
  }
};

}  // namespace corevia
