// What an integer prompt shows while it waits: its text and the entry so far.
#pragma once

#include <string>

namespace corevia {

struct prompt_view {
  std::string text;
  std::string entry;
};

}  // namespace corevia
