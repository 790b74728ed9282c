#include "runtimes/web/web_records.h"

#include <algorithm>
#include <vector>

#include "core/durable_replace.h"

namespace corevia::web {

records::outcome web_import::begin(const records::checked_import& checked, std::string_view stamp) {
  if (!checked.ok) return {false, checked.message};
  if (saving_) return {false, "An import is being saved; nothing was changed."};
  if (!files_.available()) return {false, "This browser keeps no records; nothing was changed."};
  // Writes still waiting belong to the records they were made on.
  if (!store_.retry() || files_.flushing() || files_.unsaved() > 0)
    return {false, "Corevia has records it could not save yet; nothing was changed."};
  const std::filesystem::path file = store_.path(), folder = file.parent_path();
  const file_read current = files_.read(file);
  before_.reset();
  copy_.clear();
  if (current.state == file_state::found) before_ = current.bytes;
  if (before_ && !before_->empty()) {
    const std::vector<std::string> entries = files_.list(folder);
    const std::string name = std::string(records::kBeforeImportPrefix) + std::string(stamp);
    copy_ = name;
    for (int n = 2; std::find(entries.begin(), entries.end(), copy_) != entries.end(); ++n)
      copy_ = name + "-" + std::to_string(n);
    // In memory now; stored with the file by the flush these steps send.
    durable_replace(files_, folder / copy_, *before_);
  }
  durable_replace(files_, file, checked.bytes);
  store_.open();  // reads the new file
  saving_ = true;
  return {true, "Records imported: " + checked.message + "."};
}

web_import::state web_import::poll() {
  if (!saving_) return state::none;
  if (files_.flushing() || files_.reopening()) return state::saving;
  saving_ = false;
  if (files_.unsaved() == 0) return state::done;
  // Refused: memory goes back to what the page's store still holds.
  const std::filesystem::path file = store_.path();
  if (!copy_.empty()) files_.revert((file.parent_path() / copy_).string());
  files_.revert(file.string());
  store_.open();
  return state::undone;
}

}  // namespace corevia::web
