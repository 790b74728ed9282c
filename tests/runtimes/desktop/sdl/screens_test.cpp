// What every screen draws, checked against the real artwork and fonts:
// each image resolves to real pixels with the frames it uses, and every
// line of text stays on the canvas at the chosen font sizes.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "painted_surface.h"
#include "runtimes/desktop/sdl/dialog_painter.h"
#include "runtimes/desktop/sdl/number_entry.h"
#include "runtimes/desktop/sdl/painter.h"
#include "runtimes/desktop/sdl/text_cache.h"
#include "screen_walk.h"
#include "runtimes/common/posix/assets.h"

namespace corevia::sdl {
namespace {

using testing_walk::walk_all;

TEST(Screens, TheWalkReachesScreens) {
  const auto& w = walk_all();
  EXPECT_TRUE(w.failures.empty()) << ::testing::PrintToString(w.failures);
  EXPECT_GE(w.scripts.size(), 2u);
  EXPECT_GE(w.images.size(), 10u);
  EXPECT_GE(w.texts.size(), 10u);
}

TEST(Screens, EveryDrawnImageHasArtworkForItsFrame) {
  painted_surface o;
  for (const auto& [key, script] : walk_all().images) {
    const auto& [name, frame] = key;
    SCOPED_TRACE(name + " frame " + std::to_string(frame) + " (first drawn by " + script + ")");
    // No silent wrap onto another frame's art: the asset has that frame.
    EXPECT_LT(frame, o.paint->assets().frame_count(name));
    EXPECT_TRUE(o.paint->image_loads(name, frame));
  }
  // The ad layer's creatives.
  EXPECT_TRUE(o.paint->image_loads("ad_banner", 0));
  EXPECT_TRUE(o.paint->image_loads("ad_interstitial", 0));
}

TEST(Screens, EveryTextStaysOnTheCanvas) {
  font_book fonts;
  ASSERT_TRUE(fonts.ok());
  for (const auto& t : walk_all().texts) {
    const std::vector<canvas_box> lines = text_line_boxes(fonts, t.text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const canvas_box& b = lines[i];
      SCOPED_TRACE(::testing::Message() << t.script << ": " << font_slot_name(t.text.slot) << " \""
                                        << split_lines(t.text.text)[i] << "\" at " << t.text.x << ","
                                        << t.text.y);
      EXPECT_GE(b.x, 0);
      EXPECT_LE(b.x + b.w, kCanvasWidth);
      EXPECT_GE(b.y, 0);
      EXPECT_LE(b.y + b.h, kCanvasHeight);
    }
  }
}

TEST(Screens, EveryPromptFitsItsDialog) {
  font_book fonts;
  ASSERT_FALSE(walk_all().prompts.empty());
  for (const std::string& text : walk_all().prompts) {
    SCOPED_TRACE(text);
    // At the dialog's largest text size, between the panel's top and the entry.
    const std::vector<std::string> lines =
        wrap_text(fonts, face::regular, kDialogTextSizes[0], text, dialog_layout::kTextWidth);
    TTF_Font* f = fonts.get(face::regular, static_cast<int>(kDialogTextSizes[0]));
    ASSERT_NE(f, nullptr);
    const double height = TTF_FontLineSkip(f) * static_cast<double>(lines.size());
    EXPECT_LE(height, dialog_layout::kTextBottom - dialog_layout::kPanelMinTop - dialog_layout::kPadding);
    for (const std::string& l : lines)
      EXPECT_LE(measure_line(fonts, face::regular, kDialogTextSizes[0], l), dialog_layout::kTextWidth);
  }
}

TEST(TextLayout, WrapKeepsParagraphsAndWidth) {
  font_book fonts;
  const std::string text =
      "To determine how fit you are before you start the exercises, please do as many sit "
      "ups as you can until you feel exhausted. \r\n\r\nTotal sit ups completed:";
  const std::vector<std::string> lines = wrap_text(fonts, face::regular, 21, text, 480);
  ASSERT_GE(lines.size(), 4u);
  // The blank line of the paragraph break, then the last paragraph whole.
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), "Total sit ups completed:");
  std::string joined;
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    EXPECT_LE(measure_line(fonts, face::regular, 21, lines[i]), 480);
    joined += (i ? " " : "") + lines[i];
  }
  EXPECT_EQ(joined,
            "To determine how fit you are before you start the exercises, please do as many sit "
            "ups as you can until you feel exhausted.");
  // A word wider than the line is broken, not run past the edge.
  for (const std::string& l : wrap_text(fonts, face::regular, 21, std::string(80, 'W'), 200))
    EXPECT_LE(measure_line(fonts, face::regular, 21, l), 200);
}

TEST(TextLayout, LinesStackFromTheTopAndAlignByThemselves) {
  font_book fonts;
  const text_command t{font_slot::body, text_align::center, kBlack, 320, 100, "a\r\nmuch longer line"};
  const std::vector<canvas_box> b = text_line_boxes(fonts, t);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_DOUBLE_EQ(b[0].y, 100);
  EXPECT_GT(b[1].y, b[0].y + 20);  // a line below
  EXPECT_NEAR(b[0].x + b[0].w / 2, 320, 0.5);
  EXPECT_NEAR(b[1].x + b[1].w / 2, 320, 0.5);
  EXPECT_GT(b[1].w, b[0].w * 4);
  const text_command left{font_slot::body, text_align::left, kBlack, 50, 100, "x\r\nyy"};
  for (const canvas_box& l : text_line_boxes(fonts, left)) EXPECT_DOUBLE_EQ(l.x, 50);
}

}  // namespace
}  // namespace corevia::sdl
