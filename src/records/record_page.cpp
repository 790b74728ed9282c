#include "records/record_page.h"

#include "core/number_text.h"
#include "core/save_keys.h"
#include "services/record_share.h"
#include "shell/app.h"

namespace corevia {

void record_page::created() {
  lock_.close();
  arm(0, kLockFrames);
}

void record_page::timer_ran_out(int timer) {
  if (timer == 0) lock_.open();
}

void record_page::draw_heading(pen& p) const {
  draw_screen_title(p, "Record");
  p.font(font_slot::body);
}

void record_page::draw_log(pen& p) const {
  const double days = app_.state().daysfollowed;
  auto file = app_.store().open();  // revalidates the cached file
  const std::pair<unsigned long long, double> now{app_.store().generation(), days};
  if (shown_for_ != now) {
    shown_.assign(static_cast<std::size_t>(rows_.count), {});
    for (int n = 0; n < rows_.count; ++n) {
      const double index = days - rows_.back - n;
      if (index < 0) continue;  // never stored
      const std::string key = whole_text(index);
      shown_row& row = shown_[static_cast<std::size_t>(n)];
      row.date = file.read_string(save_keys::kDate, key, save_keys::kNoDate);
      if (row.date == save_keys::kNoDate) row.date.clear();
      const double done = file.read_real(save_keys::kDailytotal, key, 0);
      if (done > 0) row.done = whole_text(done);
    }
    shown_for_ = now;
  }
  file.close();
  for (int n = 0; n < rows_.count; ++n) {
    const shown_row& row = shown_[static_cast<std::size_t>(n)];
    const double y = rows_.top + log_rows::step * n;
    if (!row.date.empty()) p.text(230, y, row.date);
    if (!row.done.empty()) p.text(510, y, row.done);
  }
}

void record_page::draw_buttons(pen& p) const {
  p.image("fb", 0, 320, 750);
  p.image("continue", 0, 320, 850);
}

void record_page::draw_older_page(bool has_next) const {
  pen& p = app_.draw();
  draw_heading(p);
  draw_log(p);
  p.text(230, 330, "Last 35 Training Days");
  p.text(230, 660, "<<< Previous");
  if (has_next) p.text(510, 660, "Next >>>");
  p.text(510, 330, "Sit Ups Done");
  draw_buttons(p);
}

void record_page::main_menu() {
  app_.switch_scene(scene::start);
  app_.end_all(record_share::kKind);
}

void record_page::share() { app_.create<record_share>(); }

}  // namespace corevia
