// The window's and the page's painters plan their redraws with the one
// planner (runtimes/common/picture_diff.h): the same frames of the app give
// the same plan in both, nothing, the same number of areas, or the whole,
// and the page's areas cover the window's (each painter adds its own
// margin for the edges its rasteriser smooths).
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/corevia_app.h"
#include "runtimes/common/posix/assets.h"
#include "runtimes/desktop/sdl/asset_index.h"
#include "runtimes/desktop/sdl/letterbox.h"
#include "runtimes/desktop/sdl/painter.h"
#include "runtimes/headless/session.h"
#include "runtimes/web/web_painter.h"

namespace corevia {
namespace {

// The page's canvas, measuring its lines in DejaVu as the browser does
// with the page's subset of it; it draws nothing.
struct quiet_canvas final : web::canvas_surface {
  ~quiet_canvas() override {
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
  }
  std::map<std::pair<bool, int>, TTF_Font*> fonts;
  void begin(int, int) override {}
  void fill(const pixel_rect&, web::rgba) override {}
  void fill_rounded(const pixel_rect&, int, web::rgba) override {}
  void clip(const pixel_rect&) override {}
  void unclip() override {}
  void text(face, int, colour, int, int, std::string_view) override {}
  double line_width(face f, int px, std::string_view line) override {
    TTF_Font*& font = fonts[{f == face::bold, px}];
    if (!font)
      font = TTF_OpenFont(f == face::bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                          : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", px);
    int w = 0, h = 0;
    if (font) TTF_SizeUTF8(font, std::string(line).c_str(), &w, &h);
    return w;
  }
  void image(int, const pixel_rect&) override {}
  void end() override {}
};

// Every picture of the assets, loaded, at its nominal size.
web::image_book all_images() {
  web::image_book book;
  const std::regex file(R"(^(.*?)(?:-(\d+))?\.svg$)");
  int id = 0;
  for (const auto& e : std::filesystem::directory_iterator(asset_folder() / "images")) {
    std::smatch m;
    const std::string name = e.path().filename().string();
    if (!std::regex_match(name, m, file)) continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::optional<canvas_size> size = sdl::svg_nominal_size(text.str());
    book.add(m[1], m[2].matched ? std::stoi(m[2]) : 0, ++id, size ? size->w : 0, size ? size->h : 0);
    book.mark_loaded(id);
  }
  return book;
}

bool covers(const pixel_rect& outer, const pixel_rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}

TEST(RedrawPlans, TheWindowAndThePagePlanTheSameFramesAlike) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_EQ(TTF_Init(), 0);
  {
    // The canvas one to one in both.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    auto window = std::make_unique<sdl::painter>(renderer, asset_folder());
    quiet_canvas canvas;
    const web::image_book images = all_images();
    web::web_painter page(canvas, images);

    // The main menu's icon, the input lock, the records and their sponsor
    // countdown, the training overview: frames that change a little and a lot.
    std::ostringstream events;
    session_options o;
    o.data = std::filesystem::temp_directory_path() / "corevia-redraw-plans";
    std::filesystem::create_directories(o.data);
    o.now = to_date_time({2026, 3, 5, 18, 30, 0});
    headless_session s(make_corevia, events, o);
    s.launch();
    const sdl::letterbox box = sdl::letterbox::fit(kCanvasWidth, kCanvasHeight);
    window->paint(s.app().frame(), {}, box);
    page.paint(s.app().frame(), {}, kCanvasWidth, kCanvasHeight);

    int partial = 0, nothing = 0, whole = 0;
    for (int f = 1; f <= 200; ++f) {
      if (f == 20) s.press_at(320, 790);  // the records
      else if (f == 120) s.press_at(320, 850);  // back to the menu
      else if (f == 150) s.press_at(320, 550);  // the training overview
      else s.frame();
      const display_list& frame = s.app().frame();
      const std::vector<pixel_rect> w = window->update(frame, {}, box);
      const std::vector<pixel_rect> p = page.paint(frame, {}, kCanvasWidth, kCanvasHeight);
      const bool w_whole = w.size() == 1 && w[0].w == kCanvasWidth && w[0].h == kCanvasHeight;
      const bool p_whole = p.size() == 1 && p[0].w == kCanvasWidth && p[0].h == kCanvasHeight;
      ASSERT_EQ(w_whole, p_whole) << "frame " << f;
      ASSERT_EQ(w.size(), p.size()) << "frame " << f;
      if (w.empty()) ++nothing;
      else if (w_whole) ++whole;
      else ++partial;
      for (std::size_t i = 0; i < w.size() && !w_whole; ++i)
        EXPECT_TRUE(covers(p[i], w[i])) << "frame " << f << ": the page's area " << i << " (" << p[i].x << "," << p[i].y << " " << p[i].w << "x" << p[i].h << ") misses some of the window's (" << w[i].x << "," << w[i].y << " " << w[i].w << "x" << w[i].h << ")";
    }
    // The sequence has each kind of plan.
    EXPECT_GT(partial, 5);
    EXPECT_GT(nothing, 5);
    EXPECT_GT(whole, 1);
    window.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace corevia
