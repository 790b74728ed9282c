// The launch screen's render, run by node at build time: the app's first
// frame painted by the web painter as SVG (runtimes/web/launch_screen.h).
//   corevia-launch PICTURES WIDTHS OUT.svg
// PICTURES: "NAME FRAME FILE W H" lines; WIDTHS: the fonts' metrics. Exits
// 1, writing nothing, when the frame cannot be drawn whole.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/corevia_app.h"
#include "runtimes/web/launch_screen.h"

namespace {

bool read(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "corevia-launch: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace corevia::web;
  if (argc != 4) return fail("usage: corevia-launch PICTURES WIDTHS OUT.svg");
  std::string pictures_text, widths_text;
  if (!read(argv[1], pictures_text)) return fail(std::string("cannot read ") + argv[1]);
  if (!read(argv[2], widths_text)) return fail(std::string("cannot read ") + argv[2]);
  const std::vector<launch_picture> pictures = parse_pictures(pictures_text);
  const font_widths widths = font_widths::parse(widths_text);
  if (widths.empty()) return fail("the font widths cannot be read");
  const launch_render r = render_launch_screen(corevia::make_corevia, pictures, widths);
  if (r.svg.empty()) return fail(r.error);
  for (const std::string& m : missing_from_svg(r.frame, r.svg, pictures)) return fail("not drawn: " + m);
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << r.svg;
  out.close();
  if (!out) return fail(std::string("cannot write ") + argv[3]);
  return 0;
}
