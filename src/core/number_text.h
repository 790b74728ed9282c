// Numbers as the save file and the screens spell them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corevia {

// A text that reads back as exactly `value`: a whole number in plain
// decimal, every digit ("111", "1000000"); a fraction in its shortest form
// ("46014.5", "1.5e-07"). Minus zero is written as "0".
std::string real_text(double value);

// A finite real spelled in decimal (an optional sign, digits, a fraction, an
// exponent); nullopt for anything else, including nan, inf and overflow.
std::optional<double> parse_real(std::string_view text);

// A number as the screens show it: whole, without a fraction.
std::string whole_text(double value);

}  // namespace corevia
