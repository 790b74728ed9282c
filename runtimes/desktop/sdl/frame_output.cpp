/*
 * Shows a frame by painting it whole or updating the picture kept from the last show, then sending
 * the result to the window. whole_ means there is no kept picture to build on: it starts true, is
 * set again by a lost picture or a new target, and is cleared once show has painted into what is
 * kept. drawn_ carries the painted rectangles from the painter to present. If no target can be
 * made, how_ changes to repaint and stays there.
 */
#include "runtimes/desktop/sdl/frame_output.h"

#include <string_view>

namespace corevia::sdl {

// The name is tested before the flags because SDL's software renderer also reports target
// textures, so the flag test alone would choose texture for it.
frame_output::method frame_output::best_for(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return method::repaint;
  if (info.name && std::string_view(info.name) == "software") return method::kept;
  if (info.flags & SDL_RENDERER_TARGETTEXTURE) return method::texture;
  return method::repaint;
}

frame_output::frame_output(SDL_Renderer* renderer, SDL_Window* window, painter& paint, method how)
    : renderer_(renderer), window_(window), paint_(paint), how_(how) {}

void frame_output::lose_picture() {
  whole_ = true;
  paint_.forget_picture();
}

void frame_output::lose_textures() {
  target_.reset();
  paint_.forget_textures();
  lose_picture();
}

bool frame_output::ready_target(int w, int h) {
  if (target_) {
    int tw = 0, th = 0;
    SDL_QueryTexture(target_.get(), nullptr, nullptr, &tw, &th);
    if (tw == w && th == h) return true;
    target_.reset();
  }
  if (w <= 0 || h <= 0) return false;
  target_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
  if (!target_) return false;
  // Copied 1:1 over the whole output: no blending, no filtering.
  SDL_SetTextureBlendMode(target_.get(), SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(target_.get(), SDL_ScaleModeNearest);
  // A new target's pixels are undefined, for instance after a resize from 640 x 960 to 800 x 960,
  // so the next paint has to cover all of it.
  whole_ = true;
  return true;
}

void frame_output::present(bool whole) {
  if (!window_) {
    SDL_RenderFlush(renderer_);
    return;
  }
  if (whole || how_ != method::kept) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // The window surface keeps the rest; only the changes go to the display.
  SDL_RenderFlush(renderer_);
  std::vector<SDL_Rect> rects;
  rects.reserve(drawn_.size());
  for (const pixel_rect& r : drawn_) rects.push_back({r.x, r.y, r.w, r.h});
  if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0)
    SDL_RenderPresent(renderer_);
}

void frame_output::show(const display_list& frame, const overlay& over) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const letterbox box = letterbox::fit(w, h);
  const std::vector<pixel_rect> everything{{0, 0, w, h}};

  if (how_ == method::texture && !ready_target(w, h)) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "no target texture (%s): painting every frame whole",
                SDL_GetError());
    how_ = method::repaint;
    paint_.forget_picture();
  }

  if (how_ == method::repaint) {
    paint_.paint(frame, over, box);
    drawn_ = everything;
    present(true);
    return;
  }

  if (how_ == method::texture && SDL_SetRenderTarget(renderer_, target_.get()) != 0) {
    // Not drawable now; painted whole once it is.
    whole_ = true;
    paint_.paint(frame, over, box);
    drawn_ = everything;
    present(true);
    return;
  }
  if (whole_) {
    paint_.paint(frame, over, box);
    drawn_ = everything;
  } else {
    drawn_ = paint_.update(frame, over, box);
  }
  whole_ = false;
  // Whole means one rectangle equal to the output, such as {0, 0, 640, 960}. Several rectangles
  // that together cover it do not count and are sent one by one.
  const bool whole = drawn_.size() == 1 && drawn_.front() == everything.front();
  if (how_ == method::texture) {
    // The window must be the target again before the copy, and also before the early return, so
    // that later drawing does not land in the kept picture.
    SDL_SetRenderTarget(renderer_, nullptr);
    if (drawn_.empty()) return;
    SDL_RenderCopy(renderer_, target_.get(), nullptr, nullptr);
    present(true);
    return;
  }
  if (!drawn_.empty()) present(whole);
}

}  // namespace corevia::sdl
