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
  const auto holds = [&ec](const std::filesystem::path& folder) {
    return std::filesystem::is_regular_file(folder / "deployment.ini", ec);
  };
  if (!ec) {
    // Installed, PREFIX/bin/corevia with PREFIX/share/corevia/assets; or a
    // folder carried whole, the assets beside the program.
    const std::filesystem::path bin = exe.parent_path();
    for (const auto& candidate : {bin.parent_path() / "share" / "corevia" / "assets", bin / "assets"})
      if (holds(candidate)) return candidate;
    // A build tree (CMakeCache.txt at its top) links its source's assets
    // there; nothing of the building machine is kept in the program.
    for (std::filesystem::path up = bin; !up.empty() && up != up.root_path(); up = up.parent_path())
      if (std::filesystem::exists(up / "CMakeCache.txt", ec) && holds(up / "assets")) return up / "assets";
  }
#ifdef COREVIA_SOURCE_ASSET_DIR
  return COREVIA_SOURCE_ASSET_DIR;
#else
  return {};
#endif
}

}  // namespace corevia
