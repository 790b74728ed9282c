// The frame shooter's PNGs: the canvas at scale 1, artwork and text where
// the display list puts them, a visible placeholder for missing art, the
// prompt dialog over the frame. Also the painter at other output sizes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "painted_surface.h"
#include "platform/frame_shooter.h"
#include "runtimes/common/house_ads.h"
#include "runtimes/desktop/sdl/number_entry.h"
#include "runtimes/desktop/sdl/painter.h"
#include "runtimes/common/posix/assets.h"

namespace corevia::sdl {
namespace {

struct rgb {
  int r, g, b;
};

class picture {
 public:
  picture() = default;  // none
  explicit picture(const std::filesystem::path& png)
      : s_(SDL_ConvertSurfaceFormat(surface_ptr(IMG_Load(png.c_str())).get(), SDL_PIXELFORMAT_ARGB8888, 0)) {}
  explicit picture(SDL_Surface* s) : s_(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {}
  bool ok() const { return s_ != nullptr; }
  int w() const { return s_->w; }
  int h() const { return s_->h; }
  rgb at(int x, int y) const {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(s_->pixels) + y * s_->pitch);
    const std::uint32_t p = row[x];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }
  // Pixels in the box that are not white.
  int inked(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const rgb c = at(x, y);
        if (c.r < 200 || c.g < 200 || c.b < 200) ++n;
      }
    return n;
  }

 private:
  surface_ptr s_;
};

bool is_white(rgb c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// The frame shooter's PNG of `frame`, read back (not ok() when no shooter
// is made, the shot fails or its file cannot be read).
picture shot(const display_list& frame, const prompt_view* prompt = nullptr) {
  const auto shooter = make_frame_shooter(asset_folder());
  if (!shooter) return {};
  const std::filesystem::path png =
      std::filesystem::temp_directory_path() / ("corevia-shot-" + std::to_string(::getpid()) + ".png");
  if (!shooter->shoot(frame, prompt, png)) return {};
  picture p(png);
  std::filesystem::remove(png);
  return p;
}

TEST(FrameShooter, DrawsTheFrameAtCanvasSize) {
  display_list frame;
  frame.add_text({font_slot::title, text_align::center, kBlack, 320, 100, "Corevia"});
  frame.add_image({"training", 0, 320, 550});
  const picture p = shot(frame);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.w(), 640);
  EXPECT_EQ(p.h(), 960);
  EXPECT_TRUE(is_white(p.at(5, 5)));      // white canvas, no bars
  EXPECT_TRUE(is_white(p.at(320, 300)));  // nothing between
  // The title's ink: below y = 100, centred on 320.
  EXPECT_GT(p.inked(220, 100, 420, 160), 200);
  EXPECT_EQ(p.inked(0, 0, 640, 98), 0);
  // The artwork: something drawn around its centre.
  EXPECT_GT(p.inked(120, 520, 520, 580), 100);
}

TEST(FrameShooter, MissingArtworkShowsAPlaceholder) {
  display_list frame;
  frame.add_image({"no_such_image", 0, 320, 480});
  const picture p = shot(frame);
  ASSERT_TRUE(p.ok());
  // A 120 x 60 magenta box centred on (320, 480): edges at x 260 and 379.
  const rgb edge = p.at(261, 480);
  EXPECT_EQ(edge.r, 255);
  EXPECT_EQ(edge.g, 0);
  EXPECT_EQ(edge.b, 255);
  EXPECT_EQ(p.at(378, 480).g, 0);
  EXPECT_TRUE(is_white(p.at(255, 480)));
  EXPECT_TRUE(is_white(p.at(385, 480)));
}

TEST(FrameShooter, PromptDrawsOverTheFrame) {
  display_list frame;
  frame.add_text({font_slot::title, text_align::center, kBlack, 320, 60, "Corevia"});
  const prompt_view prompt{"How many sit ups?\r\n\r\nTotal:", "10"};
  const picture p = shot(frame, &prompt);
  ASSERT_TRUE(p.ok());
  // The backdrop dims the frame outside the panel with the app's navy
  // tint, and the frame shows through it.
  const rgb dim = p.at(10, 10);
  EXPECT_LT(dim.r, 200);
  EXPECT_LT(dim.r, dim.b);
  int darkest = 255;
  for (int y = 60; y < 110; ++y)
    for (int x = 220; x < 420; ++x) darkest = std::min(darkest, p.at(x, y).r);
  EXPECT_LT(darkest, 60);
  // Inside the panel, white; the OK button blue (enabled: the default).
  EXPECT_TRUE(is_white(p.at(60, 880)));
  canvas_box ok{};
  for (const dialog_button& b : dialog_layout::buttons())
    if (b.key == entry_key::ok) ok = b.box;
  const rgb blue = p.at(static_cast<int>(ok.x + 10), static_cast<int>(ok.y + 10));
  EXPECT_GT(blue.b, 150);
  EXPECT_LT(blue.r, 100);
  // The text sits above the entry; the entry shows "10".
  EXPECT_GT(p.inked(80, 250, 560, 372), 100);
  EXPECT_GT(p.inked(260, 395, 380, 455), 100);
}

// The painter straight on a software renderer of any output size.
struct output : painted_surface {
  using painted_surface::painted_surface;
  picture draw(const display_list& frame, const overlay& over = {}) {
    paint->paint(frame, over, box());
    SDL_RenderFlush(renderer);
    return picture(surface.get());
  }
};

TEST(Painter, NothingDrawsIntoTheBars) {
  // A wide output: canvas from x = 640 to 1280. An image hanging off the
  // canvas's left edge is cut at the edge.
  output o(1920, 960);
  display_list frame;
  frame.add_image({"no_such_image", 0, 0, 480});
  const picture p = o.draw(frame);
  const rgb bar = p.at(600, 480), canvas = p.at(700, 100);
  EXPECT_FALSE(is_white(bar));
  EXPECT_TRUE(is_white(canvas));
  EXPECT_EQ(p.at(639, 480).r, bar.r);
  EXPECT_EQ(p.at(639, 480).g, bar.g);
  EXPECT_EQ(p.at(641, 480).g, 0);  // the placeholder, on the canvas side
}

TEST(Painter, TextIsRasterisedAtTheOutputScale) {
  // At twice the canvas size, the title's ink covers about four times the
  // pixels it covers at scale 1: drawn at 92 px, not 46 px scaled.
  display_list frame;
  frame.add_text({font_slot::title, text_align::center, kBlack, 320, 100, "Corevia"});
  output one(640, 960), two(1280, 1920);
  const int ink1 = one.draw(frame).inked(0, 0, 640, 300);
  const picture p2 = two.draw(frame);
  const int ink2 = p2.inked(0, 0, 1280, 600);
  EXPECT_NEAR(static_cast<double>(ink2) / ink1, 4.0, 0.6);
  // Sharp: at scale 2 the strokes still reach full black.
  int darkest = 255;
  for (int y = 200; y < 300; ++y)
    for (int x = 400; x < 880; ++x) darkest = std::min(darkest, p2.at(x, y).r);
  EXPECT_EQ(darkest, 0);
}

TEST(Painter, AdLayerDrawsBannerAndInterstitial) {
  output o(640, 960);
  display_list frame;
  overlay over;
  over.banner = true;
  const picture banner = o.draw(frame, over);
  EXPECT_GT(banner.inked(0, 904, 640, 960), 1000);
  EXPECT_EQ(banner.inked(0, 0, 640, 900), 0);
  over.interstitial = true;
  const picture full = o.draw(frame, over);
  EXPECT_GT(full.inked(0, 0, 640, 900), 10000);
}

}  // namespace
}  // namespace corevia::sdl
