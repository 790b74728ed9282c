// Replacing a file so that a crash at any moment leaves either the old file
// or the new one: the bytes go to a temporary file of this process in the
// same folder, are flushed and fsynced, the temporary is renamed over the
// file (or swapped with it, to be written over next time) and the folder
// is fsynced. Every file the app writes goes this way.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file_system.h"

namespace corevia {

// Writes `pieces`, in order, as the whole new content of `file`. A symlink
// is followed: its target is replaced, in the target's folder, and the
// link stays. A missing folder is made. On failure the old file is left as
// it was and no temporary file stays behind.
bool durable_replace(file_system& files, const std::filesystem::path& file,
                     std::span<const std::string_view> pieces);
// What a caller may get from a replace besides the file.
struct replace_extras {
  // The new file's identity as it was made, so a caller can tell it from a
  // file another writer put in its place since (its change time moves with
  // the rename).
  file_identity* written = nullptr;
  // The bytes written, when they are at most `hold_up_to`.
  std::optional<std::string>* held = nullptr;
  std::size_t hold_up_to = 0;
  // A reader of the new file, where the file system gives one.
  std::unique_ptr<file_reader>* reader = nullptr;
  // Writes over the file that was the one replaced last time, which the
  // swap that put the new file in place left under the temporary name,
  // rather than making a new one; the file replaced now is kept so in
  // turn. Never one that `in_use` names (by device and inode): its readers
  // still read it.
  bool recycle = false;
  std::span<const file_identity> in_use;
  // Run once the bytes are on their way to the disk, before the wait for
  // them: what the caller would do after the replace and that needs none
  // of its result runs while the device writes. Whatever comes of the
  // replace, it runs only if every byte was written.
  std::function<void()> meanwhile;
};

// The same with parts copied from open files; it fails when a source was
// written in place meanwhile (what is copied would not be what was read).
bool durable_replace(file_system& files, const std::filesystem::path& file,
                     std::span<const write_part> parts, const replace_extras& extras = {});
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
// With `keep_spare`, one of them in the folder the file is written in
// becomes this process's own instead, to be written over by the next
// replace that recycles (replace_extras::recycle).
void remove_stale_temps(file_system& files, const std::filesystem::path& file, bool keep_spare = false);

}  // namespace corevia
