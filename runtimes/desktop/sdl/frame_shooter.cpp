// The frame shooter: the painter on SDL's software renderer drawing into a
// 640 x 960 surface at scale 1, saved as PNG. It needs no video driver and
// no display, so it works wherever the headless driver runs.
#include "platform/frame_shooter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "runtimes/desktop/sdl/painter.h"

namespace corevia {

namespace {

class software_shooter final : public frame_shooter {
 public:
  software_shooter(sdl::surface_ptr surface, SDL_Renderer* renderer,
                   const std::filesystem::path& assets)
      : surface_(std::move(surface)),
        renderer_(renderer),
        painter_(std::make_unique<sdl::painter>(renderer, assets)) {}
  ~software_shooter() override {
    painter_.reset();  // frees its textures while the renderer lives
    SDL_DestroyRenderer(renderer_);
  }

  bool shoot(const display_list& frame, const prompt_view* prompt,
             const std::filesystem::path& png) override {
    sdl::overlay over;
    // The driver's prompt is always a fresh one: its default shown selected.
    if (prompt)
      over.dialog = sdl::dialog_view{prompt->text, prompt->entry, true, !prompt->entry.empty()};
    painter_->paint(frame, over,
                    sdl::letterbox::fit(static_cast<int>(kCanvasWidth),
                                        static_cast<int>(kCanvasHeight)));
    SDL_RenderFlush(renderer_);
    return IMG_SavePNG(surface_.get(), png.c_str()) == 0;
  }

  bool ok() const { return painter_->fonts().ok(); }

 private:
  sdl::surface_ptr surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<sdl::painter> painter_;
};

}  // namespace

std::unique_ptr<frame_shooter> make_frame_shooter(const std::filesystem::path& asset_folder) {
  sdl::surface_ptr surface(SDL_CreateRGBSurfaceWithFormat(
      0, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight), 32,
      SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return nullptr;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
  if (!renderer) return nullptr;
  auto shooter = std::make_unique<software_shooter>(std::move(surface), renderer, asset_folder);
  if (!shooter->ok()) return nullptr;
  return shooter;
}

}  // namespace corevia
