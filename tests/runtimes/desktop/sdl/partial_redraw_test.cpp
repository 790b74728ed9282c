// Drawing only what changed must leave the same pixels as drawing it all:
// sequences of frames go through the painter's update (and the frame
// output) on one output and through a whole paint on a fresh one, and the
// two are compared after every step, at several output sizes, on the
// software renderer and, where the offscreen driver has one, on GL.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "painted_surface.h"
#include "runtimes/common/house_ads.h"
#include "runtimes/common/damage.h"
#include "runtimes/desktop/sdl/frame_output.h"
#include "runtimes/desktop/sdl/painter.h"
#include "runtimes/common/posix/assets.h"

namespace corevia::sdl {
namespace {

// ---- the rectangle arithmetic

TEST(Damage, OverlappingRectanglesMerge) {
  damage d;
  d.add({0, 0, 10, 10});
  d.add({20, 0, 10, 10});  // apart: kept apart
  EXPECT_EQ(d.rects().size(), 2u);
  // Spans x 5..25 and y 5..7, so it touches both kept rectangles, and the three become their
  // bounding box, x 0..30 and y 0..10.
  d.add({5, 5, 20, 2});  // bridges both
  ASSERT_EQ(d.rects().size(), 1u);
  EXPECT_EQ(d.rects()[0], (pixel_rect{0, 0, 30, 10}));
  d.add({0, 0, 0, 50});  // empty: ignored
  // 30 x 10 pixels; the zero-width rectangle has added neither area nor height.
  EXPECT_EQ(d.covered(), 300);
}

TEST(Damage, TooManyBecomeOneBoxAndClip) {
  // Room for three rectangles: the fourth one, at x 300..310, makes the list collapse into a
  // single box from 0 to 310, gaps included.
  damage d(3);
  for (int i = 0; i < 4; ++i) d.add({i * 100, 0, 10, 10});
  ASSERT_EQ(d.rects().size(), 1u);
  EXPECT_EQ(d.rects()[0], (pixel_rect{0, 0, 310, 10}));
  // Clipping intersects: x 5..55 lies inside the box, while y 5..55 is cut at the box's bottom
  // edge, 10, which leaves a height of 5.
  d.clip({5, 5, 50, 50});
  ASSERT_EQ(d.rects().size(), 1u);
  EXPECT_EQ(d.rects()[0], (pixel_rect{5, 5, 50, 5}));
  // Wholly outside what is left, so the rectangle is dropped rather than kept with no size.
  d.clip({500, 500, 10, 10});
  EXPECT_TRUE(d.empty());
}

// ---- pixels

struct difference {
  long long pixels = 0;
  int worst = 0;
  int x = -1, y = -1;  // the first one
};

// Counts the pixels whose colour differs, scanning row by row, so the recorded position is the
// topmost, then leftmost one. Both surfaces are first converted to ARGB8888, which lets the rows
// be read as 32-bit words whatever format came in.
difference compare(SDL_Surface* a, SDL_Surface* b) {
  difference d;
  surface_ptr ca(SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0));
  surface_ptr cb(SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!ca || !cb || ca->w != cb->w || ca->h != cb->h) {
    // A failed conversion or unequal sizes give -1, which no caller's check for 0 differing pixels
    // can mistake for a match.
    d.pixels = -1;
    return d;
  }
  for (int y = 0; y < ca->h; ++y) {
    const auto* ra = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(ca->pixels) + y * ca->pitch);
    const auto* rb = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(cb->pixels) + y * cb->pitch);
    for (int x = 0; x < ca->w; ++x) {
      // The mask drops the alpha byte: 0xFF102030 and 0x00102030 count as the same pixel.
      if ((ra[x] & 0xFFFFFFu) == (rb[x] & 0xFFFFFFu)) continue;
      int worst = 0;
      // Shifts 0, 8 and 16 take blue, green and red in turn. For 0x102030 against 0x102533 the
      // channels differ by 3, 5 and 0, so the pixel's worst is 5.
      for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((ra[x] >> shift) & 255) - static_cast<int>((rb[x] >> shift) & 255)));
      if (d.pixels++ == 0) {
        d.x = x;
        d.y = y;
      }
      d.worst = std::max(d.worst, worst);
    }
  }
  return d;
}

std::string describe(const difference& d) {
  return std::to_string(d.pixels) + " pixels differ, by up to " + std::to_string(d.worst) +
         ", first at (" + std::to_string(d.x) + ", " + std::to_string(d.y) + ")";
}

// ---- the frames

text_command text(font_slot slot, text_align align, double x, double y, std::string s,
                  colour ink = kBlack) {
  // The command holds its ink before the position; the helper takes it last so that black can be
  // the default.
  return {slot, align, ink, x, y, std::move(s)};
}

// Something like the main menu: a title, the animated icon, buttons, a
// count, a left-aligned line, two images overlapping each other.
struct scene {
  int icon_frame = 0;
  double icon_x = 320;
  std::string count = "9";
  std::string level = "Level 1";
  bool with_record = true;
  double overlap_y = 590;  // promo_app_1, overlapping "training" at 550
  std::string notes = "Easy\r\nNormal";
  bool missing_art = false;
  bool previous = false, next = false;  // the record pages' pager labels

  // Rebuilds the whole list from the fields on every call. Dropping the record image moves each
  // later command one place forward, so an update has to cope with commands that changed position
  // but not content.
  display_list build() const {
    display_list d;
    d.add_text(text(font_slot::title, text_align::center, 320, 130, "Corevia"));
    d.add_image({"icon", icon_frame, icon_x, 350});
    d.add_image({"training", 0, 320, 550});
    d.add_image({"promo_app_1", 0, 320, overlap_y});
    if (with_record) d.add_image({"record", 0, 320, 790});
    d.add_image({"setting", 0, 320, 850});
    d.add_text(text(font_slot::number, text_align::center, 320, 640, count));
    d.add_text(text(font_slot::body, text_align::left, 24, 20, level, {200, 30, 30}));
    d.add_text(text(font_slot::heading, text_align::left, 500, 250, notes));
    if (missing_art) d.add_image({"no_such_image", 0, 520, 460});
    if (previous) d.add_text(text(font_slot::body, text_align::center, 230, 660, "<<< Previous"));
    if (next) d.add_text(text(font_slot::body, text_align::center, 510, 660, "Next >>>"));
    return d;
  }
};

// What the update may report as drawn: less than the whole output, exactly the whole output, or no
// demand at all. The pixels are compared in each case.
enum class expect { part, whole, either };

struct step {
  std::string what;
  // Edits the running scene and overlay in place, so what one step sets stays until a later step
  // changes it.
  std::function<void(scene&, overlay&)> change;
  expect drawn;
};

// The steps build on each other and their order matters: the banner, for instance, stays up
// through the dialog, missing art, pager and interstitial steps until its own removal near the
// end. Both the painter tests and the frame output test walk this same list.
std::vector<step> steps() {
  return {
      {"the icon's frame", [](scene& s, overlay&) { s.icon_frame = 1; }, expect::part},
      {"the icon again", [](scene& s, overlay&) { s.icon_frame = 2; }, expect::part},
      {"a wider count", [](scene& s, overlay&) { s.count = "10"; }, expect::part},
      {"a narrower count", [](scene& s, overlay&) { s.count = "1"; }, expect::part},
      {"a longer left-aligned line", [](scene& s, overlay&) { s.level = "Level 12 of 80"; }, expect::part},
      {"a shorter left-aligned line", [](scene& s, overlay&) { s.level = "L"; }, expect::part},
      {"the icon moves", [](scene& s, overlay&) { s.icon_x = 200; }, expect::part},
      {"the icon moves and changes", [](scene& s, overlay&) { s.icon_x = 260; s.icon_frame = 5; }, expect::part},
      {"the lower of an overlapping pair moves", [](scene& s, overlay&) { s.overlap_y = 570; }, expect::part},
      {"and back under", [](scene& s, overlay&) { s.overlap_y = 560; }, expect::part},
      {"an image removed", [](scene& s, overlay&) { s.with_record = false; }, expect::part},
      {"an image back", [](scene& s, overlay&) { s.with_record = true; }, expect::part},
      {"a line of a two-line text", [](scene& s, overlay&) { s.notes = "Easy\r\nHard"; }, expect::part},
      {"a line fewer", [](scene& s, overlay&) { s.notes = "Easy"; }, expect::part},
      {"nothing", [](scene&, overlay&) {}, expect::part},
      {"the banner", [](scene&, overlay& o) { o.banner = true; }, expect::part},
      {"the icon under the banner's frame", [](scene& s, overlay&) { s.icon_frame = 6; }, expect::part},
      {"the dialog", [](scene&, overlay& o) { o.dialog = dialog_view{"How many?", "12", true, true}; }, expect::whole},
      {"the icon under the dialog", [](scene& s, overlay&) { s.icon_frame = 7; }, expect::whole},
      {"the dialog gone", [](scene&, overlay& o) { o.dialog.reset(); }, expect::whole},
      {"the icon after it", [](scene& s, overlay&) { s.icon_frame = 0; }, expect::part},
      {"missing art beside", [](scene& s, overlay&) { s.missing_art = true; }, expect::part},
      {"and gone", [](scene& s, overlay&) { s.missing_art = false; }, expect::part},
      {"pager labels, drawn on their controls", [](scene& s, overlay&) { s.previous = s.next = true; }, expect::part},
      {"next gone: the previous control shrinks", [](scene& s, overlay&) { s.next = false; }, expect::part},
      {"the pager gone", [](scene& s, overlay&) { s.previous = false; }, expect::part},
      {"the interstitial", [](scene&, overlay& o) { o.interstitial = true; }, expect::whole},
      {"closed", [](scene&, overlay& o) { o.interstitial = false; }, expect::whole},
      {"the banner gone", [](scene&, overlay& o) { o.banner = false; }, expect::part},
      {"a different screen", [](scene& s, overlay&) {
         // Back to the defaults first, so the level line and the notes change along with the three
         // fields set below. The overlay needs no reset, since banner, dialog and interstitial are
         // all off by now.
         s = scene{};
         s.count = "59";
         s.icon_x = 100;
         s.overlap_y = 700;
       }, expect::either},
  };
}

// True only for a single rectangle equal to the full output. An empty list is not whole, nor are
// several rectangles that together cover everything.
bool whole(const std::vector<pixel_rect>& drawn, const letterbox& box) {
  return drawn.size() == 1 && drawn[0] == pixel_rect{0, 0, box.width, box.height};
}

// The parameter is the output's width and height in pixels.
class PartialRedraw : public ::testing::TestWithParam<std::pair<int, int>> {};

// One surface is painted once and from then on only updated, so a pixel left stale by one step is
// still there to be caught in the next. The reference is a new surface with a new painter at each
// step and can carry nothing over.
TEST_P(PartialRedraw, UpdateLeavesTheSamePixelsAsAWholePaint) {
  const auto [w, h] = GetParam();
  painted_surface kept(w, h);
  scene s;
  overlay over;
  kept.paint->paint(s.build(), over, kept.box());
  int partial = 0;
  for (const step& st : steps()) {
    SCOPED_TRACE(st.what);
    st.change(s, over);
    const std::vector<pixel_rect> drawn = kept.paint->update(s.build(), over, kept.box());
    // SDL may hold draw calls back in a batch; the flush makes them land in the surface before its
    // pixels are read directly.
    SDL_RenderFlush(kept.renderer);
    painted_surface fresh(w, h);
    fresh.paint->paint(s.build(), over, fresh.box());
    SDL_RenderFlush(fresh.renderer);
    const difference d = compare(kept.surface.get(), fresh.surface.get());
    EXPECT_EQ(d.pixels, 0) << describe(d);
    // The step named "nothing" changes no field, so it may draw nothing and is excused from the
    // demand for a non-empty list.
    if (st.drawn == expect::part && st.what != "nothing") {
      EXPECT_FALSE(drawn.empty());
      EXPECT_FALSE(whole(drawn, kept.box()));
    }
    if (!drawn.empty() && !whole(drawn, kept.box())) ++partial;
    if (st.drawn == expect::whole) {
      EXPECT_TRUE(whole(drawn, kept.box()));
    }
  }
  // Equal pixels alone would also come from an update that repaints everything, so enough steps
  // must really have been partial.
  EXPECT_GT(partial, 10);
}

// The first two sizes have the canvas's 2:3 shape, the second at a fractional scale of 1026 / 640
// = 1.603125. 1200 x 960 is wider than the canvas and 500 x 1000 narrower, which brings in bars on
// either axis.
INSTANTIATE_TEST_SUITE_P(Sizes, PartialRedraw,
                         ::testing::Values(std::pair{640, 960}, std::pair{1026, 1539},
                                           std::pair{1200, 960}, std::pair{500, 1000}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, hence "640x960" with a plain x.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST(PartialRedraw, AnUnchangedFrameDrawsNothing) {
  painted_surface o(640, 960);
  scene s;
  o.paint->paint(s.build(), {}, o.box());
  EXPECT_TRUE(o.paint->update(s.build(), {}, o.box()).empty());
  // The icon's change stays around the icon.
  s.icon_frame = 3;
  const std::vector<pixel_rect> drawn = o.paint->update(s.build(), {}, o.box());
  ASSERT_EQ(drawn.size(), 1u);
  // A one-pixel probe at the icon's centre; at 640 x 960 canvas units and pixels coincide.
  EXPECT_TRUE(overlaps(drawn[0], {320, 350, 1, 1}));
  // The limit is a fifth of the output, 122880 pixels.
  EXPECT_LT(area(drawn[0]), 640 * 960 / 5);
}

TEST(PartialRedraw, AForgottenPictureIsPaintedWhole) {
  painted_surface o(640, 960);
  scene s;
  o.paint->paint(s.build(), {}, o.box());
  // From here the painter may not rely on what the surface shows, so even a change of the icon
  // alone has to repaint everything.
  o.paint->forget_picture();
  s.icon_frame = 1;
  EXPECT_TRUE(whole(o.paint->update(s.build(), {}, o.box()), o.box()));
  // Another output size: whole too.
  const letterbox other = letterbox::fit(640, 900);
  s.icon_frame = 2;
  EXPECT_TRUE(whole(o.paint->update(s.build(), {}, other), other));
}

// The frame output on a surface, both ways that keep the picture.
class FrameOutput : public ::testing::TestWithParam<frame_output::method> {};

// Runs the shared steps through show and compares the output's own surface with a fresh whole
// paint. That surface is not flushed here, so show itself must have finished its drawing by the
// time it returns.
TEST_P(FrameOutput, ShowsWhatAWholePaintShows) {
  painted_surface o(1026, 1539);
  frame_output out(o.renderer, nullptr, *o.paint, GetParam());
  scene s;
  overlay over;
  // The first show gives the steps a picture to start from.
  out.show(s.build(), over);
  for (const step& st : steps()) {
    SCOPED_TRACE(st.what);
    st.change(s, over);
    out.show(s.build(), over);
    painted_surface fresh(1026, 1539);
    fresh.paint->paint(s.build(), over, fresh.box());
    SDL_RenderFlush(fresh.renderer);
    const difference d = compare(o.surface.get(), fresh.surface.get());
    EXPECT_EQ(d.pixels, 0) << describe(d);
  }
  // A lost picture comes back whole.
  out.lose_picture();
  out.show(s.build(), over);
  EXPECT_TRUE(whole(out.drawn(), o.box()));
  out.lose_textures();
  s.icon_frame = 4;
  out.show(s.build(), over);
  EXPECT_TRUE(whole(out.drawn(), o.box()));
}

INSTANTIATE_TEST_SUITE_P(Methods, FrameOutput,
                         ::testing::Values(frame_output::method::kept, frame_output::method::texture,
                                           frame_output::method::repaint),
                         [](const auto& info) {
                           switch (info.param) {
                             case frame_output::method::kept: return std::string("kept");
                             case frame_output::method::texture: return std::string("texture");
                             case frame_output::method::repaint: return std::string("repaint");
                           }
                           // Reached only for a value outside the enumerators; the switch has no
                           // default, and each path must return a name.
                           return std::string("other");
                         });

TEST(FrameOutput, TheSoftwareRendererKeepsItsPicture) {
  // Only the choice of method is asked for and nothing is painted, so a small surface will do.
  painted_surface o(64, 96);
  EXPECT_EQ(frame_output::best_for(o.renderer), frame_output::method::kept);
}

// The GPU way: update into a target texture against a whole paint into
// another, on the offscreen driver's GL.
TEST(PartialRedraw, OnGLTargetTextures) {
  // SDL reads this hint when it creates a renderer, so it has to be set before that call.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("partial", 0, 0, 1026, 1539, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  // The hint is process-wide; dropping it here keeps OpenGL from being asked for by renderers
  // created later on.
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  if (!renderer || frame_output::best_for(renderer) != frame_output::method::texture) {
    // The skip below returns from the test, so whatever was created is released first, the
    // renderer before its window.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no GL with target textures here";
  }
  constexpr int kW = 1026, kH = 1539;
  {
    // Each painter remembers its own last picture, so each stays with one texture: kept with a,
    // fresh with b. The enclosing block destroys painters and textures before the renderer they
    // belong to.
    painter kept(renderer, asset_folder()), fresh(renderer, asset_folder());
    const auto target = [&] {
      return texture_ptr(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH));
    };
    texture_ptr a = target(), b = target();
    ASSERT_TRUE(a && b);
    const auto read = [&](SDL_Texture* t) {
      surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
      // SDL_RenderReadPixels reads from the current target, so the texture is bound for the read
      // and the default target put back after it.
      SDL_SetRenderTarget(renderer, t);
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
      SDL_SetRenderTarget(renderer, nullptr);
      return s;
    };
    const letterbox box = letterbox::fit(kW, kH);
    scene s;
    overlay over;
    SDL_SetRenderTarget(renderer, a.get());
    kept.paint(s.build(), over, box);
    SDL_SetRenderTarget(renderer, nullptr);
    for (const step& st : steps()) {
      SCOPED_TRACE(st.what);
      st.change(s, over);
      // Texture a still holds the previous step's picture, and the update draws only over the
      // parts that changed. With another target bound, those parts would land in the wrong
      // picture.
      SDL_SetRenderTarget(renderer, a.get());
      kept.update(s.build(), over, box);
      SDL_SetRenderTarget(renderer, b.get());
      fresh.paint(s.build(), over, box);
      SDL_SetRenderTarget(renderer, nullptr);
      const surface_ptr pa = read(a.get()), pb = read(b.get());
      const difference d = compare(pa.get(), pb.get());
      EXPECT_EQ(d.pixels, 0) << describe(d);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace corevia::sdl
