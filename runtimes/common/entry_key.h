// The number dialog's keys, whatever keyboard or keypad gives them.
#pragma once

namespace corevia {

enum class entry_key { digit, erase, ok, cancel };

struct entry_press {
  entry_key key;
  int digit = 0;  // 0..9, for entry_key::digit
};

}  // namespace corevia
