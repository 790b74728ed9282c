/*
 * Reads the deployment file and finds the folder that holds it, falling back to a path fixed at
 * build time.
 */
#include "platform/posix/assets.h"

#include <fstream>
#include <sstream>

namespace corevia {

deployment load_deployment(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened leaves the text empty, and that is what gets parsed.
  text << in.rdbuf();
  return parse_deployment(text.str());
}

std::filesystem::path asset_folder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /opt/x/bin/app this tries /opt/x/bin/assets, then /opt/x/assets.
    for (const auto& candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
      if (std::filesystem::is_regular_file(candidate / "deployment.ini", ec)) return candidate;
  }
  return COREVIA_SOURCE_ASSET_DIR;
}

}  // namespace corevia
