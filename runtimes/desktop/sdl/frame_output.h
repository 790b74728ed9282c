// How a painted frame reaches the window, drawing as little as it can.
// Three ways, by what the renderer keeps between presents:
//  - kept: SDL's software renderer draws into the window surface, which
//    keeps its pixels; only the changed rectangles are drawn and sent to
//    the window.
//  - texture: the picture lives in a target texture at output size; the
//    changed rectangles are drawn into it, then it is copied whole to the
//    window (a GPU's back buffer holds nothing useful after a present).
//  - repaint: no target textures; every frame is painted whole.
//
// Supports: output size changes (a full paint), lost pictures and lost
// textures, a renderer without a window (a surface's software renderer:
// drawn and flushed, nothing presented). Does not: decide when a frame is
// due, or pick the renderer.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/display_list.h"
#include "runtimes/desktop/sdl/overlay.h"
#include "runtimes/desktop/sdl/painter.h"
#include "runtimes/desktop/sdl/sdl_handles.h"

namespace corevia::sdl {

class frame_output {
 public:
  enum class method { kept, texture, repaint };

  // The way that suits the renderer.
  static method best_for(SDL_Renderer* renderer);

  // `window` null: the renderer draws into a surface.
  frame_output(SDL_Renderer* renderer, SDL_Window* window, painter& paint, method how);

  // Draws the frame over the one shown before and shows it.
  void show(const display_list& frame, const overlay& over);
  // What is shown is gone (resized, exposed, targets reset): the next
  // show paints everything.
  void lose_picture();
  // The renderer's textures are gone (device reset).
  void lose_textures();

  method how() const { return how_; }
  // The output rectangles the last show drew; none when nothing changed.
  const std::vector<pixel_rect>& drawn() const { return drawn_; }

 private:
  bool ready_target(int w, int h);
  void present(bool whole);

  SDL_Renderer* renderer_;
  SDL_Window* window_;
  painter& paint_;
  method how_;
  texture_ptr target_;
  bool whole_ = true;
  std::vector<pixel_rect> drawn_;
};

}  // namespace corevia::sdl
