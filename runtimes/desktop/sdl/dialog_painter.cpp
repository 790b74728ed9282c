#include "runtimes/desktop/sdl/dialog_painter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtimes/common/layout/text_layout.h"
#include "runtimes/desktop/sdl/number_entry.h"
#include "runtimes/desktop/sdl/painter.h"

namespace corevia::sdl {

void draw_dialog(painter& p, const dialog_view& d) {
  using L = dialog_layout;
  constexpr colour kInk{34, 34, 34};
  text_metrics& metrics = p.fonts();
  // A navy scrim, light enough that the screen stays in view around the
  // panel: the app's own tint, not a grey sheet.
  p.fill({0, 0, kCanvasWidth, kCanvasHeight}, {18, 26, 51, 92});

  // The text keeps the keypad where it is and grows the panel upwards;
  // a very long text steps the size down until it fits.
  double size = 0, skip = 0, top = 0;
  std::vector<std::string> lines;
  for (const double candidate : kDialogTextSizes) {
    size = candidate;
    lines = wrap_text(metrics, face::regular, size, d.text, L::kTextWidth);
    skip = metrics.line_skip(face::regular, static_cast<int>(size));
    top = L::kTextBottom - skip * static_cast<double>(lines.size());
    if (top - L::kPadding >= L::kPanelMinTop) break;
  }
  const double panel_top = std::max(L::kPanelMinTop, top - L::kPadding);
  // A soft shadow lifts the panel off the screen beneath.
  p.fill_rounded({L::kPanelLeft, panel_top + 4, L::kPanelRight - L::kPanelLeft, L::kPanelBottom - panel_top},
                 26, {18, 26, 51, 34});
  p.fill_rounded({L::kPanelLeft, panel_top, L::kPanelRight - L::kPanelLeft, L::kPanelBottom - panel_top},
                 26, {255, 255, 255, 255});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double y = top + skip * static_cast<double>(i);
    if (y < panel_top) continue;
    p.draw_line(face::regular, size, kInk, lines[i], kCanvasWidth / 2, y, true);
  }

  // The entry.
  const canvas_box e = L::kEntry;
  p.fill_rounded(e, 14, {150, 158, 168, 255});
  p.fill_rounded({e.x + 2, e.y + 2, e.w - 4, e.h - 4}, 12, {246, 247, 249, 255});
  const double entry_h = metrics.line_height(face::bold, static_cast<int>(kEntryFontSize));
  const double entry_top = e.y + (e.h - entry_h) / 2;
  const double entry_w = measure_line(metrics, face::bold, kEntryFontSize, d.entry);
  if (d.selected && !d.entry.empty())
    p.fill_rounded({320 - entry_w / 2 - 8, e.y + 9, entry_w + 16, e.h - 18}, 6, {191, 215, 250, 255});
  p.draw_line(face::bold, kEntryFontSize, kInk, d.entry, 320, entry_top, true);
  if (!d.selected || d.entry.empty())
    p.fill({320 + entry_w / 2 + 3, e.y + 12, 3, e.h - 24}, {30, 111, 217, 255});

  // The keypad.
  for (const dialog_button& b : L::buttons()) {
    SDL_Color back{236, 238, 241, 255};
    colour ink = kInk;
    std::string label;
    face f = face::bold;
    double label_size = 34;
    switch (b.key) {
      case entry_key::digit: label = std::to_string(b.digit); break;
      case entry_key::erase:
        label = "\xE2\x8C\xAB";  // U+232B ERASE TO THE LEFT
        f = face::regular;
        break;
      case entry_key::cancel:
        label = "Cancel";
        label_size = 26;
        back = {222, 226, 231, 255};
        break;
      case entry_key::ok:
        label = "OK";
        label_size = 26;
        back = d.ok_enabled ? SDL_Color{30, 111, 217, 255} : SDL_Color{176, 198, 230, 255};
        ink = d.ok_enabled ? kWhite : colour{238, 243, 251};
        break;
    }
    p.fill_rounded(b.box, 14, back);
    const double lh = metrics.line_height(f, static_cast<int>(label_size));
    p.draw_line(f, label_size, ink, label, b.box.x + b.box.w / 2, b.box.y + (b.box.h - lh) / 2, true);
  }
}

}  // namespace corevia::sdl
