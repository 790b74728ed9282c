/*
 * Builds save files whose text depends only on the day count, so runs with the same count measure
 * the same bytes. The text is made in memory, then written into an emptied folder under the bench
 * root.
 */
#include "fixture.h"

#include <cstdlib>
#include <fstream>

#include "core/date_time.h"

namespace corevia::bench {

std::string save_text(int days) {
  const date_time first = to_date_time({2026, 3, 1, 18, 30, 0});
  std::string dates = "[Date]\n", totals = "[Dailytotal]\n";
  long long total = 0;
  for (int k = 0; k < days; ++k) {
    // Cycles every 10 days between 30 and 93: day 0 gives 30, day 9 gives 30 + 63 = 93, day 10
    // gives 30 again.
    const int done = 30 + (k * 7) % 70;
    total += done;
    const std::string key = std::to_string(k);
    dates += key + "=" + date_text(add_days(first, 2.0 * k)) + "\n";
    totals += key + "=" + std::to_string(done) + "\n";
  }
  std::string text = "[save1]\nFirsttime=0\nProgress=111\nTotal=" + std::to_string(total) +
                     "\nDay=" + std::to_string(days) + "\nNextworkout=46087.77\n";
  if (days > 0) text += dates + totals;
  return text;
}

std::filesystem::path bench_root() {
  if (const char* dir = std::getenv("COREVIA_BENCH_DIR"); dir && *dir) return dir;
  return std::filesystem::temp_directory_path() / "corevia-bench";
}

std::filesystem::path fresh_fixture(const std::string& name, int days) {
  const std::filesystem::path folder = bench_root() / name;
  // Clears whatever an earlier run left beside the save.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "savedata.ini", std::ios::binary) << save_text(days);
  return folder;
}

}  // namespace corevia::bench
