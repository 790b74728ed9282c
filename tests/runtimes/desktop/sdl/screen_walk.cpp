/*
 * Runs the app's .play scripts through the headless driver in this process and reads the printed
 * output back into texts, images and prompts. walk_all gathers and sorts the scripts, then hands
 * them one by one to run_script, which appends to the one shared walk. Before a run the script
 * gains its draw lines and the app a data folder of its own; afterwards the printed lines are
 * sorted by their leading word. A script that fails leaves a message in failures and adds nothing
 * else, so the walk goes on to the next.
 */
#include "screen_walk.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "app/corevia_app.h"
#include "runtimes/headless/play.h"
#include "tests/runtimes/desktop/text_file.h"

namespace corevia::sdl::testing_walk {

namespace {

using corevia::testing::read_text;

// Shell-like words: spaces separate, double quotes group.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  bool in_quotes = false, any = false;
  for (const char c : text) {
    if (c == '"') {
      in_quotes = !in_quotes;
      // A quote alone starts a word, so "" gives an empty argument instead of vanishing. An
      // unclosed quote takes the rest of the text into one word.
      any = true;
    } else if (!in_quotes && std::isspace(static_cast<unsigned char>(c))) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) out.push_back(word);
  return out;
}

// Decodes the driver's JSON string literal.
std::string json_decode(std::string_view s) {
  std::string out;
  if (s.size() < 2) return out;
  // Drops the first and last characters unseen, so the caller must pass the literal from its
  // opening quote to its closing one.
  s = s.substr(1, s.size() - 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash with nothing after it is kept as it stands.
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        const unsigned code = static_cast<unsigned>(std::stoul(std::string(s.substr(i + 1, 4)), nullptr, 16));
        i += 4;
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          out += static_cast<char>(0xC0 | (code >> 6));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (code >> 12));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
        break;
      }
      default: out += e;
    }
  }
  return out;
}

font_slot slot_of(std::string_view name) {
  // Compares with the names font_slot_name gives, so the two cannot drift apart; an unknown name
  // counts as body.
  for (const font_slot s : {font_slot::title, font_slot::number, font_slot::heading, font_slot::body})
    if (name == font_slot_name(s)) return s;
  return font_slot::body;
}

// Adds a `draw` after every line that runs a frame; shots are dropped.
std::string with_draws(const std::string& script) {
  std::istringstream in(script);
  std::string out, line;
  while (std::getline(in, line)) {
    const std::vector<std::string> w = words(line);
    if (!w.empty() && w[0] == "shot") continue;
    out += line + '\n';
    if (!w.empty() && (w[0] == "frames" || w[0] == "press" || w[0] == "answer")) out += "draw\n";
  }
  return out;
}

void run_script(const std::filesystem::path& script, walk& w) {
  std::vector<std::string> args{"corevia-play"};
  std::filesystem::path args_file = script;
  args_file.replace_extension(".args");
  if (std::filesystem::exists(args_file)) {
    for (std::string& a : words(read_text(args_file))) args.push_back(std::move(a));
  } else {
    // Without an .args file the clock and seed are fixed, so that a run does not depend on the
    // day.
    args.insert(args.end(), {"--now", "2026-03-05 18:30:00", "--seed", "1"});
  }
  // A prepared save file, when the script has one.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("corevia-walk-" + script.stem().string() + "-" + std::to_string(::getpid()));
  // The process id can come round again, so a folder left by an earlier run is cleared before it
  // could pass on its save.
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  std::filesystem::path ini = script;
  ini.replace_extension(".ini");
  if (std::filesystem::exists(ini)) std::filesystem::copy_file(ini, data / "savedata.ini");
  args.insert(args.end(), {"--data", data.string()});

  std::vector<char*> argv;
  // These pointers go into the strings of args, which must not grow or change from here until the
  // arguments are parsed.
  for (std::string& a : args) argv.push_back(a.data());
  std::string path, error;
  std::optional<play_options> options =
      parse_play_arguments(static_cast<int>(argv.size()), argv.data(), path, error);
  if (!options) {
    w.failures.push_back(script.filename().string() + ": " + error);
    return;
  }
  options->make_app = make_corevia;
  std::istringstream in(with_draws(read_text(script)));
  std::ostringstream out, diagnostics;
  const int rc = play(*options, in, out, diagnostics);
  // Removed before the result is looked at, so a failed run cleans up too.
  std::filesystem::remove_all(data);
  if (rc != 0) {
    w.failures.push_back(script.filename().string() + ": " + diagnostics.str());
    return;
  }

  const std::string name = script.filename().string();
  std::istringstream lines(out.str());
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream l(line);
    std::string verb;
    l >> verb;
    if (verb == "text") {
      std::string slot, align, ink;
      double x = 0, y = 0;
      l >> slot >> align >> ink >> x >> y;
      std::string rest;
      std::getline(l, rest);
      // Drops the blank left after y. With no quote, find gives npos, the whole rest goes and the
      // text decodes to empty.
      rest.erase(0, rest.find('"'));
      // Reads two hex digits at an offset past the leading #: "#102030" gives 16, 32, 48 from
      // offsets 1, 3 and 5.
      const auto hex = [&ink](int at) {
        return static_cast<std::uint8_t>(std::stoi(ink.substr(static_cast<std::size_t>(at), 2), nullptr, 16));
      };
      w.texts.push_back({{slot_of(slot), align == "left" ? text_align::left : text_align::center,
                          colour{hex(1), hex(3), hex(5)}, x, y, json_decode(rest)},
                         name});
    } else if (verb == "image") {
      std::string image;
      int frame = 0;
      l >> image >> frame;
      const auto key = std::make_pair(image, frame);
      // Scripts run in sorted order, so the name kept is the first in path order that drew this
      // image and frame.
      if (std::none_of(w.images.begin(), w.images.end(), [&](const auto& e) { return e.first == key; }))
        w.images.emplace_back(key, name);
    } else {
      // "<frame> prompt ID DEFAULT TEXT"
      std::string word;
      // The frame number was taken as the verb, so the second word tells a prompt from other
      // lines, which are skipped.
      l >> word;
      if (word == "prompt") {
        const std::size_t q = line.find('"');
        if (q != std::string::npos) w.prompts.push_back(json_decode(line.substr(q)));
      }
    }
  }
}

}  // namespace

std::filesystem::path gallery_dir() {
  // Two levels up from the e2e folder: /r/tests/e2e leads to /r/tools/gallery.d. A trailing slash
  // would use up one of the levels.
  return std::filesystem::path(COREVIA_E2E_DIR).parent_path().parent_path() / "tools" / "gallery.d";
}

const walk& walk_all() {
  static const walk result = [] {
    walk w;
    for (const std::filesystem::path& dir : {gallery_dir(), std::filesystem::path(COREVIA_E2E_DIR)}) {
      std::error_code ec;
      // The error_code forms end the loop quietly, so a missing folder adds no scripts instead of
      // throwing.
      for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".play") w.scripts.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the results the same from one machine to
    // another.
    std::sort(w.scripts.begin(), w.scripts.end());
    for (const std::filesystem::path& s : w.scripts) run_script(s, w);
    return w;
  }();
  return result;
}

}  // namespace corevia::sdl::testing_walk
