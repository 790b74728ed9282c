/*
 * Turns a folder's file names into an index from image name to frame files, and separately reads
 * the nominal size out of SVG text. Each name is parsed into image, frame and rank, the best file
 * for each frame is kept, and the frames are laid out in a vector whose position is the frame
 * number. An image is stored only with at least one file, which the lookups rely on when they wrap
 * a frame number into that vector.
 */
#include "runtimes/desktop/sdl/asset_index.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace corevia::sdl {

namespace {

struct parsed_name {
  std::string image;
  int frame = -1;  // -1: a single-frame file
  int rank = 0;    // 0 for SVG, 1 for PNG: SVG wins
};

// Splits at the last dash when only digits follow: "walk-12.png" is frame 12 of "walk", while
// "sit-up.svg" is a single-frame image named "sit-up". Matching is case-sensitive, so a ".PNG"
// file is passed over.
std::optional<parsed_name> parse_name(std::string_view file) {
  parsed_name p;
  if (file.ends_with(".svg")) {
    p.rank = 0;
  } else if (file.ends_with(".png")) {
    p.rank = 1;
  } else {
    return std::nullopt;
  }
  std::string_view stem = file.substr(0, file.size() - 4);
  if (stem.empty()) return std::nullopt;
  const std::size_t dash = stem.rfind('-');
  // A dash at either end of the stem splits nothing: "-3" and "walk-" stay whole names.
  if (dash != std::string_view::npos && dash + 1 < stem.size() && dash > 0) {
    const std::string_view digits = stem.substr(dash + 1);
    if (std::all_of(digits.begin(), digits.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
        digits.size() <= 4) {
      p.image = std::string(stem.substr(0, dash));
      std::from_chars(digits.data(), digits.data() + digits.size(), p.frame);
      return p;
    }
  }
  p.image = std::string(stem);
  return p;
}

}  // namespace

asset_index asset_index::scan(const std::filesystem::path& images_folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be read gives an empty index; an error partway keeps the names read so
  // far.
  for (std::filesystem::directory_iterator it(images_folder, ec), end; !ec && it != end;
       it.increment(ec))
    names.push_back(it->path().filename().string());
  return from_names(images_folder, names);
}

asset_index asset_index::from_names(const std::filesystem::path& folder,
                                    const std::vector<std::string>& names) {
  // image -> frame -> best rank seen; frame -1 is the single-frame file.
  std::map<std::string, std::map<int, std::pair<int, std::string>>> found;
  for (const std::string& n : names) {
    const std::optional<parsed_name> p = parse_name(n);
    if (!p) continue;
    auto& slot = found[p->image];
    const auto it = slot.find(p->frame);
    // A lower rank replaces the file whatever the listing order. At equal rank the first listed
    // stays, as with "walk-1.png" and "walk-01.png", both frame 1.
    if (it == slot.end() || p->rank < it->second.first) slot[p->frame] = {p->rank, n};
  }
  asset_index index;
  for (const auto& [image, frames] : found) {
    std::vector<std::filesystem::path> files;
    // Frames count from 0 without gaps; a gap ends the image's frames.
    for (int f = 0;; ++f) {
      const auto it = frames.find(f);
      if (it == frames.end()) break;
      files.push_back(folder / it->second.second);
    }
    // The single file counts only when there is no frame 0. An image with neither, such as a lone
    // "walk-1.png", is left out.
    if (files.empty()) {
      const auto single = frames.find(-1);
      if (single == frames.end()) continue;
      files.push_back(folder / single->second.second);
    }
    index.images_.emplace(image, std::move(files));
  }
  return index;
}

int asset_index::frame_count(std::string_view name) const {
  const auto it = images_.find(name);
  return it == images_.end() ? 0 : static_cast<int>(it->second.size());
}

int asset_index::wrap(std::string_view name, int frame) const {
  const int count = frame_count(name);
  if (count == 0) return frame;
  // The second remainder brings negative frames into range: with 4 frames, -1 gives -1 + 4 = 3,
  // and 9 gives 1.
  return ((frame % count) + count) % count;
}

const std::filesystem::path* asset_index::file(std::string_view name, int frame) const {
  const auto it = images_.find(name);
  if (it == images_.end()) return nullptr;
  // The pointer refers into the index and is good only as long as the index keeps that entry.
  return &it->second[static_cast<std::size_t>(wrap(name, frame))];
}

namespace {

// The value of attribute `name` in the tag text; nothing when absent.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  std::size_t from = 0;
  while ((from = tag.find(name, from)) != std::string_view::npos) {
    // Without this test "width" would match inside stroke-width="2"; the search goes on to a match
    // that follows white space or starts the text.
    const bool starts_word =
        from == 0 || std::isspace(static_cast<unsigned char>(tag[from - 1]));
    std::size_t at = from + name.size();
    while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
    if (starts_word && at < tag.size() && tag[at] == '=') {
      ++at;
      while (at < tag.size() && std::isspace(static_cast<unsigned char>(tag[at]))) ++at;
      if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) {
        const char quote = tag[at];
        const std::size_t end = tag.find(quote, at + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(at + 1, end - at - 1);
      }
    }
    from += name.size();
  }
  return std::nullopt;
}

// A length in px: a number with no unit or px, pt, in, cm, mm (96 per inch,
// as the rasteriser counts them). Percentages cannot be read.
std::optional<double> length(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  // Written as !(v > 0) so that a NaN is refused along with zero and negatives.
  if (end == copy.c_str() || !(v > 0)) return std::nullopt;
  std::string unit(end);
  std::erase_if(unit, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  if (unit.empty() || unit == "px") return v;
  // 36pt gives 36 * 96 / 72 = 48 px.
  if (unit == "pt") return v * 96.0 / 72.0;
  if (unit == "in") return v * 96.0;
  if (unit == "cm") return v * 96.0 / 2.54;
  if (unit == "mm") return v * 96.0 / 25.4;
  return std::nullopt;
}

}  // namespace

std::optional<canvas_size> svg_nominal_size(std::string_view svg_text) {
  std::size_t start = 0;
  for (;;) {
    start = svg_text.find("<svg", start);
    if (start == std::string_view::npos) return std::nullopt;
    // The character after "<svg" tells the root tag from a longer name that begins the same; at
    // the end of the text the null matches neither test and the search runs out.
    const char after = start + 4 < svg_text.size() ? svg_text[start + 4] : '\0';
    if (std::isspace(static_cast<unsigned char>(after)) || after == '>') break;
    start += 4;
  }
  const std::size_t end = svg_text.find('>', start);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view tag = svg_text.substr(start, end - start);
  const auto w = attribute(tag, "width"), h = attribute(tag, "height");
  // 0 where a side is not declared in a readable way.
  const double wv = w ? length(*w).value_or(0) : 0;
  const double hv = h ? length(*h).value_or(0) : 0;
  if (wv > 0 && hv > 0) return canvas_size{wv, hv};
  if (const auto box = attribute(tag, "viewBox")) {
    std::string numbers(*box);
    // A viewBox may separate its numbers with commas or blanks; strtod skips only blanks.
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    double v[4] = {};
    const char* p = numbers.c_str();
    for (double& x : v) {
      char* next = nullptr;
      x = std::strtod(p, &next);
      if (next == p) return std::nullopt;
      p = next;
    }
    // Both sides of the box must be above zero, as they are divisors below. With a box of 200 by
    // 100, a declared width of 50 gives a height of 50 * 100 / 200 = 25.
    if (!(v[2] > 0 && v[3] > 0)) return std::nullopt;
    // One declared side keeps the box's proportions.
    if (wv > 0) return canvas_size{wv, wv * v[3] / v[2]};
    if (hv > 0) return canvas_size{hv * v[2] / v[3], hv};
    return canvas_size{v[2], v[3]};
  }
  return std::nullopt;
}

}  // namespace corevia::sdl
