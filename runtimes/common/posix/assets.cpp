#include "runtimes/common/posix/assets.h"

#include <iostream>

#include "runtimes/common/posix/posix_file_system.h"

namespace corevia {

deployment load_deployment(const std::filesystem::path& file) {
  posix_file_system files;
  const file_read text = files.read(file);
  if (text.state == file_state::unreadable)
    std::cerr << "corevia: " << file.string() << " cannot be read; the deployment values are empty\n";
  std::vector<std::string> refused;
  deployment d = parse_deployment(text.state == file_state::found ? text.bytes : std::string(), &refused);
  for (const std::string& name : refused)
    std::cerr << "corevia: " << file.string() << ": " << name
              << " holds a control character; it is left empty\n";
  return d;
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
