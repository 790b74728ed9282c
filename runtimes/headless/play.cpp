/*
 * Runs a script against a headless session, one line at a time. Each line is split into words, and
 * its first word picks what happens: frames are run, input or answers are passed on, the clock is
 * set, or something is printed. The data folder is made and locked before the session exists, and
 * the app is launched before the first line is read. A malformed line stops the run there, after
 * the lines above it have taken effect. The command line is parsed here too, into the options that
 * play takes.
 */
#include "runtimes/headless/play.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/date_time.h"
#include "runtimes/headless/session.h"
#include "runtimes/common/posix/folder_lock.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/common/posix/system_clock.h"
#include "platform/transcript.h"

namespace corevia {

namespace {

// Names match exactly, in lower case; another spelling gives nullopt, which the caller reports as
// a malformed line.
std::optional<app_key> key_named(std::string_view name) {
  static constexpr std::pair<std::string_view, app_key> kNames[] = {
      {"enter", app_key::enter}, {"space", app_key::space}, {"escape", app_key::escape},
      {"1", app_key::digit_1},   {"2", app_key::digit_2},   {"3", app_key::digit_3},
      {"left", app_key::left},   {"right", app_key::right}, {"tab", app_key::tab},
      {"shift-tab", app_key::back_tab},
  };
  for (const auto& [n, k] : kNames)
    if (n == name) return k;
  return std::nullopt;
}


// A folder made for one run and removed after it; empty when none can be
// made (never the working folder instead).
class scratch_folder {
 public:
  scratch_folder() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (temp / "corevia-play-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so it needs the string's own buffer.
    // On failure path_ stays empty, which play checks for.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  // Takes an error code so that a folder that cannot be removed does not throw out of the
  // destructor.
  ~scratch_folder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// True only when the whole word is a number: 12x stops at the x and fails. strtod also reads forms
// such as 1e3, inf and nan, so a caller that needs a range or a whole number checks for it.
bool parse_number(const std::string& word, double& value) {
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  return !word.empty() && end == word.c_str() + word.size();
}

// A whole number as the prompt's keypad can give one: digits, maybe a sign.
bool parse_whole(const std::string& word, double& value) {
  std::size_t at = 0;
  if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
  // Refuses an empty word or a lone sign. Fifteen digits at most stay below 2^53, so the double
  // holds the number exactly.
  if (at == word.size() || word.size() - at > 15) return false;
  for (std::size_t i = at; i < word.size(); ++i)
    if (word[i] < '0' || word[i] > '9') return false;
  return parse_number(word, value);
}

// How long a second driver on the same data folder waits for the first.
constexpr std::chrono::milliseconds kLockWait{5000};

// Splits a line into words; a word may be a "quoted string".
std::vector<std::string> words_of(const std::string& line) {
  // Carriage returns count as blanks, so a script with CRLF line ends reads the same.
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      // A quote opens a quoted word only where a word starts, and there are no escapes inside it.
      // With no closing quote the word takes the rest of the line; an empty pair of quotes gives
      // an empty word.
      const std::size_t close = line.find('"', i + 1);
      word = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? line.size() : close + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

bool safe_shot_name(const std::string& name) {
  // With no slash among the allowed characters and no leading dot, the name can neither lead out
  // of the shots folder nor be a hidden file.
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  for (const char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

}  // namespace

// Besides 0 and 2, returns 1 when no temporary data folder can be made, and 3 when another process
// still holds the data folder after kLockWait.
int play(const play_options& options, std::istream& script, std::ostream& out,
         std::ostream& diagnostics) {
  // Declared before the lock and the session so that it is destroyed after them: the folder is
  // removed only once nothing here uses it.
  std::optional<scratch_folder> scratch;
  if (options.data.empty()) {
    scratch.emplace();
    if (scratch->path().empty()) {
      diagnostics << "corevia-play: cannot make a temporary data folder (is TMPDIR a writable "
                     "folder?); give one with --data DIR\n";
      return 1;
    }
  }
  const std::filesystem::path data = scratch ? scratch->path() : options.data;
  posix_file_system().make_folder(data);  // 0700, and durably
  folder_lock lock;
  if (lock.take(data, kLockWait) == folder_lock::outcome::busy) {
    diagnostics << "corevia-play: " << data.string()
                << " is in use by another Corevia; try again when it has finished\n";
    return 3;
  }
  // Without a given seed the app's random picks differ from run to run; give one to make a run
  // repeatable.
  const unsigned long long seed = options.seed ? *options.seed : std::random_device{}();

  session_options settings;
  settings.data = data;
  settings.now = options.now ? *options.now : local_now();
  settings.seed = seed;
  settings.sleep = options.sleep;
  headless_session session(options.make_app, out, settings);
  headless_platform& runtime = session.runtime();
  std::unique_ptr<frame_shooter> shooter;

  session.launch();
  const auto run_frame = [&](std::span<const press> presses) { session.frame(presses); };

  std::string line;
  int line_number = 0;
  // Saves what the app holds and returns the exit status, so that a branch can end the run with a
  // single return. Events printed by earlier lines stay.
  const auto malformed = [&](std::string_view why) {
    diagnostics << "corevia-play: line " << line_number << ": " << why << ": " << line << '\n';
    session.app().flush();
    out.flush();
    return 2;
  };

  while (std::getline(script, line)) {
    ++line_number;
    const std::vector<std::string> w = words_of(line);
    if (w.empty() || w[0].starts_with('#')) continue;
    const std::string& verb = w[0];

    if (verb == "frames") {
      double n = 0;
      // Written as a negated range so that nan, which parse_number accepts, fails too. Past this
      // check the cast to long long is exact.
      if (w.size() != 2 || !parse_number(w[1], n) || !(n >= 0 && n <= 1e9) || std::floor(n) != n)
        return malformed("frames takes a whole number from 0 to 1000000000");
      for (long long i = 0; i < static_cast<long long>(n); ++i) run_frame({});
    } else if (verb == "press") {
      // press X Y [X Y]...: presses that begin in one frame.
      if (w.size() < 3 || w.size() % 2 == 0) return malformed("press takes X Y pairs");
      // The verb and its pairs make an odd count of words: press 10 20 30 40 is five, and i takes
      // 1 and 3. The presses are gathered first, so a bad number in a later pair runs no frame.
      std::vector<press> presses;
      for (std::size_t i = 1; i + 1 < w.size(); i += 2) {
        press p;
        if (!parse_number(w[i], p.x) || !parse_number(w[i + 1], p.y))
          return malformed("press takes numbers");
        presses.push_back(p);
      }
      run_frame(presses);
    } else if (verb == "key") {
      // key NAME: one frame with the press the key stands for on the screen
      // in front (as the window's keyboard does); none when it means nothing
      // there. The interstitial and the prompt take it first.
      const std::optional<app_key> k = w.size() == 2 ? key_named(w[1]) : std::nullopt;
      if (!k)
        return malformed("key takes enter, space, escape, 1, 2, 3, left, right, tab or shift-tab");
      session.key(*k);
      run_frame({});
    } else if (verb == "answer") {
      if (w.size() >= 2 && w[1] == "cancel" && w.size() == 2) {
        runtime.answer_prompt(false, 0);
      } else if (w.size() >= 2 && w[1] == "ok" && w.size() <= 3) {
        // The prompt takes whole numbers only: anything else is not confirmed.
        double value = 0;
        // answer ok 12 confirms 12. A bare answer ok, or answer ok 1.5, goes on as a cancel and is
        // not a malformed line.
        const bool number = w.size() == 3 && parse_whole(w[2], value);
        runtime.answer_prompt(number, value);
      } else {
        return malformed("answer takes ok V or cancel");
      }
      // The answer is only queued until now; this frame takes it to the app.
      run_frame({});
    } else if (verb == "clock") {
      // The timestamp holds a space, so the script has to quote it to make it one word.
      const auto t = w.size() == 2 ? parse_timestamp(w[1]) : std::nullopt;
      if (!t) return malformed("clock takes \"YYYY-MM-DD HH:MM:SS\"");
      // Frames still owed belong to the time before the change, so they are passed under the old
      // clock. set_clock then counts from the frame reached.
      session.settle();
      runtime.set_clock(*t);
    } else if (verb == "draw" && w.size() == 1) {
      // This and the other inspections run no frame: they show the state the last lines left.
      out << draw_text(runtime.last_frame());
    } else if (verb == "semantics" && w.size() == 1) {
      out << semantics_text(session.app().semantics());
    } else if (verb == "state" && w.size() == 1) {
      out << session.app().state_text();
    } else if (verb == "save" && w.size() == 1) {
      posix_file_system files;
      // Read back from the data folder, so it shows what has been written and not what the app
      // still holds in memory.
      out << save_text(files.read(session.store().path()));
    } else if (verb == "screens" && w.size() == 1) {
      out << session.app().screens_text();
    } else if (verb == "ad" && w.size() == 2 && w[1] == "ready") {
      runtime.set_ad_ready();
      // Runs no frame itself; without it a sleeping session could go on owing frames and the app
      // would not see the ad become ready.
      session.wake();
    } else if (verb == "shot") {
      if (w.size() != 2 || !safe_shot_name(w[1])) return malformed("shot takes a plain file name");
      // The name is checked before this, so a script is accepted or refused alike with and without
      // a shots folder.
      if (options.shots.empty()) continue;
      // Made at the first shot and kept for later ones; a script that takes none never makes a
      // shooter.
      if (!shooter && options.make_shooter) shooter = options.make_shooter();
      const std::optional<prompt_view> prompt = runtime.pending_prompt();
      // A shot that fails is reported, but the script goes on and the exit status stays the same.
      if (!shooter || !shooter->shoot(runtime.last_frame(), prompt ? &*prompt : nullptr,
                                      options.shots / (w[1] + ".png")))
        diagnostics << "corevia-play: could not write shot " << w[1] << '\n';
    } else {
      return malformed("unknown line");
    }
  }
  // The end of the script is the end of the app.
  session.app().flush();
  out.flush();
  return 0;
}

// Leaves make_app and make_shooter unset for the caller to fill in. script_path has to be empty on
// entry, as a path already in it makes the first plain argument an error.
std::optional<play_options> parse_play_arguments(int argc, char** argv, std::string& script_path,
                                                 std::string& error) {
  play_options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last matches no branch below and ends in the usage
    // message, as does a second script path.
    const bool has_value = i + 1 < argc;
    if (arg == "--data" && has_value) {
      o.data = argv[++i];
    } else if (arg == "--now" && has_value) {
      o.now = parse_timestamp(argv[++i]);
      if (!o.now) {
        error = "--now takes \"YYYY-MM-DD HH:MM:SS\"";
        return std::nullopt;
      }
    } else if (arg == "--seed" && has_value) {
      char* end = nullptr;
      const std::string v = argv[++i];
      o.seed = std::strtoull(v.c_str(), &end, 10);
      // An empty value also leaves end at the terminator, so it needs a test of its own; *end
      // catches trailing text, as in 12x.
      if (v.empty() || *end) {
        error = "--seed takes a whole number";
        return std::nullopt;
      }
    } else if (arg == "--shots" && has_value) {
      o.shots = argv[++i];
    } else if (arg == "--sleep") {
      o.sleep = true;
    } else if (!arg.starts_with("--") && script_path.empty()) {
      script_path = arg;
    } else {
      error = "usage: corevia-play [--data DIR] [--now \"YYYY-MM-DD HH:MM:SS\"] [--seed N] "
              "[--shots DIR] [--sleep] [SCRIPT]";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace corevia
