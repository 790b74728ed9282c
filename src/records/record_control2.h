// Record page 2: training days 6 to 15 back.
#pragma once

#include "records/record_page.h"

namespace corevia {

class record_control2 final : public record_page {
 public:
  static constexpr std::string_view kKind = "record_control2";
  // The rows start 6 days back and there are 10, so the last is 6 + 10 - 1 = 15 back; page 3
  // continues at 16.
  explicit record_control2(app& owner) : record_page(owner, {6, 360, 10}) {}
  std::string_view kind() const override { return kKind; }

  void pressed(double x, double y) override;
  void drawn() override;

 private:
  void next_page();
  void previous_page();
};

}  // namespace corevia
