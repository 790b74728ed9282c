// Runs corevia-play scripts in-process, on a data folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/corevia_app.h"
#include "core/date_time.h"
#include "runtimes/headless/play.h"

namespace corevia::testing {

class temp_folder {
 public:
  temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corevia-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~temp_folder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct play_result {
  int status = 0;
  std::string out, err;

  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) result.push_back(l);
    return result;
  }
  bool has(const std::string& line) const {
    for (const auto& l : lines())
      if (l == line) return true;
    return false;
  }
  std::size_t count(const std::string& line) const {
    std::size_t n = 0;
    for (const auto& l : lines()) n += l == line;
    return n;
  }
  // Lines that end with `suffix` after the frame number ("<frame> click").
  std::vector<std::string> events(const std::string& suffix) const {
    std::vector<std::string> result;
    for (const auto& l : lines()) {
      const auto space = l.find(' ');
      if (space != std::string::npos && l.substr(space + 1) == suffix) result.push_back(l);
    }
    return result;
  }
};

// A player on one data folder: each run() launches the app afresh on it.
class player {
 public:
  explicit player(std::string now = "2026-03-05 18:30:00") : now_(std::move(now)) {}

  play_result run(const std::string& script) {
    play_options options;
    options.make_app = make_corevia;
    options.data = data_.path();
    options.now = parse_timestamp(now_);
    options.seed = 7;
    std::istringstream in(script);
    std::ostringstream out, err;
    play_result r;
    r.status = play(options, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  std::filesystem::path save_path() const { return data_.path() / "savedata.ini"; }
  std::string save_text() const { return read_file(save_path()); }
  void write_save(const std::string& text) const { write_file(save_path(), text); }
  const temp_folder& data() const { return data_; }
  void set_now(std::string now) { now_ = std::move(now); }

 private:
  temp_folder data_;
  std::string now_;
};

// Script fragments for walking through the app.
inline const std::string kPastLock = "frames 15\n";
inline const std::string kToTraining = "frames 15\npress 320 550\nframes 1\n";
// From the main menu to a set screen whose lock is open, at the stored code
// (for a user who took the fitness test).
inline const std::string kToFirstSet = "frames 14\npress 320 550\nframes 1\npress 320 750\nframes 15\n";
// Finishes a set and skips the rest that follows.
inline const std::string kSetAndRest = "press 320 850\nframes 15\npress 320 850\nframes 15\n";
// All three sets: ends on a feedback screen whose lock is open.
inline const std::string kThreeSets = kToFirstSet + kSetAndRest + kSetAndRest + "press 320 850\nframes 15\n";

}  // namespace corevia::testing
