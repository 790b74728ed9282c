// The drawing state (font slot, alignment, colour) and the frame being
// drawn. The state stays in force until changed, whichever screen draws.
#pragma once

#include <string>
#include <string_view>

#include "platform/display_list.h"
#include "platform/semantics.h"

namespace corevia {

class pen {
 public:
  void font(font_slot slot) { slot_ = slot; }
  void align(text_align a) { align_ = a; }
  void ink(colour c) { ink_ = c; }

  void text(double x, double y, std::string_view text) {
    frame_.add_text(slot_, align_, ink_, x, y, text);
    semantic_node& n = semantics_.add();
    n.role = row_ > 0 ? semantic_role::cell : slot_ == font_slot::title ? semantic_role::heading
                                                                         : semantic_role::text;
    n.row = row_;
    n.name = spoken_text(text);
    n.bounds = text_area(slot_, align_, x, y, text);
  }
  // Texts drawn from here on are the cells of table row `row` (from 1);
  // 0 ends the table.
  void table_row(int row) { row_ = row; }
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

  void begin_frame() {
    frame_.clear();
    semantics_.clear();
    row_ = 0;
  }
  const display_list& frame() const { return frame_; }
  display_list& frame() { return frame_; }
  // What the frame shows, for screen readers and the keyboard.
  const semantics_list& semantics() const { return semantics_; }
  semantics_list& semantics() { return semantics_; }

  // Where a text lies, from its slot's em size: near enough to place it
  // for a screen reader's touch, without the fonts' own measures.
  static canvas_rect text_area(font_slot slot, text_align align, double x, double y,
                               std::string_view text);
  // The text as one line: its line breaks become spaces.
  static std::string spoken_text(std::string_view text);

 private:
  font_slot slot_ = font_slot::body;
  text_align align_ = text_align::center;
  colour ink_ = kBlack;
  display_list frame_;
  semantics_list semantics_;
  int row_ = 0;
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
