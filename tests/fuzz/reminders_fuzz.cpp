// Arbitrary bytes as reminders.txt: read without a crash, at most the cap
// kept, and what is kept writes back and reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtimes/common/reminder_book.h"

using corevia::reminder_book;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto list = reminder_book::parse(text);
  if (list.size() > reminder_book::kMaxReminders) {
    std::fprintf(stderr, "reminders_fuzz: more than the cap kept\n");
    std::abort();
  }
  if (reminder_book::parse(reminder_book::serialise(list)) != list) {
    std::fprintf(stderr, "reminders_fuzz: a book did not read back as written\n");
    std::abort();
  }
  return 0;
}
