// Posts the user's totals. All its work is done on creation; it then lives
// on without behaviour until the record scene is left.
#pragma once

#include "shell/controller.h"

namespace corevia {

class record_share final : public controller {
 public:
  static constexpr std::string_view kKind = "record_share";
  using controller::controller;
  std::string_view kind() const override { return kKind; }
  void created() override;
};

}  // namespace corevia
