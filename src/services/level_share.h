// Posts that a level is finished, followed by the user's totals. All its
// work is done on creation; it then lives on without behaviour.
#pragma once

#include <string>

#include "shell/controller.h"

namespace corevia {

// Between "I have finished level L" and the totals sentence.
inline constexpr std::string_view kShareSeparator = ". ";

std::string level_message(double level, double total, double days);

class level_share final : public controller {
 public:
  static constexpr std::string_view kKind = "level_share";
  using controller::controller;
  std::string_view kind() const override { return kKind; }
  void created() override;
};

}  // namespace corevia
