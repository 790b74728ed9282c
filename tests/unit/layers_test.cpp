// The layers of docs/architecture.md hold for every C++ file in src/ and
// runtimes/: each include, quoted or angled, runs down (or within a
// folder), nothing includes in a cycle, no file grows past 400 lines, and a
// backend library's headers are seen only where the table lets them be.
// The table is the one statement of the rule: the build does not restate it.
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

struct row {
  std::set<std::string> may_include;  // folders and files
  std::set<std::string> may_see;      // backend libraries
  bool standard_only = false;         // no system header but the standard library's
};
using table_t = std::map<std::string, row>;

std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

std::set<std::string> quoted_names(const std::string& cell) {
  std::set<std::string> names;
  const std::regex name("`([^`]+)`");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

// The doc's table: the rows right under its header, up to the first line
// that is not a row.
table_t layer_table() {
  table_t table;
  std::istringstream doc(text_of(kRoot / "docs" / "architecture.md"));
  bool in_table = false;
  for (std::string line; std::getline(doc, line);) {
    if (line.starts_with("| folder | may include |")) {
      in_table = true;
      std::getline(doc, line);  // |---|
      continue;
    }
    if (!in_table) continue;
    if (!line.starts_with("|")) break;
    const std::vector<std::string> cells = cells_of(line);
    const std::set<std::string> folder = quoted_names(cells.at(0));
    if (folder.size() != 1) {
      ADD_FAILURE() << "a row of the table names no folder: " << line;
      continue;
    }
    row& r = table[*folder.begin()];
    r.may_include = quoted_names(cells.size() > 1 ? cells[1] : "");
    r.may_see = quoted_names(cells.size() > 2 ? cells[2] : "");
    r.standard_only = cells.size() > 2 && cells[2].find("the standard library only") != std::string::npos;
  }
  return table;
}

// The table's row for a path: its own (an entry point), else the folder
// it lies in directly.
std::string folder_of(const std::string& path, const table_t& table) {
  if (table.contains(path)) return path;
  std::string best;
  for (const auto& [folder, allowed] : table)
    if ((path.starts_with(folder + "/")) && folder.size() > best.size() &&
        path.find('/', folder.size() + 1) == std::string::npos)
      best = folder;
  return best;
}

// A backend library a system header belongs to ("SDL2", "X11", ...): its
// first folder, or for a bare header the library it names.
std::string library_of(const std::string& header) {
  if (const std::size_t slash = header.find('/'); slash != std::string::npos) return header.substr(0, slash);
  if (header.starts_with("SDL")) return "SDL2";
  if (header.starts_with("X")) return "X11";
  if (header.starts_with("emscripten")) return "emscripten";
  if (header.starts_with("glib") || header.starts_with("gio")) return "glib";
  return header;
}

bool is_cpp(const std::filesystem::path& p) {
  static const std::set<std::string> kExtensions = {".h",  ".hh", ".hpp", ".hxx", ".h++", ".inl", ".ipp", ".tpp",
                                                    ".cpp", ".cc", ".cxx", ".c++", ".C",  ".c",   ".ixx", ".cppm"};
  return kExtensions.contains(p.extension().string());
}

struct source {
  std::string path;                   // "src/shell/app.cpp", "runtimes/web/web_files.cpp"
  std::vector<std::string> includes;  // "src/shell/app.h"
  std::vector<std::string> system;    // <...> headers not of the project
  std::size_t lines = 0;
};

std::vector<source> sources() {
  // The project's own top folders, as an include names them.
  std::set<std::string> own = {"runtimes"};
  for (const auto& e : std::filesystem::directory_iterator(kRoot / "src"))
    if (e.is_directory()) own.insert(e.path().filename().string());
  const auto project_path = [](const std::string& inc) {
    return inc.starts_with("runtimes/") ? inc : "src/" + inc;
  };

  std::vector<source> out;
  const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re"), angled(R"re(^\s*#\s*include\s*<([^>]+)>)re");
  for (const char* top : {"src", "runtimes"})
    for (const auto& e : std::filesystem::recursive_directory_iterator(kRoot / top)) {
      if (!e.is_regular_file() || !is_cpp(e.path())) continue;
      source s;
      s.path = std::filesystem::relative(e.path(), kRoot).generic_string();
      const std::filesystem::path dir = std::filesystem::path(s.path).parent_path();
      std::istringstream in(text_of(e.path()));
      for (std::string line; std::getline(in, line);) {
        ++s.lines;
        std::smatch m;
        if (std::regex_search(line, m, quoted)) {
          const std::string inc = m[1];
          // "../x.h" and "./x.h" are named from the including file's folder.
          s.includes.push_back(inc.starts_with("./") || inc.starts_with("../")
                                   ? (dir / inc).lexically_normal().generic_string()
                                   : project_path(inc));
        } else if (std::regex_search(line, m, angled)) {
          const std::string inc = m[1];
          const std::size_t slash = inc.find('/');
          if (slash != std::string::npos && own.contains(inc.substr(0, slash)))
            s.includes.push_back(project_path(inc));
          else
            s.system.push_back(inc);
        }
      }
      out.push_back(std::move(s));
    }
  return out;
}

TEST(Layers, EveryIncludeRunsDownTheTable) {
  const table_t table = layer_table();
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
      const row& r = table.at(from);
      EXPECT_TRUE(r.may_include.contains(to) || r.may_include.contains(inc))
          << s.path << " (" << from << ") may not include " << inc << " (" << to << ")";
    }
  }
  EXPECT_GT(checked, 200u);
}

TEST(Layers, OnlyTheirBackendsSeeTheirLibraries) {
  const table_t table = layer_table();
  std::set<std::string> libraries;
  for (const auto& [folder, r] : table) libraries.insert(r.may_see.begin(), r.may_see.end());
  ASSERT_TRUE(libraries.contains("SDL2")) << "the table's last column was not found";
  for (const source& s : sources()) {
    const row& r = table.at(folder_of(s.path, table));
    for (const std::string& h : s.system) {
      const std::string library = library_of(h);
      EXPECT_FALSE(libraries.contains(library) && !r.may_see.contains(library)) << s.path << " includes <" << h << ">";
      // The standard library's headers have plain names: <vector>, <cstdint>.
      EXPECT_FALSE(r.standard_only && h.find_first_of("/.") != std::string::npos) << s.path << " includes <" << h << ">";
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
