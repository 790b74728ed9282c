// The launch screen's render: the app's first frame through the web
// painter into SVG, every command of it there, and a frame that changed
// caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/corevia_app.h"
#include "platform/transcript.h"
#include "runtimes/web/launch_screen.h"

namespace corevia::web {
namespace {

// The pictures as the build lists them: the project's SVGs and their sizes.
std::vector<launch_picture> project_pictures() {
  std::vector<launch_picture> out;
  const std::regex frame_of("(.+)-([0-9]+)");
  const std::regex size_of(R"re(<svg\b[^>]*?\swidth="([0-9.]+)"[^>]*?\sheight="([0-9.]+)")re");
  for (const auto& e : std::filesystem::directory_iterator(COREVIA_TEST_ASSET_DIR "/images")) {
    if (e.path().extension() != ".svg") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    std::smatch size, frame;
    if (!std::regex_search(svg, size, size_of)) continue;
    const std::string stem = e.path().stem().string();
    launch_picture p{stem, 0, "images/" + e.path().filename().string(), std::stod(size[1]), std::stod(size[2])};
    if (std::regex_match(stem, frame, frame_of)) {
      p.name = frame[1];
      p.frame = std::stoi(frame[2]);
    }
    out.push_back(p);
  }
  return out;
}

// Every printable character 1200 units of 2048 wide, in both faces.
font_widths even_widths() {
  std::string text;
  for (const char* face : {"regular", "bold"}) {
    text += std::string("face ") + face + " 2048\n";
    for (int c = 0x20; c < 0x7F; ++c) text += "advance " + std::to_string(c) + " 1200\n";
  }
  return font_widths::parse(text);
}

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(LaunchScreen, TheAppsFirstFrameWholeAsSvg) {
  const std::vector<launch_picture> pictures = project_pictures();
  const launch_render r = render_launch_screen(make_corevia, pictures, even_widths());
  ASSERT_EQ(r.error, "");
  // The frame corevia-play prints after `frames 1`: the title and 9 pictures.
  const std::string lines = draw_text(r.frame);
  EXPECT_NE(lines.find("text font_title center #000000 320 130 \"Corevia\"\n"), std::string::npos) << lines;
  EXPECT_EQ(count(lines, "image "), 9u) << lines;
  EXPECT_EQ(missing_from_svg(r.frame, r.svg, pictures), std::vector<std::string>{});
  EXPECT_EQ(count(r.svg, "<image "), 9u);
  EXPECT_EQ(count(r.svg, "<text "), 1u);
  EXPECT_NE(r.svg.find("width=\"640\" height=\"960\" viewBox=\"0 0 1920 2880\""), std::string::npos);
  // The title, bold at 42 units drawn at 3x, centred on the painter's widths.
  EXPECT_NE(r.svg.find("font-weight=\"700\" font-size=\"126\""), std::string::npos) << r.svg;
  EXPECT_NE(r.svg.find("<text x=\"" + std::to_string(static_cast<int>(960 - 7 * 1200 * 126 / 2048.0 / 2 + 0.5)) + "\""),
            std::string::npos) << r.svg;
}

TEST(LaunchScreen, AFrameThatChangedOrAPictureMissingIsCaught) {
  const std::vector<launch_picture> pictures = project_pictures();
  const launch_render r = render_launch_screen(make_corevia, pictures, even_widths());
  ASSERT_EQ(r.error, "");

  // A menu with one more line than the SVG was drawn from.
  display_list more = r.frame;
  more.add_text(font_slot::body, text_align::center, kBlack, 320, 920, "Welcome back");
  EXPECT_EQ(missing_from_svg(more, r.svg, pictures), std::vector<std::string>{"text Welcome back"});
  // An SVG that lost a picture.
  const std::string lost = std::regex_replace(r.svg, std::regex(R"(<image href="images/record.svg"[^>]*/>)"), "");
  EXPECT_EQ(missing_from_svg(r.frame, lost, pictures), std::vector<std::string>{"image record 0"});
  // A picture the build does not have: no launch screen at all.
  std::vector<launch_picture> fewer;
  for (const launch_picture& p : pictures)
    if (p.name != "setting") fewer.push_back(p);
  const launch_render without = render_launch_screen(make_corevia, fewer, even_widths());
  EXPECT_EQ(without.svg, "");
  EXPECT_EQ(without.error, "no picture setting 0");
  // No widths: nothing to lay the text out with.
  EXPECT_EQ(render_launch_screen(make_corevia, pictures, font_widths{}).svg, "");
}

TEST(LaunchScreen, WidthsAreReadWholeOrNotAtAll) {
  const struct {
    const char* text;
    bool read;
    double width;  // "AV" at 2048 px
  } cases[] = {
      {"face regular 2048\nadvance 65 1000\nadvance 86 900\nkern 65 86 -150\nface bold 2048\nadvance 65 1\n", true, 1750},
      {"face regular 2048\nadvance 65 1000\nadvance 86 900\nface bold 2048\nadvance 65 1\n", true, 1900},
      {"face regular 1000\nadvance 65 500\nadvance 86 500\nface bold 1000\nadvance 65 1\n", true, 2048},
      {"face regular 2048\nadvance 65 x\nface bold 2048\nadvance 65 1\n", false, 0},
      {"advance 65 1000\n", false, 0},
      {"face italic 2048\nadvance 65 1000\n", false, 0},
      {"face regular 2048\nadvance 65 1000\n", false, 0},  // no bold face
  };
  for (const auto& c : cases) {
    const font_widths w = font_widths::parse(c.text);
    EXPECT_EQ(!w.empty(), c.read) << c.text;
    if (!c.read) continue;
    svg_surface s(w, {});
    EXPECT_DOUBLE_EQ(s.line_width(face::regular, 2048, "AV"), c.width) << c.text;
  }
  // Text is escaped as XML.
  const font_widths w = font_widths::parse(cases[0].text);
  svg_surface s(w, {});
  s.begin(10, 10);
  s.text(face::regular, 12, kBlack, 1, 9, "a<b & \"c\"");
  s.end();
  EXPECT_NE(s.svg().find(">a&lt;b &amp; &quot;c&quot;</text>"), std::string::npos) << s.svg();
}

}  // namespace
}  // namespace corevia::web
