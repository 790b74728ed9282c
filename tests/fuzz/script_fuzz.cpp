// Arbitrary scripts for the headless driver: it must never crash or hang,
// exit 0 or 2, and print only well-formed lines.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "app/corevia_app.h"
#include "core/date_time.h"
#include "runtimes/headless/play.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "script_fuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

// Scripts that only ask for many frames test the app, not the parser.
bool too_long(const std::string& script) {
  std::istringstream in(script);
  long long frames = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string verb, count;
    words >> verb >> count;
    if (verb != "frames") continue;
    char* end = nullptr;
    const double n = std::strtod(count.c_str(), &end);
    // NaN fails both comparisons and text that is no number parses as 0, so neither adds anything;
    // the upper bound keeps the cast within range.
    if (n > 0 && n < 1e9) frames += static_cast<long long>(n);
    if (frames > 2000) return true;
  }
  return false;
}

// Made once per process and then reused by every input; the process id in the name keeps fuzzers
// running in parallel out of each other's save file.
const std::filesystem::path& data_folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code ec;
    // With the error code, a failed lookup of /dev/shm selects the temporary folder instead of
    // throwing.
    const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    auto p = base / ("corevia-script-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  if (too_long(script)) return 0;
  std::error_code ec;
  // The folder outlives each call, so a save left by the previous input would otherwise change how
  // this one runs.
  std::filesystem::remove(data_folder() / "savedata.ini", ec);

  corevia::play_options options;
  options.make_app = corevia::make_corevia;
  options.data = data_folder();
  // A fixed clock and seed leave the script as the input that varies, so a failing one can be
  // replayed.
  options.now = corevia::to_date_time({2026, 3, 5, 18, 30, 0});
  options.seed = 1;
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = corevia::play(options, in, out, err);
  if (status != 0 && status != 2) fail("exit status", std::to_string(status));

  // Event lines, inspection lines, or the save file between its markers.
  static const std::regex line(
      R"(-?[0-9]+ (scene [a-z]+|click|prompt .*|open-url [^\x01-\x1f\x7f]*|keep-awake|restart|notify .*|feed \{.*\}|ad (init|banner|load|show).*|cue [a-z-]+)|)"
      R"(text font_[a-z]+ (center|left) #[0-9A-F]{6} \S+ \S+ ".*"|image \S+ -?[0-9]+ \S+ \S+|)"
      R"(screens [a-z]+:( [a-z_0-9]+)*|--- savedata\.ini( \((none|unreadable)\))?|)"
      R"((title|bannerId) ".*"|nextworkout [0-9-]+ [0-9:]+|)"
      R"((firsttime|progress|total|daysfollowed|set1|set2|set3|level|beginningset|display|set|dailytotal) \S+)");
  std::istringstream printed(out.str());
  bool in_save = false;
  for (std::string l; std::getline(printed, l);) {
    // Save file content is free text and goes unchecked up to the closing "---", which is consumed
    // here too and never meets the pattern.
    if (in_save) {
      in_save = l != "---";
      continue;
    }
    if (!std::regex_match(l, line)) fail("a line out of form", l);
    // Only the bare marker opens a save block; with "(none)" or "(unreadable)" after it, the next
    // line is checked as usual.
    in_save = l == "--- savedata.ini";
  }
  return 0;
}
