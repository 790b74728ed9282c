#include "core/kept_index.h"

#include <string>

#include "core/durable_replace.h"
#include "core/save_ops.h"

namespace corevia::kept_index {

namespace {

constexpr std::string_view kMark = "corevia section index 2";

// The mark, the identity of the file indexed, and the length and hash of
// the body: the index is written in place, and one read half written, or
// half over an older one, does not fit its head.
std::string head(const file_identity& id, std::string_view body) {
  const std::string_view pieces[] = {body};
  return std::string(kMark) + "\n" + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
         std::to_string(id.size) + " " + std::to_string(id.mtime_ns) + " " + std::to_string(id.ctime_ns) + " " +
         std::to_string(body.size()) + " " + std::to_string(content_hash(pieces)) + "\n";
}

}  // namespace

std::filesystem::path index_path(const std::filesystem::path& file) {
  std::filesystem::path p = file;
  p += ".index";
  return p;
}

bool adopt(file_system& files, const std::filesystem::path& file, const file_identity& id, ini_document& doc) {
  if (doc.size() < kFromSize) return false;
  const file_read kept = files.read(index_path(file));
  if (kept.state != file_state::found) return false;
  const std::string_view text = kept.bytes;
  const std::size_t mark_end = text.find('\n');
  const std::size_t head_end = mark_end == std::string_view::npos ? mark_end : text.find('\n', mark_end + 1);
  if (head_end == std::string_view::npos) return false;
  const std::string_view body = text.substr(head_end + 1);
  if (text.substr(0, head_end + 1) != head(id, body)) return false;
  return doc.adopt_index(body);
}

void keep(file_system& files, const std::filesystem::path& file, const file_identity& id, const ini_document& doc) {
  if (doc.size() < kFromSize || !doc.indexed()) return;
  const std::string body = doc.index_text();
  const std::string text = head(id, body) + body;
  // In place where it can be: a new file renamed over the old one costs a
  // save of a long log about 5% more (the old one freed, the new one's
  // blocks allocated at the rename).
  if (!files.overwrite(index_path(file), text)) quick_replace(files, index_path(file), text);
}

}  // namespace corevia::kept_index
