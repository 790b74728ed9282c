#include "runtimes/desktop/sdl/number_entry.h"

#include <charconv>

namespace corevia::sdl {

number_entry::number_entry(int default_value) : entry_(std::to_string(default_value)) {}

std::optional<entry_outcome> number_entry::key(entry_key k, int digit) {
  switch (k) {
    case entry_key::digit:
      if (digit < 0 || digit > 9) return std::nullopt;
      if (selected_) {
        entry_.clear();
        selected_ = false;
      }
      // A lone zero is replaced rather than led: "0" then 5 is "5".
      if (entry_ == "0") entry_.clear();
      if (entry_.size() < kMaxDigits) entry_.push_back(static_cast<char>('0' + digit));
      return std::nullopt;
    case entry_key::erase:
      if (selected_) {
        entry_.clear();
        selected_ = false;
      } else if (!entry_.empty()) {
        entry_.pop_back();
      }
      return std::nullopt;
    case entry_key::ok: {
      if (!ok_enabled()) return std::nullopt;
      long long v = 0;
      const auto [end, ec] = std::from_chars(entry_.data(), entry_.data() + entry_.size(), v);
      if (ec != std::errc{} || end != entry_.data() + entry_.size()) return std::nullopt;
      return entry_outcome{true, static_cast<double>(v)};
    }
    case entry_key::cancel:
      return entry_outcome{false, 0};
  }
  return std::nullopt;
}

namespace {

constexpr double kKeyLeft = 80, kKeyWidth = 150, kKeyGap = 15;
constexpr double kRowTop = 476, kRowHeight = 72, kRowGap = 12;

constexpr canvas_box key_box(int row, int column) {
  return {kKeyLeft + column * (kKeyWidth + kKeyGap), kRowTop + row * (kRowHeight + kRowGap),
          kKeyWidth, kRowHeight};
}

constexpr double kActionWidth = (3 * kKeyWidth + 2 * kKeyGap - kKeyGap) / 2;

constexpr canvas_box action_box(int column) {
  return {kKeyLeft + column * (kActionWidth + kKeyGap), kRowTop + 4 * (kRowHeight + kRowGap),
          kActionWidth, kRowHeight};
}

}  // namespace

const std::array<dialog_button, 13>& dialog_layout::buttons() {
  static const std::array<dialog_button, 13> kButtons{{
      {entry_key::digit, 1, key_box(0, 0)},
      {entry_key::digit, 2, key_box(0, 1)},
      {entry_key::digit, 3, key_box(0, 2)},
      {entry_key::digit, 4, key_box(1, 0)},
      {entry_key::digit, 5, key_box(1, 1)},
      {entry_key::digit, 6, key_box(1, 2)},
      {entry_key::digit, 7, key_box(2, 0)},
      {entry_key::digit, 8, key_box(2, 1)},
      {entry_key::digit, 9, key_box(2, 2)},
      {entry_key::digit, 0, key_box(3, 1)},
      {entry_key::erase, 0, key_box(3, 2)},
      {entry_key::cancel, 0, action_box(0)},
      {entry_key::ok, 0, action_box(1)},
  }};
  return kButtons;
}

std::optional<dialog_button> dialog_layout::hit(double x, double y) {
  for (const dialog_button& b : buttons())
    if (b.box.contains(x, y)) return b;
  return std::nullopt;
}

}  // namespace corevia::sdl
