/*
 * Keeps a list of reminder ids, each with the time it was shown, mirrored in a text file with one
 * "id time" line per entry. Lookups test the age themselves, so an expired entry may stay in the
 * list without counting. load merges the file into the list, while add and forget change the list
 * and write all of it back through save. An object with a file should therefore load first, or its
 * first save drops what the file held.
 */
#include "runtimes/desktop/reminders/shown_reminders.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "runtimes/desktop/reminders/data_folder.h"

namespace corevia::desktop {

shown_reminders::shown_reminders(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path shown_reminders::default_file() {
  if (std::filesystem::path xdg = environment_path("XDG_STATE_HOME"); !xdg.empty())
    return xdg / "corevia" / kFileName;
  if (std::filesystem::path home = home_folder(); !home.empty())
    return home / ".local" / "state" / "corevia" / kFileName;
  return {};
}

std::string shown_reminders::id(const reminder& r) {
  // FNV-1a over the texts; with the fire time it tells reminders apart.
  std::uint64_t h = 1469598103934665603ull;
  // The 0xff step closes each text, so title "ab" with message "c" and title "a" with message "bc"
  // feed different bytes to the hash.
  for (const std::string* part : {&r.title, &r.message, &r.data}) {
    for (const unsigned char c : *part) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xff) * 1099511628211ull;
  }
  char text[64];
  // The id must hold no blank, since load splits a line at white space.
  std::snprintf(text, sizeof text, "%.17g-%016" PRIx64, r.fire_time, h);
  return text;
}

void shown_reminders::load(date_time now) {
  if (file_.empty()) return;
  std::ifstream in(file_);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    date_time when = 0;
    if (!(fields >> key >> when)) continue;
    // An entry exactly kRememberDays old is dropped, matching the strict comparison in
    // remembered_until.
    if (when > now || add_days(when, kRememberDays) <= now) continue;  // a clock moved back, or over
    if (std::none_of(shown_.begin(), shown_.end(), [&](const auto& s) { return s.first == key; }))
      shown_.emplace_back(key, when);
  }
}

std::optional<date_time> shown_reminders::remembered_until(const reminder& r, date_time now) const {
  const std::string key = id(r);
  for (const auto& [k, when] : shown_)
    if (k == key && add_days(when, kRememberDays) > now) return add_days(when, kRememberDays);
  return std::nullopt;
}

bool shown_reminders::contains(const reminder& r, date_time now) const {
  return remembered_until(r, now).has_value();
}

void shown_reminders::add(const std::vector<reminder>& shown, date_time now) {
  for (const reminder& r : shown) {
    const std::string key = id(r);
    const auto known = std::find_if(shown_.begin(), shown_.end(), [&](const auto& s) { return s.first == key; });
    if (known == shown_.end()) shown_.emplace_back(key, now);
  }
  save();
}

void shown_reminders::forget(const std::vector<reminder>& gone) {
  const std::size_t before = shown_.size();
  for (const reminder& r : gone) {
    const std::string key = id(r);
    std::erase_if(shown_, [&](const auto& s) { return s.first == key; });
  }
  if (shown_.size() != before) save();
}

void shown_reminders::save() {
  if (file_.empty()) return;
  std::error_code ec;
  if (shown_.empty()) {
    std::filesystem::remove(file_, ec);
    return;
  }
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Written beside the target and renamed over it, so a write that fails halfway leaves the
  // previous file whole.
  const std::filesystem::path temp = file_.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    char when[40];
    for (const auto& [key, at] : shown_) {
      // 17 significant digits bring the same double back when load reads it.
      std::snprintf(when, sizeof when, "%.17g", at);
      out << key << ' ' << when << '\n';
    }
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temp, ec);
      return;  // remembered in memory only
    }
  }
  std::filesystem::rename(temp, file_, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace corevia::desktop
