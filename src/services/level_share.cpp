#include "services/level_share.h"

#include "core/number_text.h"
#include "services/share_action.h"
#include "shell/app.h"

namespace corevia {

std::string level_message(double level, double total, double days) {
  return "I have finished level " + whole_text(level) + std::string(kShareSeparator) +
         record_message(total, days);
}

void level_share::created() {
  post_to_feed(app_, [this](double total, double days) {
    return level_message(app_.state().level, total, days);
  });
}

}  // namespace corevia
