#include "core/file_system.h"

#include <algorithm>
#include <cstring>

namespace corevia {

std::size_t memory_reader::read_at(std::size_t offset, std::size_t count, char* out) {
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
  // Changed lines and line endings go out together; the kept text's long
  // runs go out as they are.
  constexpr std::size_t kBatch = 64 * 1024;
  std::string batch;
  bool written = true;
  const auto flush = [&] {
    if (written && !batch.empty()) written = write(handle, batch);
    batch.clear();
  };
  for (std::string_view piece : pieces) {
    if (piece.size() >= kBatch) {
      flush();
      if (written) written = write(handle, piece);
    } else {
      if (batch.size() + piece.size() > kBatch) flush();
      batch.append(piece);
    }
  }
  flush();
  return written;
}

bool file_system::copy(int handle, file_reader& source, std::size_t offset, std::size_t count) {
  constexpr std::size_t kBuffer = 256 * 1024;
  std::string buffer(std::min(count, kBuffer), '\0');
  while (count > 0) {
    const std::size_t want = std::min(count, buffer.size());
    if (source.read_at(offset, want, buffer.data()) != want) return false;
    if (!write(handle, std::string_view(buffer.data(), want))) return false;
    offset += want;
    count -= want;
  }
  return true;
}

}  // namespace corevia
