// Every text of every gallery screen reads: the WCAG contrast between the
// text's colour and the pixels behind its glyphs is at least 4.5:1, large
// text included.
//
// The pixels behind a text are those of the same frame drawn without that
// text; its glyph pixels are where the two frames differ. The figure of a
// text is the 10th percentile of the per-pixel ratios over its glyph
// pixels: a glyph that grazes a neighbouring shape with a few edge pixels
// passes, a label that sits on a poor background for a tenth of its ink
// does not.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "gallery_shots.h"
#include "look_measure.h"

namespace corevia::sdl {
namespace {

using testing_gallery::shoot_gallery;
using testing_look::canvas_renderer;
using testing_look::contrast;
using testing_look::image;
using testing_look::percentile;
using testing_look::without;

constexpr double kMinContrast = 4.5;
constexpr double kPercentile = 10;

struct reading {
  bool hidden = false;  // covered by later drawing: not on show
  std::size_t pixels = 0;
  double ratio = 0;
};

// The ratio of `ink` against `behind` over the pixels where `with` differs.
reading measure(const image& with, const image& behind, colour ink) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < with.px.size(); ++i)
    if (!(with.px[i] == behind.px[i])) ratios.push_back(contrast(ink, behind.px[i]));
  return {false, ratios.size(), percentile(ratios, kPercentile)};
}

bool blank(std::string_view text) { return text.find_first_not_of(" \r\n") == std::string_view::npos; }

TEST(LookContrast, EveryTextOfEveryGalleryScreenReads) {
  const auto& g = shoot_gallery();
  ASSERT_TRUE(g.failures.empty()) << ::testing::PrintToString(g.failures);
  ASSERT_GE(g.shots.size(), 30u);
  canvas_renderer r;
  std::size_t measured = 0;
  for (const auto& shot : g.shots) {
    // The screen's own texts, as they are on the canvas under a prompt's
    // dialog too (the dialog draws its own text on its white panel).
    // A text's background keeps the controls the look draws under it.
    const std::vector<look::control> under = look::controls(shot.frame);
    const image full = r.render(shot.frame, under);
    const auto& commands = shot.frame.commands();
    double lowest = 1e9;
    std::string lowest_text;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      if (commands[i].what != draw_command::kind::text || blank(commands[i].text.text)) continue;
      const text_command& t = commands[i].text;
      reading m = measure(full, r.render(without(shot.frame, i), under), t.ink);
      if (m.pixels == 0) {
        // Nothing of it on show: hidden under later drawing (the sponsor
        // countdown's backdrop), or drawn where it cannot be seen at all.
        const image at_its_turn = r.render(without(shot.frame, SIZE_MAX, i + 1), under);
        const image before_it = r.render(without(shot.frame, SIZE_MAX, i), under);
        m = measure(at_its_turn, before_it, t.ink);
        if (m.pixels > 0) continue;
        m.ratio = 1;
      }
      ++measured;
      EXPECT_GE(m.ratio, kMinContrast) << shot.name << ": \"" << t.text << "\" at " << t.x << "," << t.y
                                       << " reads " << m.ratio << ":1 over " << m.pixels << " glyph pixels";
      if (m.ratio < lowest) {
        lowest = m.ratio;
        lowest_text = t.text;
      }
    }
    if (lowest < 1e9) std::printf("contrast %-24s lowest %5.2f:1  %s\n", shot.name.c_str(), lowest, lowest_text.c_str());
  }
  EXPECT_GT(measured, 150u);
}

}  // namespace
}  // namespace corevia::sdl
