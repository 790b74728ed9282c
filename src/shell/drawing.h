// The drawing state (font slot, alignment, colour) and the frame being
// drawn. The state stays in force until changed, whichever screen draws.
#pragma once

#include <string>
#include <string_view>

#include "platform/display_list.h"

namespace corevia {

class pen {
 public:
  void font(font_slot slot) { slot_ = slot; }
  void align(text_align a) { align_ = a; }
  void ink(colour c) { ink_ = c; }

  void text(double x, double y, std::string_view text) {
    frame_.add_text(slot_, align_, ink_, x, y, text);
  }
  void image(std::string_view name, int frame, double x, double y) {
    frame_.add_image({name, frame, x, y});
  }

  // What the next text is drawn with.
  struct style {
    font_slot slot;
    text_align align;
    colour ink;
    friend bool operator==(const style&, const style&) = default;
  };
  style current_style() const { return {slot_, align_, ink_}; }

  void begin_frame() { frame_.clear(); }
  const display_list& frame() const { return frame_; }

 private:
  font_slot slot_ = font_slot::body;
  text_align align_ = text_align::center;
  colour ink_ = kBlack;
  display_list frame_;
};

// The heading most screens open with: the title font, centred, in black,
// its top at y = 230.
inline void draw_screen_title(pen& p, std::string_view text) {
  p.ink(kBlack);
  p.align(text_align::center);
  p.font(font_slot::title);
  p.text(320, 230, text);
}

// A countdown as the rest and the sponsor message show it: a heading, the
// seconds left in large numbers, and "Seconds" below.
inline void draw_countdown(pen& p, std::string_view heading, int seconds) {
  p.ink(kBlack);
  p.align(text_align::center);
  p.font(font_slot::heading);
  p.text(320, 385, heading);
  p.font(font_slot::number);
  p.text(320, 480, std::to_string(seconds));
  p.font(font_slot::heading);
  p.text(320, 630, "Seconds");
}

}  // namespace corevia
