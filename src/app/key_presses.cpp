#include "app/key_presses.h"

namespace corevia {

std::optional<press> key_press(const std::vector<std::string_view>& /*live_kinds*/, app_key /*key*/) {
  return std::nullopt;
}

}  // namespace corevia
