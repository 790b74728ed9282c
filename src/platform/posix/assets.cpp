#include "platform/posix/assets.h"

#include <fstream>
#include <sstream>

namespace corevia {

deployment load_deployment(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return parse_deployment(text.str());
}

std::filesystem::path asset_folder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Beside the program, one folder up, or installed: PREFIX/bin/corevia
    // with PREFIX/share/corevia/assets.
    const std::filesystem::path bin = exe.parent_path();
    for (const auto& candidate : {bin / "assets", bin.parent_path() / "assets",
                                  bin.parent_path() / "share" / "corevia" / "assets"})
      if (std::filesystem::is_regular_file(candidate / "deployment.ini", ec)) return candidate;
  }
  return COREVIA_SOURCE_ASSET_DIR;
}

}  // namespace corevia
