// The layers of docs/architecture.md hold for every file in src/ and
// runtimes/: each
// #include runs down (or within a folder), nothing includes in a cycle, no
// file grows past 400 lines, and only backends see SDL or emscripten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace corevia {
namespace {

const std::filesystem::path kRoot = COREVIA_SOURCE_DIR;

std::string text_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// folder -> folders it may include, from the doc's table.
std::map<std::string, std::set<std::string>> layer_table() {
  std::map<std::string, std::set<std::string>> table;
  const std::regex row(R"(^\| `((?:src|runtimes)[a-z_/.]*)` \|(.*)\|\s*$)");
  const std::regex folder("`((?:src|runtimes)[a-z_/]*)`");
  std::istringstream doc(text_of(kRoot / "docs" / "architecture.md"));
  for (std::string line; std::getline(doc, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    std::set<std::string>& allowed = table[m[1]];
    const std::string rest = m[2];
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), folder); it != std::sregex_iterator(); ++it)
      allowed.insert((*it)[1]);
  }
  return table;
}

// The table's row for a path: its own (an entry point), else the folder
// it lies in directly.
std::string folder_of(const std::string& path, const std::map<std::string, std::set<std::string>>& table) {
  if (table.contains(path)) return path;
  std::string best;
  for (const auto& [folder, allowed] : table)
    if ((path.starts_with(folder + "/")) && folder.size() > best.size() &&
        path.find('/', folder.size() + 1) == std::string::npos)
      best = folder;
  return best;
}

struct source {
  std::string path;                   // "src/shell/app.cpp", "runtimes/web/web_files.cpp"
  std::vector<std::string> includes;  // "src/shell/app.h"
  std::vector<std::string> system;    // <...> headers
  std::size_t lines = 0;
};

std::vector<source> sources() {
  std::vector<source> out;
  const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re"), angled(R"re(^\s*#\s*include\s*<([^>]+)>)re");
  for (const char* top : {"src", "runtimes"})
  for (const auto& e : std::filesystem::recursive_directory_iterator(kRoot / top)) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    source s;
    s.path = std::filesystem::relative(e.path(), kRoot).generic_string();
    std::istringstream in(text_of(e.path()));
    for (std::string line; std::getline(in, line);) {
      ++s.lines;
      std::smatch m;
      if (std::regex_search(line, m, quoted))
        s.includes.push_back(m[1].str().starts_with("runtimes/") ? m[1].str() : "src/" + m[1].str());
      else if (std::regex_search(line, m, angled)) s.system.push_back(m[1]);
    }
    out.push_back(std::move(s));
  }
  return out;
}

TEST(Layers, EveryIncludeRunsDownTheTable) {
  const auto table = layer_table();
  ASSERT_GE(table.size(), 10u) << "the table in docs/architecture.md was not found";
  std::size_t checked = 0;
  for (const source& s : sources()) {
    const std::string from = folder_of(s.path, table);
    ASSERT_FALSE(from.empty()) << s.path << " lies in no folder of the table";
    for (const std::string& inc : s.includes) {
      const std::string to = folder_of(inc, table);
      ++checked;
      EXPECT_FALSE(to.empty()) << s.path << " includes " << inc << ", in no folder of the table";
      if (to.empty() || to == from) continue;
      EXPECT_TRUE(table.at(from).contains(to)) << s.path << " (" << from << ") may not include " << inc << " (" << to << ")";
    }
  }
  EXPECT_GT(checked, 200u);
}

TEST(Layers, OnlyBackendsSeeTheirLibraries) {
  const auto table = layer_table();
  for (const source& s : sources()) {
    const std::string from = folder_of(s.path, table);
    // corevia-remind is the desktop's notification backend (libnotify).
    const bool backend = from.starts_with("runtimes/desktop") || from.starts_with("runtimes/web");
    for (const std::string& h : s.system) {
      const bool library = h.starts_with("SDL") || h.starts_with("emscripten") || h.starts_with("libnotify");
      EXPECT_FALSE(library && !backend) << s.path << " includes <" << h << ">";
    }
  }
}

TEST(Layers, NoIncludeCyclesAndNoFileOver400Lines) {
  std::map<std::string, std::vector<std::string>> graph;
  for (const source& s : sources()) {
    graph[s.path] = s.includes;
    EXPECT_LE(s.lines, 400u) << s.path;
  }
  enum class mark { none, open, done };
  std::map<std::string, mark> marks;
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& f) {
    mark& m = marks[f];
    if (m == mark::done) return;
    if (m == mark::open) {
      std::string cycle;
      for (const std::string& p : path) cycle += p + " -> ";
      ADD_FAILURE() << "include cycle: " << cycle << f;
      return;
    }
    m = mark::open;
    path.push_back(f);
    for (const std::string& next : graph[f]) visit(next);
    path.pop_back();
    marks[f] = mark::done;
  };
  for (const auto& [file, includes] : graph) visit(file);
}

}  // namespace
}  // namespace corevia
