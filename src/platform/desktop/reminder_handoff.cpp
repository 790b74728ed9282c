/*
 * Records a reminder in the shared book, then leaves its wake-up and display to a helper process
 * that is started and not waited for. The book is read afresh on each call.
 */
#include "platform/desktop/reminder_handoff.h"

#include <cstdio>

#include "platform/desktop/reminder_book.h"

namespace corevia::desktop {

reminder_handoff::reminder_handoff(std::filesystem::path folder, std::filesystem::path helper)
    : folder_(std::move(folder)), helper_(std::move(helper)) {}

std::filesystem::path reminder_handoff::default_helper() {
  const std::filesystem::path self = own_executable();
  return self.empty() ? std::filesystem::path{} : self.parent_path() / "corevia-remind";
}

void reminder_handoff::schedule(date_time fire_time, std::string_view title,
                                std::string_view message, std::string_view data) {
  {
    // The inner block releases the lock before the helper starts, so the helper never finds it
    // still held by this call.
    const reminder_lock lock(folder_, reminder_lock_kind::book, kBookPatienceMs);
    reminder_book book(files_, folder_);
    book.load();
    book.add({fire_time, std::string(title), std::string(message), std::string(data)});
  }
  start_helper("--arm");
}

void reminder_handoff::deliver_due() { start_helper(nullptr); }

void reminder_handoff::start_helper(const char* mode) {
  // An empty path means the program's own location was unknown; the reminder stays in the book.
  if (helper_.empty()) return;
  std::vector<std::string> args;
  if (mode) args.emplace_back(mode);
  if (!children_.launch(helper_, args))
    std::fprintf(stderr, "corevia: cannot start %s\n", helper_.c_str());
}

}  // namespace corevia::desktop
