/*
 * Carries out the file steps directly on POSIX calls and reports failure through return values.
 * For a replacement to survive a crash the order matters: write and sync the new file, rename it
 * over the old one, then sync the folder.
 */
#include "platform/posix/posix_file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace corevia {

namespace {

// Retries a system call interrupted by a signal.
template <typename F>
auto retry(F call) {
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace

std::optional<std::string> posix_file_system::read(const std::filesystem::path& path) {
  const int fd = retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return std::nullopt;
  std::string bytes;
  struct stat st {};
  // The size is only a hint to avoid regrowth; the loop reads to the end, so a file that reports 0
  // or grows is still read.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = retry([&] { return ::read(fd, buffer, sizeof buffer); });
    if (n < 0) {
      ::close(fd);
      // Bytes already read are dropped, so a caller never takes part of a file for the whole. A
      // folder opens but fails here.
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::optional<file_identity> posix_file_system::identify(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // Times are joined into nanoseconds: 2 s and 5 ns give 2000000005.
  return file_identity{static_cast<unsigned long long>(st.st_dev),
                       static_cast<unsigned long long>(st.st_ino),
                       static_cast<unsigned long long>(st.st_size),
                       static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                       static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

int posix_file_system::open_new(const std::filesystem::path& path) {
  // A file already at the path is emptied and reused; a new one is open to its owner only.
  return retry([&] {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  });
}

bool posix_file_system::write(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = retry([&] { return ::write(handle, bytes.data(), bytes.size()); });
    // A call may take only part: of 10 bytes with 4 written, the other 6 go round again. Zero
    // counts as failure, or the loop might never end.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool posix_file_system::sync(int handle) { return retry([&] { return ::fsync(handle); }) == 0; }

// Not retried on EINTR: Linux has freed the descriptor by then, and a second close could hit one
// opened since.
bool posix_file_system::close(int handle) { return ::close(handle) == 0; }

bool posix_file_system::rename(const std::filesystem::path& from,
                               const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Syncing a file does not make its name durable; the folder entry needs its own fsync.
bool posix_file_system::sync_folder(const std::filesystem::path& folder) {
  const int fd = retry([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return false;
  const bool ok = retry([&] { return ::fsync(fd); }) == 0;
  ::close(fd);
  return ok;
}

bool posix_file_system::remove(const std::filesystem::path& path) {
  // A file that is already gone counts as removed.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool posix_file_system::make_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  // The returned bool is false for a folder that already exists, so the error code and the check
  // below decide.
  std::filesystem::create_directories(folder, ec);
  return !ec && std::filesystem::is_directory(folder, ec);
}

}  // namespace corevia
