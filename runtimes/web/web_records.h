// The records imported on the web: the steps of records::import_records
// (the current records kept as a dated copy, then the file replaced), made
// in memory and stored by the flush they send. The page's store answers
// later, so the import ends when it does: stored, or refused, and then the
// steps are undone, so memory holds what the page's store holds and nothing
// has changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/records_transfer.h"
#include "core/save_store.h"
#include "runtimes/web/web_files.h"

namespace corevia::web {

class web_import {
 public:
  enum class state { none, saving, done, undone };

  web_import(web_file_system& files, save_store& store) : files_(files), store_(store) {}

  // Starts replacing the records with `checked`; `stamp` names the copy.
  // Refused at once (nothing changed) when it cannot begin.
  records::outcome begin(const records::checked_import& checked, std::string_view stamp);
  // Where the import stands; ends it once the page's store has answered.
  state poll();

 private:
  web_file_system& files_;
  save_store& store_;
  bool saving_ = false;
  std::optional<std::string> before_;  // the file as it was; none: there was none
  std::string copy_;                   // the dated copy's name, if one was made
};

}  // namespace corevia::web
