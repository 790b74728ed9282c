// Renders the app icon's SVG to a square PNG of one size, for the icon
// theme (hicolor) at install time. Uses SDL_image, which draws the artwork
// in the window too, so every size looks like the window's icon.
//
//   corevia-render-icon ICON.svg SIZE OUT.png
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: corevia-render-icon ICON.svg SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  if (size < 1 || size > 4096) return 2;
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "corevia-render-icon: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* image = IMG_LoadSizedSVG_RW(in, size, size);
  SDL_RWclose(in);
  if (!image || image->w != size || image->h != size) {
    std::fprintf(stderr, "corevia-render-icon: cannot render %s at %d\n", argv[1], size);
    return 1;
  }
  const int rc = IMG_SavePNG(image, argv[3]);
  SDL_FreeSurface(image);
  if (rc != 0) std::fprintf(stderr, "corevia-render-icon: %s\n", IMG_GetError());
  return rc == 0 ? 0 : 1;
}
