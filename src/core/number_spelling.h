// The portable halves of number_text: the shortest round-trip spelling of a
// double and the reading of a decimal spelling, built on printf and strtod
// of the "C" locale. They give the same bytes and values as std::to_chars
// and std::from_chars for double, so a standard library without those
// (emscripten's libc++) writes the save file exactly as the native build
// does. number_text.cpp picks them at compile time; tests compare both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corevia::spelling {

// As std::to_chars(first, last, value) with no format: the fewest digits
// that read back as `value`, the nearer one on a tie, fixed notation unless
// the scientific one is shorter; inf and nan spelled as it spells them.
std::string shortest(double value);

// A whole number in plain decimal, exactly, without exponent or point.
std::string whole(double value);

// As std::from_chars(first, last, value) over the whole text: nullopt when
// the text is not entirely a decimal spelling or is out of range.
std::optional<double> read(std::string_view text);

}  // namespace corevia::spelling
