#include "runtimes/desktop/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace corevia::sdl {
namespace {

struct fit_case {
  int w, h;
  double scale, offset_x, offset_y;
};

TEST(Letterbox, FitsTheWholeCanvasCentred) {
  const fit_case cases[] = {
      {640, 960, 1.0, 0, 0},        // exact
      {480, 720, 0.75, 0, 0},       // same shape, smaller
      {1280, 1920, 2.0, 0, 0},      // high density
      {1920, 960, 1.0, 640, 0},     // wide: bars left and right
      {640, 1920, 1.0, 0, 480},     // tall: bars above and below
      {1000, 1000, 1000.0 / 960, (1000 - 640 * 1000.0 / 960) / 2, 0},
      {321, 2000, 321.0 / 640, 0, (2000 - 960 * 321.0 / 640) / 2},
  };
  for (const fit_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const letterbox b = letterbox::fit(c.w, c.h);
    EXPECT_DOUBLE_EQ(b.scale, c.scale);
    EXPECT_NEAR(b.offset_x, c.offset_x, 1e-9);
    EXPECT_NEAR(b.offset_y, c.offset_y, 1e-9);
    // The canvas touches two opposite edges and stays inside the output.
    const pixel_rect r = b.canvas();
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, c.w);
    EXPECT_LE(r.y + r.h, c.h);
    EXPECT_TRUE(r.w == c.w || r.h == c.h);
  }
}

TEST(Letterbox, MapsPressesThroughScaleAndBars) {
  struct press_case {
    int w, h;
    double px, py;
    std::optional<press> expected;
  };
  const press_case cases[] = {
      {640, 960, 0, 0, press{0, 0}},
      {640, 960, 639.5, 959.5, press{639.5, 959.5}},
      {640, 960, 640, 100, std::nullopt},  // right edge is outside
      {1280, 1920, 640, 960, press{320, 480}},
      {1280, 1920, 0, 1919, press{0, 959.5}},
      // Wide window: canvas from x = 640 to 1280 at scale 1.
      {1920, 960, 640, 0, press{0, 0}},
      {1920, 960, 1279, 959, press{639, 959}},
      {1920, 960, 639.9, 480, std::nullopt},   // left bar
      {1920, 960, 1280, 480, std::nullopt},    // right bar
      {1920, 960, 5, 5, std::nullopt},
      // Tall window: canvas from y = 480 to 1440.
      {640, 1920, 320, 480, press{320, 0}},
      {640, 1920, 320, 1439, press{320, 959}},
      {640, 1920, 320, 479, std::nullopt},     // top bar
      {640, 1920, 320, 1440, std::nullopt},    // bottom bar
      // Wide at scale 0.5: canvas 320 x 480 from x = 340.
      {1000, 480, 340 + 160, 240, press{320, 480}},
      {1000, 480, 339, 240, std::nullopt},
      {1000, 480, 660, 240, std::nullopt},
      {640, 960, -1, 10, std::nullopt},
      {0, 0, 0, 0, std::nullopt},              // minimised window
  };
  for (const press_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.px << "," << c.py);
    const std::optional<press> got = letterbox::fit(c.w, c.h).to_canvas(c.px, c.py);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_NEAR(got->x, c.expected->x, 1e-9);
      EXPECT_NEAR(got->y, c.expected->y, 1e-9);
    }
  }
}

TEST(Letterbox, PixelRectanglesShareEdges) {
  // At a fractional scale, two canvas boxes meeting at x = 100 meet on the
  // output too: no gap and no overlap.
  const letterbox b = letterbox::fit(777, 1111);
  const pixel_rect left = b.to_pixels(10, 10, 90, 50), right = b.to_pixels(100, 10, 90, 50);
  EXPECT_EQ(left.x + left.w, right.x);
  // And the mapping goes back to the canvas where it came from.
  const std::optional<press> back = b.to_canvas(b.pixel_x(123.25), b.pixel_y(456.5));
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->x, 123.25, 1e-9);
  EXPECT_NEAR(back->y, 456.5, 1e-9);
}

TEST(Letterbox, WindowPointsBecomeOutputPixels) {
  // A high-density window: 480 x 720 points, 960 x 1440 pixels.
  const window_point p = points_to_pixels(240, 700, 480, 720, 960, 1440);
  EXPECT_DOUBLE_EQ(p.x, 480);
  EXPECT_DOUBLE_EQ(p.y, 1400);
  const std::optional<press> c = letterbox::fit(960, 1440).to_canvas(p.x, p.y);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->x, 320);
  EXPECT_NEAR(c->y, 700 * 960.0 / 720, 1e-9);
}

}  // namespace
}  // namespace corevia::sdl
