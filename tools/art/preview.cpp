// Corevia artwork preview: rasterises every assets/images/*.svg with
// SDL2_image (nanosvg, exactly like the app) and writes contact sheets plus
// screen mock-ups as PNG files.  No window is opened.
//
// Build:  g++ -std=c++20 tools/art/preview.cpp $(pkg-config --cflags --libs sdl2 SDL2_image) -o /tmp/preview
// Run:    /tmp/preview assets/images /tmp/art [mock_text_dir [NAME...]]
//         (mock_text_dir: SVGs written by make_art.py --mock-dir, optional;
//          each NAME is also rendered at 2x, like a high-density screen, to
//          zoom_NAME.png)

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The caller owns the surface and must free it. The fill uses full alpha because a new surface
// starts out transparent, and that would carry over into the PNG.
SDL_Surface* make_canvas(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    return s;
}

// The lines lie one pixel outside the box, so they never cover the image. For x = 18 and w = 100
// the left line is at 17 and the right one at 118; callers must leave at least one pixel of room
// around the box.
void frame_box(SDL_Surface* dst, int x, int y, int w, int h) {
    Uint32 c = SDL_MapRGBA(dst->format, 0xD0, 0xD4, 0xDC, 255);
    SDL_Rect t{x - 1, y - 1, w + 2, 1}, b{x - 1, y + h, w + 2, 1};
    SDL_Rect l{x - 1, y - 1, 1, h + 2}, r{x + w, y - 1, 1, h + 2};
    SDL_FillRect(dst, &t, c);
    SDL_FillRect(dst, &b, c);
    SDL_FillRect(dst, &l, c);
    SDL_FillRect(dst, &r, c);
}

// A null image is skipped, which lets callers pass the result of a failed lookup straight in.
// Blend mode makes transparent parts of the artwork show what was painted before, so the order of
// calls decides what is on top.
void blit_centered(SDL_Surface* img, SDL_Surface* dst, int cx, int cy) {
    if (!img) return;
    SDL_Rect r{cx - img->w / 2, cy - img->h / 2, img->w, img->h};
    SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(img, nullptr, dst, &r);
}

// Copies of an Item share the surface pointer. Only the main list in main() frees it.
struct Item {
    std::string name;
    SDL_Surface* surf;
};

}  // namespace

// Images are loaded once and reused for the sheets, the mock-ups and the icon strip, so they must
// stay alive until the end. A file that fails to load is reported and left out, and the exit code
// is still 0; 2 means wrong usage and 1 a failed SDL start.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IMAGES_DIR OUT_DIR [MOCK_TEXT_DIR]\n", argv[0]);
        return 2;
    }
    const fs::path in_dir = argv[1];
    const fs::path out_dir = argv[2];
    // Must come before the first save, as IMG_SavePNG does not create directories.
    fs::create_directories(out_dir);
    // Hints for the video driver have to be set before SDL starts. SDL_Init(0) starts no
    // subsystem, which is enough for work on surfaces in memory.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);

    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(in_dir))
        if (e.path().extension() == ".svg") paths.push_back(e.path());
    // Directory order is unspecified; sorting keeps the layout and numbering of the sheets the
    // same between runs.
    std::sort(paths.begin(), paths.end());

    std::map<std::string, SDL_Surface*> by_name;
    std::vector<Item> items;
    for (const auto& p : paths) {
        SDL_Surface* s = IMG_Load(p.string().c_str());
        if (!s) {
            std::fprintf(stderr, "FAILED %s: %s\n", p.string().c_str(), IMG_GetError());
            continue;
        }
        std::printf("%-28s %4dx%-4d\n", p.filename().string().c_str(), s->w, s->h);
        items.push_back({p.stem().string(), s});
        by_name[p.stem().string()] = s;
    }

    // Contact sheets: simple row packing, large images get their own sheets.
    const int sheet_w = 1400, max_h = 1300, gap = 18;
    int sheet_no = 1;
    std::vector<Item> small, big;
    // Images of 600 pixels or more in height go to big. Anything in small therefore fits on an
    // empty sheet: 18 + 599 + 18 is well below 1300.
    for (auto& it : items) (it.surf->h >= 600 ? big : small).push_back(it);
    // Writes one sheet and empties the list for the next. The sheet number is captured by
    // reference, so it runs on across small and big images, and an empty list uses up no number.
    auto flush = [&](std::vector<std::pair<SDL_Rect, SDL_Surface*>>& placed, int used_h) {
        if (placed.empty()) return;
        SDL_Surface* sheet = make_canvas(sheet_w, used_h + gap, 255, 255, 255);
        for (auto& [r, s] : placed) {
            frame_box(sheet, r.x, r.y, r.w, r.h);
            // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so
            // it gets a copy.
            SDL_Rect d = r;
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(s, nullptr, sheet, &d);
        }
        auto out = out_dir / ("sheet" + std::to_string(sheet_no++) + ".png");
        IMG_SavePNG(sheet, out.string().c_str());
        SDL_FreeSurface(sheet);
        placed.clear();
    };
    {
        std::vector<std::pair<SDL_Rect, SDL_Surface*>> placed;
        int x = gap, y = gap, row_h = 0;
        for (auto& it : small) {
            SDL_Surface* s = it.surf;
            // With images 400 wide, x goes 18, 436, 854: the third ends at 1254 and fits with its
            // gap, but a fourth at 1272 would pass 1400 and starts a new row.
            if (x + s->w + gap > sheet_w) {
                x = gap;
                y += row_h + gap;
                row_h = 0;
            }
            // Tested after the row wrap, because the wrap may just have moved y down.
            if (y + s->h + gap > max_h) {
                flush(placed, y);
                x = gap;
                y = gap;
                row_h = 0;
            }
            placed.push_back({SDL_Rect{x, y, s->w, s->h}, s});
            x += s->w + gap;
            row_h = std::max(row_h, s->h);
        }
        // The last row is still open, so its height is not yet part of y and has to be added.
        flush(placed, y + row_h);
        // The list is empty at this point and is flushed after each image, which gives each big
        // image a sheet of its own.
        for (auto& it : big) {
            placed.push_back({SDL_Rect{gap, gap, it.surf->w, it.surf->h}, it.surf});
            flush(placed, gap + it.surf->h);
        }
    }

    // Mock text (titles etc.) if available.
    std::map<std::string, SDL_Surface*> text;
    if (argc > 3) {
        for (const auto& e : fs::directory_iterator(argv[3]))
            if (e.path().extension() == ".svg")
                if (SDL_Surface* s = IMG_Load(e.path().string().c_str()))
                    text[e.path().stem().string()] = s;
    }
    // Reports an unknown name and returns null, so a mock-up is still written without that image.
    auto get = [&](const std::string& n) -> SDL_Surface* {
        auto it = by_name.find(n);
        if (it == by_name.end()) {
            std::fprintf(stderr, "missing %s\n", n.c_str());
            return nullptr;
        }
        return it->second;
    };
    // Stays silent on a miss, unlike get(), because the mock text directory is optional.
    auto tx = [&](const std::string& n) -> SDL_Surface* {
        auto it = text.find(n);
        return it == text.end() ? nullptr : it->second;
    };
    // x and y give the centre of the image on the 640 x 960 mock-up, not its corner.
    struct Place {
        const char* name;
        int x, y;
    };
    // Paints background, images and texts in that order, so a label such as pct_33 at 320, 450
    // lands on top of the bar with the same centre.
    auto mock = [&](const char* file, std::vector<Place> places, std::vector<Place> texts,
                    const char* bg = nullptr) {
        SDL_Surface* c = make_canvas(640, 960, 255, 255, 255);
        if (bg) blit_centered(get(bg), c, 320, 480);
        for (auto& p : places) blit_centered(get(p.name), c, p.x, p.y);
        for (auto& p : texts) blit_centered(tx(p.name), c, p.x, p.y);
        IMG_SavePNG(c, (out_dir / file).string().c_str());
        SDL_FreeSurface(c);
    };
    mock("mock_main_menu.png",
         {{"icon-0", 320, 350}, {"training", 320, 550}, {"promo_app_1", 320, 610},
          {"promo_app_2", 320, 670}, {"promo_videos", 320, 730}, {"record", 320, 790},
          {"moreapps", 140, 850}, {"setting", 320, 850}, {"social_page", 500, 850},
          {"ad_banner", 320, 932}},
         {{"title", 320, 155}});
    mock("mock_overview.png",
         {{"progress_bar_1", 320, 300}, {"progress_bar_2", 320, 450}, {"progress_bar_3", 320, 600},
          {"1_100", 380, 680}, {"start_today", 320, 750}, {"main_menu", 320, 850}},
         {{"pct_0", 320, 300}, {"pct_33", 320, 450}, {"pct_66", 320, 600},
          {"reps", 320, 680}});
    mock("mock_set.png",
         {{"2_200", 320, 580}, {"tutorial", 320, 750}, {"done", 320, 850}},
         {{"bignum", 320, 400}});
    mock("mock_settings.png",
         {{"easy-1", 150, 200}, {"normal-0", 320, 200}, {"hard-1", 490, 200},
          {"1-1", 110, 320}, {"2-1", 170, 320}, {"3-0", 230, 320}, {"4-1", 290, 320},
          {"5-1", 350, 320}, {"6-1", 410, 320}, {"7-1", 470, 320}, {"8-1", 530, 320},
          {"too_hard", 320, 450}, {"just_right", 320, 550}, {"too_easy", 320, 650},
          {"fb", 320, 750}, {"reset_everthing", 320, 850}},
         {});
    mock("mock_sponsor.png", {}, {{"bignum", 320, 540}}, "bg");
    mock("mock_tutorial.png", {{"3_startingposition", 320, 530}, {"continue", 320, 850}}, {});

    // icon animation strip
    {
        // Eight cells of 230 plus 10 make 1850 pixels. The centres run from 120 to 1730, which
        // leaves 120 on both sides.
        SDL_Surface* strip = make_canvas(8 * 230 + 10, 240, 255, 255, 255);
        for (int i = 0; i < 8; ++i)
            blit_centered(get("icon-" + std::to_string(i)), strip, 10 + i * 230 + 110, 120);
        IMG_SavePNG(strip, (out_dir / "icon_strip.png").string().c_str());
        SDL_FreeSurface(strip);
    }

    // 2x renders (high-density backend path) for a closer look
    for (int a = 4; a < argc; ++a) {
        // Names start at argv[4], after the mock text directory, so a zoom can only be requested
        // when that argument is given too.
        const fs::path p = in_dir / (std::string(argv[a]) + ".svg");
        auto it = by_name.find(argv[a]);
        // The size of the loaded image is needed below, so a name that was not loaded is skipped.
        if (it == by_name.end()) continue;
        SDL_RWops* rw = SDL_RWFromFile(p.string().c_str(), "rb");
        // Rasterises the SVG again at twice the size instead of enlarging pixels, so edges stay
        // sharp: a 100 x 40 image becomes 200 x 80.
        SDL_Surface* z = rw ? IMG_LoadSizedSVG_RW(rw, it->second->w * 2, it->second->h * 2) : nullptr;
        // The loader leaves the stream open. Closing it before the null check covers a failed load
        // as well.
        if (rw) SDL_RWclose(rw);
        if (!z) continue;
        SDL_Surface* c = make_canvas(z->w + 20, z->h + 20, 255, 255, 255);
        blit_centered(z, c, c->w / 2, c->h / 2);
        IMG_SavePNG(c, (out_dir / ("zoom_" + std::string(argv[a]) + ".png")).string().c_str());
        SDL_FreeSurface(c);
        SDL_FreeSurface(z);
    }

    // by_name, small and big hold the same pointers as items, so freeing through one of them too
    // would free a surface twice. The text surfaces are separate and have their own loop.
    for (auto& it : items) SDL_FreeSurface(it.surf);
    for (auto& [n, s] : text) SDL_FreeSurface(s);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
