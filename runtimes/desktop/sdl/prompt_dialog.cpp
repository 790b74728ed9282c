/*
 * Requests queue in waiting_ and answers in answers_. A key, typed or found under a press, goes to
 * the number entry of the front request; once the entry yields an outcome, the request's id and
 * value move to the answer queue and the next request shows.
 */
#include "runtimes/desktop/sdl/prompt_dialog.h"

#include "runtimes/desktop/sdl/overlay.h"

namespace corevia::sdl {

int prompt_dialog::show(std::string_view text, int default_value) {
  const int id = next_id_++;
  waiting_.push_back({id, std::string(text), number_entry(default_value)});
  return id;
}

std::optional<prompt_answer> prompt_dialog::poll() {
  if (answers_.empty()) return std::nullopt;
  const prompt_answer a = answers_.front();
  answers_.pop_front();
  return a;
}

std::optional<dialog_view> prompt_dialog::view() const {
  if (waiting_.empty()) return std::nullopt;
  const request& r = waiting_.front();
  return dialog_view{r.text, r.entry.entry(), r.entry.selected(), r.entry.ok_enabled()};
}

bool prompt_dialog::press(double x, double y) {
  if (waiting_.empty()) return false;
  const std::optional<dialog_button> b = dialog_layout::hit(x, y);
  if (!b) return false;
  key(b->key, b->digit);
  return true;
}

void prompt_dialog::key(entry_key k, int digit) {
  if (waiting_.empty()) return;
  if (const std::optional<entry_outcome> outcome = waiting_.front().entry.key(k, digit))
    finish(*outcome);
}

// The id is read from the front request, so the answer is queued before the pop; key() has already
// made sure that one is waiting.
void prompt_dialog::finish(const entry_outcome& outcome) {
  answers_.push_back({waiting_.front().id, outcome.confirmed ? 1 : 0, outcome.value});
  waiting_.pop_front();
}

}  // namespace corevia::sdl
