#include "services/level_share.h"

#include "core/number_text.h"

namespace corevia {

std::string level_message(double level, double total, double days) {
  return "I have finished level " + whole_text(level) + std::string(kShareSeparator) +
         record_message(total, days);
}

}  // namespace corevia
