// Keys as presses: where a key presses on the screen in front, so a key
// goes through the same press path (click, input lock, zones) as a touch.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/app_loop.h"

namespace corevia {

// The press `key` stands for, given the live controllers' kinds in
// creation order; none when it means nothing there.
std::optional<press> key_press(const std::vector<std::string_view>& live_kinds, app_key key);

}  // namespace corevia
