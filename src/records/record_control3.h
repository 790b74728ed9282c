// Record page 3: training days 16 to 25 back.
#pragma once

#include "records/record_page.h"

namespace corevia {

class record_control3 final : public record_page {
 public:
  static constexpr std::string_view kKind = "record_control3";
  // The rows start 16 days back and there are 10, so the last is 16 + 10 - 1 = 25 back; page 4
  // continues at 26.
  explicit record_control3(app& owner) : record_page(owner, {16, 360, 10}) {}
  std::string_view kind() const override { return kKind; }

  void pressed(double x, double y) override;
  void drawn() override;

 private:
  void next_page();
  void previous_page();
};

}  // namespace corevia
