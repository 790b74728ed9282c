/*
 * Splits, wraps, measures and places text through the text_metrics it is handed, keeping no state
 * of its own. split_lines feeds both text_line_boxes, which answers in canvas units, and
 * place_text, which answers in output pixels at the fitted font size. wrap_text measures each
 * candidate line with measure_line and returns strings of its own, while split_lines returns views
 * that last only as long as the text behind them.
 */
#include "runtimes/common/layout/text_layout.h"

#include <algorithm>
#include <cmath>

namespace corevia {

namespace {

// Length in bytes of the UTF-8 sequence starting with `lead`.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  // A stray continuation byte counts as one, so a caller stepping through malformed text still
  // moves forward.
  return 1;
}

}  // namespace

face slot_face(font_slot slot) { return slot == font_slot::body ? face::regular : face::bold; }

double measure_line(text_metrics& metrics, face f, double size, std::string_view line) {
  if (line.empty()) return 0;
  // Metrics take whole sizes only, so the width is scaled back: size 12.4 is measured at 12 and
  // multiplied by 12.4 / 12.
  const int px = std::max(1, static_cast<int>(std::lround(size)));
  return metrics.line_width(f, px, line) * size / px;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t at = text.find("\r\n");
    // With no break left, `at` is npos and substr takes the rest, so empty text yields one empty
    // line.
    lines.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return lines;
    text.remove_prefix(at + 2);
  }
}

std::vector<std::string> wrap_text(text_metrics& metrics, face f, double size,
                                   std::string_view text, double width) {
  std::vector<std::string> out;
  const auto fits = [&](std::string_view s) { return measure_line(metrics, f, size, s) <= width; };
  std::size_t from = 0;
  // `<=` lets text ending in a newline give a last blank line: for "a\n", from becomes 2, equal to
  // the size, and one more empty paragraph is handled.
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(from, end - from);
    if (paragraph.ends_with('\r')) paragraph.remove_suffix(1);
    from = end + 1;

    std::string line;
    std::size_t at = 0;
    bool any = false;
    while (at < paragraph.size()) {
      std::size_t next = paragraph.find(' ', at);
      if (next == std::string_view::npos) next = paragraph.size();
      const std::string_view word = paragraph.substr(at, next - at);
      at = next + 1;
      // Runs of spaces collapse here: "a  b" comes out as "a b".
      if (word.empty()) continue;
      std::string candidate = line.empty() ? std::string(word) : line + ' ' + std::string(word);
      if (fits(candidate)) {
        line = std::move(candidate);
        continue;
      }
      if (!line.empty()) {
        out.push_back(line);
        any = true;
        line.clear();
      }
      // A word wider than the line is broken between characters.
      std::string piece;
      for (std::size_t i = 0; i < word.size();) {
        const std::size_t n = std::min(utf8_length(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string longer = piece + std::string(word.substr(i, n));
        // A piece takes at least one character even when that is too wide, so the loop ends for
        // any width and pushes no empty piece.
        if (!piece.empty() && !fits(longer)) {
          out.push_back(piece);
          any = true;
          piece = std::string(word.substr(i, n));
        } else {
          piece = std::move(longer);
        }
        i += n;
      }
      // The remainder stays open, so the next word may still join it.
      line = std::move(piece);
    }
    // A paragraph without words leaves `line` empty and `any` false, and becomes one blank line.
    if (!line.empty() || !any) out.push_back(line);
    if (end == text.size()) break;
  }
  return out;
}

std::vector<canvas_box> text_line_boxes(text_metrics& metrics, const text_command& t) {
  const double size = font_em(t.slot);
  const face f = slot_face(t.slot);
  const int px = static_cast<int>(size);
  const double skip = metrics.line_skip(f, px);
  const double height = metrics.line_height(f, px);
  std::vector<canvas_box> boxes;
  const std::vector<std::string_view> lines = split_lines(t.text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double w = measure_line(metrics, f, size, lines[i]);
    const double left = t.align == text_align::center ? t.x - w / 2 : t.x;
    boxes.push_back({left, t.y + static_cast<double>(i) * skip, w, height});
  }
  return boxes;
}

placed_text::line place_line(std::string_view line, double width, double px, double py,
                             bool centred) {
  const double left = centred ? px - width / 2.0 : px;
  // Only the position is rounded: centred at 100 with width 35, left is 82.5 and lands on 83.
  return {line, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(py)), width};
}

placed_text place_text(text_metrics& metrics, const text_command& t, const canvas_fit& fit) {
  placed_text out;
  out.f = slot_face(t.slot);
  out.pixel_size = fit.pixels(font_em(t.slot));
  const double skip = metrics.line_skip(out.f, out.pixel_size);
  const double px = fit.pixel_x(t.x), py = fit.pixel_y(t.y);
  const bool centred = t.align == text_align::center;
  const std::vector<std::string_view> lines = split_lines(t.text);
  out.lines.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double w = metrics.line_width(out.f, out.pixel_size, lines[i]);
    // Each top is computed from the first line, so rounding does not add up: with a skip of 20.4,
    // the line at index 5 lies 102 pixels down, not 100.
    out.lines.push_back(place_line(lines[i], w, px, py + static_cast<double>(i) * skip, centred));
  }
  return out;
}

}  // namespace corevia
