/*
 * Runs all four record pages from one table, whose rows give each page its days, layout and press
 * zones. The constructor picks the row, and pressed, actions and drawn then follow it. Page 1
 * loads the totals into the shared state, and the later pages rely on the day count held there.
 * draw_log keeps the rows it has read and reads them again only when the store's generation or the
 * day count changes.
 */
#include "records/record_page.h"

#include <array>

#include "core/date_time.h"
#include "core/number_text.h"
#include "core/save_keys.h"
#include "services/record_share.h"
#include "shell/press_zone.h"
#include "shell/scene_host.h"

namespace corevia {

struct record_page::page_row {
  std::string_view kind;
  // Row n shows day index D - back - n, D being the number of training
  // days; `count` rows, `kRowStep` apart from `top` down.
  int back;
  double top;
  int count;
  bool first;       // page 1: the totals, and it reads them
  bool has_next;    // a page follows
  bool click_first;  // pages 2 to 4 click before their zones act
  std::array<zone_action<record_page>, 4> zones;
  // Pages 1 and 4 fill three of the four slots; this count keeps loops away from the empty one,
  // whose act is null.
  std::size_t zone_count;
};

namespace {

constexpr double kRowStep = 30;
constexpr press_zone kMainMenuBand{between(800, 900), any(), "Continue"};
constexpr press_zone kShareBand{between(700, 800), any(), "Share"};
// Next and previous on pages 2 and 3; x = 370 is neither. Page 4's
// previous is shorter.
constexpr press_zone kNextBand{between(645, 699), above(370), "Next page"};
constexpr press_zone kPreviousBand{between(645, 699), below(370), "Previous page"};
constexpr press_zone kLastPreviousBand{between(645, 675), below(370), "Previous page"};

}  // namespace

// The table is static, so the reference kept in page_ stays valid for the page's whole life.
const record_page::page_row& record_page::row_of(int page) {
  static constexpr std::array<page_row, 4> kPages{{
      {"record_control", 1, 480, 5, true, true, false,
       {{{kMainMenuBand, &record_page::main_menu},
         {kShareBand, &record_page::share},
         {{between(600, 699), any(), "Next page"}, &record_page::next_page}}},
       3},
      {"record_control2", 6, 360, 10, false, true, true,
       {{{kMainMenuBand, &record_page::main_menu},
         {kShareBand, &record_page::share},
         {kNextBand, &record_page::next_page},
         {kPreviousBand, &record_page::previous_page}}},
       4},
      {"record_control3", 16, 360, 10, false, true, true,
       {{{kMainMenuBand, &record_page::main_menu},
         {kShareBand, &record_page::share},
         {kNextBand, &record_page::next_page},
         {kPreviousBand, &record_page::previous_page}}},
       4},
      {"record_control4", 26, 360, 10, false, false, true,
       {{{kMainMenuBand, &record_page::main_menu},
         {kShareBand, &record_page::share},
         {kLastPreviousBand, &record_page::previous_page}}},
       3},
  }};
  // An unknown page falls back to page 1; the constructor applies the same rule to number_, so the
  // two agree.
  if (page < 1 || page > 4) page = 1;
  return kPages[static_cast<std::size_t>(page - 1)];
}

record_page::record_page(scene_host& host, const screen_context& context, int page)
    : controller(host),
      page_(row_of(page)),
      number_(page < 1 || page > 4 ? 1 : page),
      state_(context.state),
      store_(context.store),
      pen_(context.draw) {}

std::string_view record_page::kind() const { return page_.kind; }

std::optional<long long> record_page::frames_until_change() const {
  // No value when nothing else writes the file, so no timed look is asked for.
  if (!store_.written_elsewhere()) return std::nullopt;
  return kLookFrames;
}

void record_page::created() {
  lock_.close(*this);
  // Only page 1 refreshes the totals; the others use state_.daysfollowed as they find it.
  if (!page_.first) return;
  auto file = store_.open();
  state_.total = file.read_real(save_keys::kSave1, save_keys::kTotal, 0);
  state_.daysfollowed = file.day_count();
  file.close();
}

void record_page::timer_ran_out(int timer) { lock_.timer_ran_out(timer); }

void record_page::pressed(double x, double y) {
  if (page_.click_first) host_.click();
  if (lock_)
    for (std::size_t i = 0; i < page_.zone_count; ++i)
      if (page_.zones[i].zone.contains(x, y)) (this->*page_.zones[i].act)();
  if (!page_.click_first) host_.click();
}

void record_page::main_menu() {
  host_.switch_scene(scene::start);
  // A record_share stays alive after posting, so leaving the records has to end any that remain.
  host_.end_all<record_share>();
}

void record_page::share() { host_.create<record_share>(); }

void record_page::turn_to(int page) {
  host_.create<record_page>(page);
  end();
}

// Page 4 has no next zone and page 1 no previous one, so the number passed on stays within 1 to 4.
void record_page::next_page() { turn_to(number_ + 1); }
void record_page::previous_page() { turn_to(number_ - 1); }

// Uses the same zones as pressed, so the offered buttons and the press areas cannot drift apart.
void record_page::actions(action_list& out) const { out.buttons(page_.zones, page_.zone_count); }

void record_page::draw_log() {
  const double days = state_.daysfollowed;
  auto file = store_.open();  // revalidates the cached file
  // Taken after open, which revalidates the file; read earlier, the generation could belong to the
  // old contents.
  const std::pair<unsigned long long, double> now{store_.generation(), days};
  // shown_for_ starts empty and so differs from any value, which makes the first draw read the
  // rows.
  if (shown_for_ != now) {
    shown_.assign(static_cast<std::size_t>(page_.count), {});
    for (int n = 0; n < page_.count; ++n) {
      // With 40 days, page 1 reads indexes 39 down to 35 and page 4 reads 14 down to 5. With 3
      // days, the fourth row of page 1 would be -1 and stays blank.
      const double index = days - page_.back - n;
      if (index < 0) continue;  // never stored
      const std::string key = whole_text(index);
      shown_row& row = shown_[static_cast<std::size_t>(n)];
      row.date = file.read_string(save_keys::kDate, key, save_keys::kNoDate);
      if (row.date == save_keys::kNoDate) row.date.clear();
      const double done = file.read_real(save_keys::kDailytotal, key, 0);
      // A day with no sit ups leaves its cell blank instead of showing 0.
      if (done > 0) row.done = whole_text(done);
    }
    shown_for_ = now;
  }
  file.close();
  for (int n = 0; n < page_.count; ++n) {
    const shown_row& row = shown_[static_cast<std::size_t>(n)];
    // Page 1 ends at 480 + 30 * 4 = 600, above its "Next" at 630; the others end at 360 + 30 * 9 =
    // 630, above their links at 660.
    const double y = page_.top + kRowStep * n;
    pen_.table_row(n + 1);
    if (!row.date.empty()) pen_.text(230, y, row.date);
    if (!row.done.empty()) pen_.text(510, y, row.done);
  }
  // Rows are numbered from 1 above; 0 follows the last, before other text is drawn.
  pen_.table_row(0);
}

void record_page::drawn() {
  pen& p = pen_;
  draw_screen_title(p, "Record");
  p.font(font_slot::body);
  if (page_.first) {
    p.text(230, 330, "Total Number of Sit Ups Done");
    p.text(510, 330, whole_text(state_.total));
    p.text(230, 360, "Total Number of Training Days");
    p.text(510, 360, whole_text(state_.daysfollowed));
    p.text(230, 390, "Next Training Day");
    p.text(510, 390, date_text(state_.nextworkout));
    draw_log();
    p.text(230, 450, "Last 35 Training Days");
    p.text(510, 630, "Next >>>");
    p.text(510, 450, "Sit Ups Done");
  } else {
    draw_log();
    p.text(230, 330, "Last 35 Training Days");
    p.text(230, 660, "<<< Previous");
    if (page_.has_next) p.text(510, 660, "Next >>>");
    p.text(510, 330, "Sit Ups Done");
  }
  // The two pictures sit at the middle of the share band (700 to 800) and the main menu band (800
  // to 900).
  p.image("fb", 0, 320, 750);
  p.image("continue", 0, 320, 850);
}

}  // namespace corevia
