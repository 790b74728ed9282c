/*
 * Turns artwork files into textures at the output's scale and works out where each is drawn. place
 * asks get for the entry; get returns the cached one or has load read, rasterise and upload the
 * file, with rasters_, when set, sparing an SVG the rasterising. All cached entries belong to one
 * scale, and a fit with another scale empties the cache. Failures are cached too, so missing
 * artwork is not read and logged again on each frame. Its spot has a box but no texture, and
 * draw_placeholder can mark such a box.
 */
#include "runtimes/desktop/sdl/image_cache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace corevia::sdl {

namespace {

constexpr SDL_Color kPlaceholder{255, 0, 255, 255};
constexpr canvas_size kUnknownImage{120, 60};

// An empty file gives an empty string, not nullopt; SDL_RWFromConstMem refuses zero bytes, so load
// still ends without a texture.
std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool takes_format(SDL_Renderer* renderer, Uint32 format) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i)
    if (info.texture_formats[i] == format) return true;
  return false;
}

// The texture SDL_CreateTextureFromSurface would make of the pixels: in
// their own format where the renderer takes it, so the frame drawn with
// it is the same to the pixel.
texture_ptr texture_from(SDL_Renderer* renderer, const raster& kept) {
  // The row length of kept.w * 4 relies on load keeping only rasters with four bytes a pixel and
  // no padding. If the direct upload fails, the surface below is tried instead.
  if (takes_format(renderer, kept.format)) {
    texture_ptr t(SDL_CreateTexture(renderer, kept.format, SDL_TEXTUREACCESS_STATIC, kept.w, kept.h));
    if (t && SDL_UpdateTexture(t.get(), nullptr, kept.pixels(), kept.w * 4) == 0) return t;
  }
  // The surface borrows the pixels instead of copying them, so kept must outlive it. The
  // const_cast is only for SDL's signature: making the texture just reads them.
  surface_ptr view(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(kept.pixels()), kept.w,
                                                      kept.h, 32, kept.w * 4, kept.format));
  return texture_ptr(view ? SDL_CreateTextureFromSurface(renderer, view.get()) : nullptr);
}

}  // namespace

image_cache::image_cache(SDL_Renderer* renderer, const std::filesystem::path& images_folder)
    : renderer_(renderer), assets_(asset_index::scan(images_folder)) {}

image_cache::entry image_cache::load(const std::filesystem::path& file, const canvas_fit& fit) const {
  entry e;
  const std::optional<std::string> bytes = read_file(file);
  if (!bytes) return e;
  surface_ptr surface;
  if (file.extension() == ".svg") {
    const std::optional<canvas_size> nominal = svg_nominal_size(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) return e;
    if (nominal) {
      e.nominal = *nominal;
      // Rasterised at the output's size, so it is copied 1:1 and stays sharp.
      const int w = fit.pixels(nominal->w), h = fit.pixels(nominal->h);
      // The lookup uses the document's bytes and the pixel size, not the file's name. If no
      // texture comes of the raster found, rw is still unread and the SVG is rasterised as usual.
      if (std::optional<raster> kept = rasters_ ? rasters_->find(*bytes, w, h) : std::nullopt) {
        e.texture = texture_from(renderer_, *kept);
        if (e.texture) {
          SDL_RWclose(rw);
          SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
          return e;
        }
      }
      surface.reset(IMG_LoadSizedSVG_RW(rw, w, h));
      // Only rows without padding are kept, as texture_from assumes: a surface 100 pixels wide
      // must have a pitch of 400. The pixels still belong to surface, which frees them when load
      // returns.
      if (rasters_ && surface && surface->pitch == surface->w * 4 &&
          surface->format->BytesPerPixel == 4) {
        raster made;
        made.w = surface->w;
        made.h = surface->h;
        made.format = surface->format->format;
        made.outside = surface->pixels;
        rasters_->keep(*bytes, w, h, made);
      }
    } else {
      // With no declared size, a first pass at the SVG's own size supplies the nominal one. At any
      // scale but 1 the stream is rewound, since that pass has read it, and rasterised again: 200
      // x 100 becomes 400 x 200 at scale 2.
      surface.reset(IMG_LoadSVG_RW(rw));
      if (surface) e.nominal = {static_cast<double>(surface->w), static_cast<double>(surface->h)};
      if (surface && fit.scale != 1) {
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        surface.reset(IMG_LoadSizedSVG_RW(rw, fit.pixels(e.nominal.w), fit.pixels(e.nominal.h)));
      }
    }
    SDL_RWclose(rw);
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) return e;
    // The 1 makes IMG_Load_RW close rw itself, on failure too, so this branch has no SDL_RWclose.
    // One image pixel counts as one canvas unit, so a 100 pixel wide PNG is stretched to 200 at
    // scale 2.
    surface.reset(IMG_Load_RW(rw, 1));
    if (surface) e.nominal = {static_cast<double>(surface->w), static_cast<double>(surface->h)};
  }
  if (!surface || surface->w <= 0 || surface->h <= 0) return e;
  e.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (e.texture) {
    SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
  }
  return e;
}

image_cache::entry& image_cache::get(std::string_view name, int frame, canvas_size expected,
                                     const canvas_fit& fit) {
  if (scale_ != fit.scale) {
    images_.clear();
    scale_ = fit.scale;
  }
  // Keyed by the wrapped frame, so frame 5 of a three-frame image shares the entry of frame 2 and
  // is not loaded twice.
  const int wrapped = assets_.wrap(name, frame);
  const auto key = std::make_pair(std::string(name), wrapped);
  if (const auto it = images_.find(key); it != images_.end()) return it->second;
  entry e;
  if (const std::filesystem::path* file = assets_.file(name, frame)) e = load(*file, fit);
  // The size comes from the file, else from the caller, else from kUnknownImage. It is cached with
  // the entry, so expected matters only on the first request at a given scale.
  if (e.nominal.w <= 0 || e.nominal.h <= 0) e.nominal = expected;
  if (e.nominal.w <= 0 || e.nominal.h <= 0) e.nominal = kUnknownImage;
  if (!e.texture)
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "image %.*s frame %d: no usable artwork",
                static_cast<int>(name.size()), name.data(), frame);
  return images_.emplace(key, std::move(e)).first->second;
}

bool image_cache::loads(std::string_view name, int frame, const canvas_fit& fit) {
  return get(name, frame, {}, fit).texture != nullptr;
}

image_spot image_cache::place(std::string_view name, int frame, double x, double y,
                              canvas_size expected, const canvas_fit& fit) {
  entry& e = get(name, frame, expected, fit);
  image_spot spot;
  if (!e.texture) {
    spot.dest = fit.to_pixels(x - e.nominal.w / 2, y - e.nominal.h / 2, e.nominal.w, e.nominal.h);
    return spot;
  }
  // The texture stays the cache's own: the pointer is dead once a change of scale has cleared the
  // entries.
  spot.texture = e.texture.get();
  int tw = 0, th = 0;
  SDL_QueryTexture(spot.texture, nullptr, nullptr, &tw, &th);
  // Texture sizes are whole pixels, the wanted ones need not be: a nominal width of 33 at scale
  // 1.5 asks for 49.5, and a 50 pixel texture is near enough to be copied unscaled.
  if (std::abs(tw - e.nominal.w * fit.scale) <= 1.5 && std::abs(th - e.nominal.h * fit.scale) <= 1.5) {
    // Drawn at its own size: no resampling.
    spot.dest = {static_cast<int>(std::lround(fit.pixel_x(x) - tw / 2.0)),
                 static_cast<int>(std::lround(fit.pixel_y(y) - th / 2.0)), tw, th};
  } else {
    spot.dest = fit.to_pixels(x - e.nominal.w / 2, y - e.nominal.h / 2, e.nominal.w, e.nominal.h);
    spot.scaled = spot.dest.w != tw || spot.dest.h != th;
  }
  return spot;
}

// Three canvas units, 6 pixels at scale 2, but at least 2 so the mark stays visible at small
// scales.
int placeholder_thickness(const canvas_fit& fit) { return std::max(2, fit.pixels(3)); }

void draw_placeholder(SDL_Renderer* renderer, const pixel_rect& r, int thickness) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, 255);
  // Stops before the outline shrinks to nothing: a box 6 pixels high gets outlines of height 6, 4
  // and 2, however large the thickness.
  for (int i = 0; i < thickness && 2 * i < std::min(r.w, r.h); ++i) {
    const SDL_Rect edge{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
    SDL_RenderDrawRect(renderer, &edge);
  }
  // A thickness of 6 runs from -3 to 3, seven lines for each diagonal. Their ends reach up to
  // thickness / 2 pixels above and below r, so the mark covers slightly more than the box unless
  // clipped.
  for (int i = -thickness / 2; i <= thickness / 2; ++i) {
    SDL_RenderDrawLine(renderer, r.x, r.y + i, r.x + r.w - 1, r.y + r.h - 1 + i);
    SDL_RenderDrawLine(renderer, r.x, r.y + r.h - 1 + i, r.x + r.w - 1, r.y + i);
  }
}

}  // namespace corevia::sdl
