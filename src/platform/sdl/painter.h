// Draws one frame of the app, plus the runtime's overlays (prompt dialog,
// ad banner, interstitial), into an SDL renderer in output pixels. The
// window and the frame shooter both draw through it, so a screenshot shows
// exactly what the window shows.
//
// Supports: the four font slots on DejaVu, rasterised at the output's pixel
// size (never scaled up afterwards), rendered lines cached (LRU, 256);
// SVG artwork rasterised at the output scale and cached until the scale
// changes, PNG artwork scaled; a magenta placeholder for a missing or
// broken image; letterbox bars; bringing an output that still holds the
// last picture up to date by drawing again only the areas that change.
// Does not: present the frame (the caller does), animate, or draw outside
// the canvas area.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/display_list.h"
#include "platform/sdl/asset_index.h"
#include "platform/sdl/damage.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/lru_cache.h"
#include "platform/sdl/number_entry.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/sdl_handles.h"

namespace corevia::sdl {

// Em size of each slot, in canvas units.
double font_size(font_slot slot);
// The number prompt's entry, and its text: the first size that fits.
inline constexpr double kEntryFontSize = 52;
inline constexpr double kDialogTextSizes[] = {22, 20, 18, 16};

enum class face { regular, bold };

// Open fonts by face and pixel size. Needs TTF_Init (it calls it itself).
class font_book {
 public:
  font_book();
  ~font_book();
  font_book(const font_book&) = delete;
  font_book& operator=(const font_book&) = delete;

  bool ok() const { return ok_; }
  // Null when the font file cannot be opened.
  TTF_Font* get(face f, int pixel_size);
  TTF_Font* get(font_slot slot, int pixel_size);

 private:
  bool ok_ = false;
  std::map<std::pair<face, int>, font_ptr> open_;
};

face slot_face(font_slot slot);

// A line's width in canvas units, at the canvas size of the slot.
double measure_line(font_book& fonts, face f, double size, std::string_view line);

// The lines of a text command ("\r\n" starts a new one).
std::vector<std::string_view> split_lines(std::string_view text);

// Where each line of a text command lands on the canvas, in canvas units.
std::vector<canvas_box> text_line_boxes(font_book& fonts, const text_command& text);

// Word-wraps text to `width` canvas units; "\r\n" (or "\n") ends a
// paragraph and an empty paragraph is a blank line.
std::vector<std::string> wrap_text(font_book& fonts, face f, double size, std::string_view text,
                                   double width);

class painter {
 public:
  painter(SDL_Renderer* renderer, const std::filesystem::path& asset_folder);
  ~painter();
  painter(const painter&) = delete;
  painter& operator=(const painter&) = delete;

  // Draws the whole output.
  void paint(const display_list& frame, const overlay& over, const letterbox& box);
  // For an output that still holds the picture this painter drew last:
  // clears and draws again only where the new one differs, or everything
  // when that is simpler (a new output size, the dialog or interstitial,
  // a change over 40% of the canvas). The output rectangles drawn; none
  // when nothing changed.
  std::vector<pixel_rect> update(const display_list& frame, const overlay& over,
                                 const letterbox& box);
  // The output no longer holds the last picture; the next update paints all.
  void forget_picture() { have_picture_ = false; }

  // Whether a frame of an image resolves to real pixels (not the
  // placeholder), loading it at the current scale.
  bool image_loads(std::string_view name, int frame);
  // Textures are gone after a render device reset.
  void forget_textures();

  font_book& fonts() { return fonts_; }
  const asset_index& assets() const { return assets_; }

 private:
  struct image_entry {
    texture_ptr texture;  // null: placeholder
    canvas_size nominal;  // canvas units
  };
  struct text_entry {
    texture_ptr texture;
    int w = 0, h = 0;
  };
  using text_key = std::tuple<face, int, std::uint32_t, std::string>;
  // A command of the picture, with the output pixels it may touch.
  struct placed {
    draw_command cmd;
    canvas_size expected;  // the runtime's own images (banner) know their size
    pixel_rect bounds;
    // Draws the same pixels whatever the clip. Scaled copies and the
    // placeholder's lines may not on the software renderer, so a partial
    // redraw takes them in whole.
    bool clip_exact = true;
    bool same_as(const placed& o) const {
      return cmd == o.cmd && expected.w == o.expected.w && expected.h == o.expected.h;
    }
  };
  struct image_spot {
    SDL_Texture* texture = nullptr;  // null: the placeholder
    pixel_rect dest;
    bool scaled = false;
  };

  image_entry& image(std::string_view name, int frame, canvas_size expected);
  image_entry load_image(const std::filesystem::path& file) const;
  image_spot place_image(std::string_view name, int frame, double x, double y, canvas_size expected);
  void draw_image(std::string_view name, int frame, double x, double y, canvas_size expected);
  void draw_placeholder(const pixel_rect& r);
  int placeholder_thickness() const;
  // The rendered line, cached; null when there is nothing to draw.
  text_entry* line_entry(face f, int pixel_size, colour ink, std::string_view line);
  // Where a line with its top-left (or top-centre) at output pixel (px, py) lands.
  static pixel_rect line_dest(const text_entry& e, double px, double py, bool centred);
  void draw_line(face f, int pixel_size, colour ink, std::string_view line, double px, double py,
                 bool centred);
  int line_skip(face f, int pixel_size);
  // Calls fn(entry, dest) for each drawn line of a text command.
  template <typename Fn>
  void each_line(const text_command& t, Fn fn);
  void draw_text(const text_command& t);
  std::vector<placed> wanted(const display_list& frame, const overlay& over) const;
  void locate(placed& p);
  void draw_placed(const placed& p);
  void paint_all(std::vector<placed> items, const overlay& over);
  void fill(const canvas_box& b, SDL_Color c);
  void fill_rounded(const canvas_box& b, double radius, SDL_Color c);
  void draw_dialog(const dialog_view& d);
  void draw_interstitial();
  int pixels(double canvas_size) const;

  SDL_Renderer* renderer_;
  std::filesystem::path asset_folder_;
  asset_index assets_;
  font_book fonts_;
  letterbox box_;
  double image_scale_ = 0;  // the scale the cached images were drawn for
  std::map<std::pair<std::string, int>, image_entry, std::less<>> images_;
  lru_cache<text_key, text_entry> text_cache_{256};
  lru_cache<std::tuple<int, int, int, std::uint32_t>, texture_ptr> shapes_{64};

  // The picture last drawn, for update().
  bool have_picture_ = false;
  std::vector<placed> picture_;
  overlay picture_over_;
  int picture_w_ = 0, picture_h_ = 0;
};

}  // namespace corevia::sdl
