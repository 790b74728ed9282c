// Every text label inside the artwork reads: at least 16 canvas units high
// (its em size) and at least 4.5:1 against what lies behind its glyphs.
//
// tools/art/labels.tsv, written by the art generator, lists each label:
// its image, the id of the group that holds its glyph outlines, its size,
// ink and opacity. Each image is drawn as the app draws it (nanosvg,
// scale 1, over the white canvas) with and without that group; the glyph
// pixels are where the two differ and the figure is the 10th percentile of
// the per-pixel ratios, as for the screens' own texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "look_measure.h"
#include "runtimes/desktop/sdl/asset_index.h"
#include "screen_walk.h"
#include "tests/runtimes/desktop/text_file.h"

namespace corevia::sdl {
namespace {

using testing_look::contrast;
using testing_look::percentile;

constexpr double kMinSize = 16;
constexpr double kMinContrast = 4.5;

struct label {
  std::string image, id;
  double size = 0;
  colour ink;
  double opacity = 1;
  std::string backdrop, text;
};

using corevia::testing::read_text;

std::filesystem::path source_dir() { return testing_walk::gallery_dir().parent_path().parent_path(); }

colour hex(const std::string& s) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)); };
  return {at(1), at(3), at(5)};
}

std::vector<label> manifest() {
  std::vector<label> out;
  std::istringstream in(read_text(source_dir() / "tools" / "art" / "labels.tsv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      f.push_back(line.substr(from, tab - from));
    f.push_back(line.substr(from));
    if (f.size() != 7) continue;
    out.push_back({f[0], f[1], std::stod(f[2]), hex(f[3]), std::stod(f[4]), f[5], f[6]});
  }
  return out;
}

// The SVG less the group `<g id="ID">...</g>` (label groups hold no groups).
std::string without_group(const std::string& svg, const std::string& id) {
  const std::size_t at = svg.find("<g id=\"" + id + "\">");
  if (at == std::string::npos) return svg;
  const std::size_t end = svg.find("</g>", at);
  return svg.substr(0, at) + svg.substr(end + 4);
}

// The image over white, as the canvas shows it.
std::vector<colour> draw(const std::string& svg, int& w, int& h) {
  const surface_ptr s = testing_look::svg_surface(svg);
  if (!s) return {};
  w = s->w;
  h = s->h;
  std::vector<colour> out;
  out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      const double a = (p >> 24) / 255.0;
      const auto over_white = [a](std::uint32_t v) {
        return static_cast<std::uint8_t>(std::lround((v & 255) * a + 255 * (1 - a)));
      };
      out.push_back({over_white(p >> 16), over_white(p >> 8), over_white(p)});
    }
  }
  return out;
}

colour blend(colour ink, colour back, double opacity) {
  const auto mix = [opacity](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a * opacity + b * (1 - opacity)));
  };
  return {mix(ink.r, back.r), mix(ink.g, back.g), mix(ink.b, back.b)};
}

TEST(LookLabels, EveryArtworkLabelIsLargeAndReads) {
  const std::vector<label> labels = manifest();
  ASSERT_GE(labels.size(), 60u);
  std::map<std::string, std::string> svgs;
  for (const label& l : labels) {
    SCOPED_TRACE(l.image + " " + l.id + " \"" + l.text + "\"");
    const std::filesystem::path file = asset_folder() / "images" / (l.image + ".svg");
    if (!svgs.count(l.image)) svgs[l.image] = read_text(file);
    const std::string& svg = svgs[l.image];
    ASSERT_NE(svg.find("<g id=\"" + l.id + "\">"), std::string::npos) << "no such label group in " << file;
    int w = 0, h = 0, w0 = 0, h0 = 0;
    const std::vector<colour> with = draw(svg, w, h), behind = draw(without_group(svg, l.id), w0, h0);
    ASSERT_FALSE(with.empty());
    ASSERT_EQ(with.size(), behind.size());
    std::vector<double> ratios;
    int top = h, bottom = -1;
    for (std::size_t i = 0; i < with.size(); ++i)
      if (!(with[i] == behind[i])) {
        ratios.push_back(contrast(blend(l.ink, behind[i], l.opacity), behind[i]));
        const int y = static_cast<int>(i / static_cast<std::size_t>(w));
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    ASSERT_FALSE(ratios.empty()) << "the label draws nothing";
    const double ratio = percentile(ratios, 10);
    std::printf("label %-20s %-8s %5.1f u  %5.2f:1  %s\n", l.image.c_str(), l.backdrop.c_str(), l.size, ratio,
                l.text.c_str());
    EXPECT_GE(l.size, kMinSize) << "an em of " << l.size << " units";
    EXPECT_GE(ratio, kMinContrast) << "reads " << ratio << ":1 over " << ratios.size() << " glyph pixels";
  }
  // Every label group of every image is listed.
  for (const auto& entry : std::filesystem::directory_iterator(asset_folder() / "images")) {
    if (entry.path().extension() != ".svg") continue;
    const std::string name = entry.path().stem().string(), svg = read_text(entry.path());
    for (std::size_t at = svg.find("<g id=\"label-"); at != std::string::npos; at = svg.find("<g id=\"label-", at + 1)) {
      const std::string id = svg.substr(at + 7, svg.find('"', at + 7) - at - 7);
      EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const label& l) { return l.image == name && l.id == id; }))
          << name << " " << id;
    }
  }
}

}  // namespace
}  // namespace corevia::sdl
