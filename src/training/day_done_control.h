// An outcome screen of the training day.
#pragma once

#include "training/outcome_screen.h"

namespace corevia {

class day_done_control final : public outcome_screen {
 public:
  explicit day_done_control(app& owner);
  std::string_view kind() const override { return "day_done_control"; }

 protected:
  std::string message() const override;
};

}  // namespace corevia
