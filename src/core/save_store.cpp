#include "core/save_store.h"

#include "core/number_text.h"

namespace corevia {

save_store::save_store(file_system& files, std::filesystem::path folder)
    : files_(files),
      folder_(std::move(folder)),
      file_(folder_ / kFileName),
      temp_(folder_ / kTempName) {
  // A temporary file left by a crash mid-write is never the save.
  files_.remove(temp_);
}

save_store::access save_store::open() {
  refresh();
  return access(*this);
}

void save_store::refresh() {
  const std::optional<file_identity> now = files_.identify(file_);
  if (loaded_ && now == identity_) return;
  // Read even when the stat failed: that is not proof there is no file.
  std::optional<std::string> bytes = files_.read(file_);
  if (!bytes && now) {
    // There but unreadable (an I/O error, no file handles left): nothing
    // is known, so commit() must not replace the file. Retried next access.
    loaded_ = false;
    return;
  }
  doc_ = bytes ? ini_document::parse(*bytes) : ini_document{};
  identity_ = now;
  loaded_ = true;
  ++generation_;
}

bool save_store::commit() {
  if (!loaded_) return false;  // the file could not be read: keep it
  const std::string bytes = doc_.serialize();
  int handle = files_.open_new(temp_);
  if (handle < 0 && files_.make_folder(folder_)) handle = files_.open_new(temp_);
  if (handle < 0) return false;
  const bool written = files_.write(handle, bytes) && files_.sync(handle);
  const bool closed = files_.close(handle);
  if (!written || !closed || !files_.rename(temp_, file_)) {
    files_.remove(temp_);
    return false;
  }
  const bool durable = files_.sync_folder(folder_);
  identity_ = files_.identify(file_);
  return durable;
}

void save_store::remove() {
  files_.remove(file_);
  files_.remove(temp_);
  // Without this a power cut soon after a reset could bring the old file back.
  files_.sync_folder(folder_);
  doc_ = ini_document{};
  identity_ = files_.identify(file_);
  loaded_ = true;
  ++generation_;
}

double save_store::access::read_real(std::string_view section, std::string_view key,
                                     double fallback) const {
  const auto raw = store_->doc_.raw(section, key);
  if (!raw) return fallback;
  return parse_real(*raw).value_or(fallback);
}

std::string save_store::access::read_string(std::string_view section, std::string_view key,
                                            std::string_view fallback) const {
  auto value = store_->doc_.get(section, key);
  return value ? std::move(*value) : std::string(fallback);
}

void save_store::access::write_real(std::string_view section, std::string_view key, double value) {
  store_->doc_.set(section, key, real_text(value));
  ++store_->generation_;
  dirty_ = true;
}

void save_store::access::write_string(std::string_view section, std::string_view key,
                                      std::string_view value) {
  store_->doc_.set(section, key, value);
  ++store_->generation_;
  dirty_ = true;
}

void save_store::access::close() {
  if (!dirty_) return;
  dirty_ = false;
  store_->last_write_ok_ = store_->commit();
}

}  // namespace corevia
