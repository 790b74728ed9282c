/*
 * Default behaviour for file systems that implement only the basic calls: reading in parts is
 * served from one whole read kept in memory, and several pieces go out as separate writes.
 */
#include "core/file_system.h"

#include <algorithm>
#include <cstring>

namespace corevia {

std::size_t memory_reader::read_at(std::size_t offset, std::size_t count, char* out) {
  // Checked first, as the subtraction below would wrap for an offset past the end.
  if (offset >= bytes_.size()) return 0;
  const std::size_t n = std::min(count, bytes_.size() - offset);
  std::memcpy(out, bytes_.data() + offset, n);
  return n;
}

file_open file_system::open_reader(const std::filesystem::path& path) {
  file_read r = read(path);
  if (r.state != file_state::found) return {r.state, nullptr};
  return {file_state::found, std::make_unique<memory_reader>(std::move(r.bytes))};
}

bool file_system::write_all(int handle, std::span<const std::string_view> pieces) {
  for (std::string_view p : pieces)
    if (!p.empty() && !write(handle, p)) return false;
  return true;
}

bool file_system::overwrite(const std::filesystem::path&, std::string_view) { return false; }

}  // namespace corevia
