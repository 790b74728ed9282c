// Where each section of a long save file starts, kept beside it
// (NAME.index) with the identity of the file it was learned from, so a
// launch reads a few windows of the file rather than all of it. A file
// changed by anyone since has another identity, and is read afresh.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "core/file_system.h"
#include "core/ini_document.h"

namespace corevia::kept_index {

// Files shorter than this are read through at launch: that costs less
// than keeping an index.
inline constexpr std::size_t kFromSize = 256 * 1024;

std::filesystem::path index_path(const std::filesystem::path& file);

// Gives `doc` (over the file of identity `id`) the index kept for that
// file, where there is one and it fits.
bool adopt(file_system& files, const std::filesystem::path& file, const file_identity& id, ini_document& doc);

// Keeps the index `doc` has of the file of identity `id`, when the file is
// long enough to need one. It is not flushed, and it is written in place
// where it can be: one lost in a power cut, or read half written, does not
// fit its head, and the file is read through and indexed again.
void keep(file_system& files, const std::filesystem::path& file, const file_identity& id, const ini_document& doc);

}  // namespace corevia::kept_index
