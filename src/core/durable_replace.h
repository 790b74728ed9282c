// Replacing a file so that a crash at any moment leaves either the old file
// or the new one: the bytes go to a temporary file of this process in the
// same folder, are flushed and fsynced, the temporary is renamed over the
// file and the folder is fsynced. Every file the app writes goes this way.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "core/file_system.h"

namespace corevia {

// Writes `pieces`, in order, as the whole new content of `file`. A symlink
// is followed: its target is replaced, in the target's folder, and the
// link stays. A missing folder is made. On failure the old file is left as
// it was and no temporary file stays behind.
bool durable_replace(file_system& files, const std::filesystem::path& file,
                     std::span<const std::string_view> pieces);
// The same with parts copied from open files; it fails when a source was
// written in place meanwhile (what is copied would not be what was read).
// `written`, when given, gets the new file's identity as it was made, so a
// caller can tell it from a file another writer put in its place since.
bool durable_replace(file_system& files, const std::filesystem::path& file,
                     std::span<const write_part> parts, file_identity* written = nullptr);
bool durable_replace(file_system& files, const std::filesystem::path& file, std::string_view bytes);

// Replaces `file` atomically (a temporary renamed over it) but flushes
// nothing: for what may be lost in a power cut because it is made again.
bool quick_replace(file_system& files, const std::filesystem::path& file, std::string_view bytes);

// Whether a folder entry is a temporary file of `file_name`, whichever
// process wrote it; and the process number in its name (0: none).
bool is_temp_of(std::string_view entry, std::string_view file_name, long* owner = nullptr);

// Removes the temporary files of `file` (in its folder and its target's)
// that no live process owns: a crash mid-write leaves one behind, and it
// is never the file itself.
void remove_stale_temps(file_system& files, const std::filesystem::path& file);

}  // namespace corevia
