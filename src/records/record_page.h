// What the four record pages share: the input lock, the log rows read from
// the save file, the main menu and share buttons at the bottom.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/controller.h"
#include "shell/input_lock.h"
#include "shell/press_zone.h"

namespace corevia {

class pen;

// The log rows a page shows: row n holds day index D - back - n, where D is
// the number of training days; rows are `step` apart from `top` down.
struct log_rows {
  int back;
  double top;
  int count;
  static constexpr double step = 30;
};

class record_page : public controller {
 public:
  void created() override;
  void timer_ran_out(int timer) override;

 protected:
  record_page(app& owner, log_rows rows) : controller(owner), rows_(rows) {}

  // The title, then the body font for the rest of the page.
  void draw_heading(pen& p) const;
  void draw_log(pen& p) const;
  void draw_buttons(pen& p) const;
  // The whole of pages 2 to 4, which differ only in their rows and in
  // whether a next page follows.
  void draw_older_page(bool has_next) const;

  void main_menu();
  void share();

  input_lock lock_;

 private:
  // A row's two cells as last read; an empty text leaves the cell empty.
  struct shown_row {
    std::string date, done;
  };

  const log_rows rows_;
  // The rows as read for (store generation, day count): read again only
  // when either changes, so a frame costs the store's check of the file.
  mutable std::vector<shown_row> shown_;
  mutable std::optional<std::pair<unsigned long long, double>> shown_for_;
};

// A page's press zones with what each does, tested in order.
template <typename Page>
struct page_zone {
  press_zone zone;
  void (Page::*act)();
};

template <typename Page, std::size_t N>
void act_on_zones(Page& page, const std::array<page_zone<Page>, N>& zones, double x, double y) {
  for (const page_zone<Page>& z : zones)
    if (z.zone.contains(x, y)) (page.*z.act)();
}

// The bands every page has.
inline constexpr press_zone kMainMenuBand{between(800, 900), any()};
inline constexpr press_zone kShareBand{between(700, 800), any()};
// Next and previous on pages 2 and 3; x = 370 is neither.
inline constexpr press_zone kNextBand{between(645, 699), above(370)};
inline constexpr press_zone kPreviousBand{between(645, 699), below(370)};

}  // namespace corevia
