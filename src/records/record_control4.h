// Record page 4, the last: training days 26 to 35 back.
#pragma once

#include "records/record_page.h"

namespace corevia {

class record_control4 final : public record_page {
 public:
  static constexpr std::string_view kKind = "record_control4";
  explicit record_control4(app& owner) : record_page(owner, {26, 360, 10}) {}
  std::string_view kind() const override { return kKind; }

  void pressed(double x, double y) override;
  void drawn() override;

 private:
  void previous_page();
};

}  // namespace corevia
