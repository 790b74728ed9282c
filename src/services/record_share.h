// Posts the user's totals, from a record page. It lives on without
// behaviour until the record scene is left.
#pragma once

#include "services/share_action.h"

namespace corevia {

class record_share final : public share_action {
 public:
  static constexpr std::string_view kKind = "record_share";
  record_share(scene_host& host, const screen_context& context) : share_action(host, context) {}
  std::string_view kind() const override { return kKind; }

 protected:
  std::string message(double total, double days) const override { return record_message(total, days); }
};

}  // namespace corevia
