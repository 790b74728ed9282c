#include "core/kept_index.h"

#include <string>

#include "core/durable_replace.h"

namespace corevia::kept_index {

namespace {

constexpr std::string_view kMark = "corevia section index 1";

std::string identity_line(const file_identity& id) {
  return std::to_string(id.device) + " " + std::to_string(id.inode) + " " + std::to_string(id.size) + " " +
         std::to_string(id.mtime_ns) + " " + std::to_string(id.ctime_ns);
}

}  // namespace

std::filesystem::path index_path(const std::filesystem::path& file) {
  std::filesystem::path p = file;
  p += ".index";
  return p;
}

std::unique_ptr<file_reader> reopen(file_system& files, const std::filesystem::path& file,
                                    const file_identity& written) {
  file_open opened = files.open_reader(file);
  if (opened.state != file_state::found || !opened.reader) return nullptr;
  const auto id = opened.reader->identity();
  if (id && *id != written) return nullptr;
  return std::move(opened.reader);
}

bool adopt(file_system& files, const std::filesystem::path& file, const file_identity& id, ini_document& doc) {
  if (doc.size() < kFromSize) return false;
  const file_read kept = files.read(index_path(file));
  if (kept.state != file_state::found) return false;
  std::string_view text = kept.bytes;
  const std::string head = std::string(kMark) + "\n" + identity_line(id) + "\n";
  if (!text.starts_with(head)) return false;
  text.remove_prefix(head.size());
  return doc.adopt_index(text);
}

void keep(file_system& files, const std::filesystem::path& file, const file_identity& id, const ini_document& doc) {
  if (doc.size() < kFromSize || !doc.indexed()) return;
  const std::string text = std::string(kMark) + "\n" + identity_line(id) + "\n" + doc.index_text();
  quick_replace(files, index_path(file), text);
}

}  // namespace corevia::kept_index
