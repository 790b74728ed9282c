// The four record pages of scene `record`: page 1 with the totals, the next
// training day and the five latest training days, pages 2 to 4 with ten
// older days each. One class; the table of the four pages, with their
// rows, zones and neighbours, is in record_page.cpp.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/controller.h"
#include "shell/input_lock.h"
#include "shell/screen_context.h"

namespace corevia {

class record_page final : public controller {
 public:
  // Page 1 to 4.
  record_page(scene_host& host, const screen_context& context, int page = 1);
  // record_control, record_control2, record_control3 or record_control4.
  std::string_view kind() const override;

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;
  void actions(action_list& out) const override;
  // Where another program may change the file, the page left alone looks
  // at it again once a second.
  std::optional<long long> frames_until_change() const override;
  static constexpr int kLookFrames = 30;

  struct page_row;  // a row of the table

 private:
  void main_menu();
  void share();
  void next_page();
  void previous_page();
  void turn_to(int page);
  void draw_log();
  static const page_row& row_of(int page);

  const page_row& page_;
  int number_;
  global_state& state_;
  save_store& store_;
  pen& pen_;
  input_lock lock_;

  // A row's two cells as last read; an empty text leaves the cell empty.
  struct shown_row {
    std::string date, done;
  };
  // The rows as read for (store generation, day count): read again only
  // when either changes, so a frame costs the store's check of the file.
  std::vector<shown_row> shown_;
  std::optional<std::pair<unsigned long long, double>> shown_for_;
};

}  // namespace corevia
