/*
 * Works out the estimated area and the one-line wording that pen::text stores with each text it
 * draws.
 */
#include "shell/drawing.h"

#include <algorithm>
#include <cmath>

namespace corevia {

canvas_rect pen::text_area(font_slot slot, text_align align, double x, double y,
                           std::string_view text) {
  const double em = font_em(slot);
  std::size_t lines = 1, longest = 0, chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++lines;
      chars = 0;
      continue;
    }
    if (c == '\r' || (c & 0xC0) == 0x80) continue;  // a UTF-8 continuation byte
    longest = std::max(longest, ++chars);
  }
  // The longest line sets the width and the line count the height: "ab\ncde" gives 3 characters
  // and 2 lines, so 1.65 em by 2.5 em before rounding.
  const double width = 0.55 * em * static_cast<double>(longest);
  const double left = align == text_align::left ? x : x - width / 2;
  return {std::round(left), y, std::round(left + width),
          std::round(y + 1.25 * em * static_cast<double>(lines))};
}

std::string pen::spoken_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      // Breaks in a row give one space and a leading break gives none: "a\n\nb" becomes "a b".
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace corevia
