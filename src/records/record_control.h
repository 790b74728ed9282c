// Record page 1: the totals, the next training day and the five latest
// training days.
#pragma once

#include "records/record_page.h"

namespace corevia {

class record_control final : public record_page {
 public:
  static constexpr std::string_view kKind = "record_control";
  explicit record_control(app& owner) : record_page(owner, {1, 480, 5}) {}
  std::string_view kind() const override { return kKind; }

  void created() override;
  void pressed(double x, double y) override;
  void drawn() override;

 private:
  void next_page();
};

}  // namespace corevia
