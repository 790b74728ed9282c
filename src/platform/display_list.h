// One frame's drawing, as plain data: the app fills it, a backend shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corevia {

// The app draws on a 640 x 960 portrait canvas; (320, 480) is its centre.
inline constexpr double kCanvasWidth = 640;
inline constexpr double kCanvasHeight = 960;

enum class font_slot : std::uint8_t { title, number, heading, body };
enum class text_align : std::uint8_t { center, left };

// Each slot's em size in canvas units: the app's text boxes and every
// painter size text by it.
constexpr double font_em(font_slot slot) {
  switch (slot) {
    case font_slot::title: return 42;
    case font_slot::number: return 104;
    case font_slot::heading: return 28;
    case font_slot::body: return 22;
  }
  return 22;
}

struct colour {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const colour&, const colour&) = default;
};

inline constexpr colour kBlack{0, 0, 0};
inline constexpr colour kWhite{255, 255, 255};

std::string_view font_slot_name(font_slot slot);

// A text whose y is the top of its first line; "\r\n" starts a new line,
// each line aligned by itself.
struct text_command {
  font_slot slot;
  text_align align;
  colour ink;
  double x, y;
  std::string text;
  friend bool operator==(const text_command&, const text_command&) = default;
};

// A frame of a named image asset, centred on (x, y). Names are literals of
// the app, so a view into static storage is enough.
struct image_command {
  std::string_view name;
  int frame;
  double x, y;
  friend bool operator==(const image_command&, const image_command&) = default;
};

// The keyboard's focus ring: an outline just inside the box, drawn over
// everything drawn before it.
struct ring_command {
  double left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const ring_command&, const ring_command&) = default;
};

struct draw_command {
  enum class kind : std::uint8_t { text, image, ring } what;
  text_command text;    // when what == text
  image_command image;  // when what == image
  ring_command ring;    // when what == ring
  friend bool operator==(const draw_command&, const draw_command&) = default;
};

class display_list {
 public:
  void clear() { commands_.clear(); }
  // Commands are built in place, with no temporaries: frames come 30 a second.
  void add_text(text_command t) {
    draw_command& c = commands_.emplace_back();
    c.what = draw_command::kind::text;
    c.text = std::move(t);
  }
  void add_text(font_slot slot, text_align align, colour ink, double x, double y,
                std::string_view text) {
    draw_command& c = commands_.emplace_back();
    c.what = draw_command::kind::text;
    c.text.slot = slot;
    c.text.align = align;
    c.text.ink = ink;
    c.text.x = x;
    c.text.y = y;
    c.text.text.assign(text);
  }
  void add_image(image_command i) {
    draw_command& c = commands_.emplace_back();
    c.what = draw_command::kind::image;
    c.image = i;
  }
  void add_ring(ring_command r) {
    draw_command& c = commands_.emplace_back();
    c.what = draw_command::kind::ring;
    c.ring = r;
  }
  const std::vector<draw_command>& commands() const { return commands_; }
  friend bool operator==(const display_list&, const display_list&) = default;

 private:
  std::vector<draw_command> commands_;
};

}  // namespace corevia
