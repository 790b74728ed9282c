#include "runtimes/common/posix/posix_file_system.h"

#include "runtimes/common/posix/system_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <algorithm>
#include <system_error>
#include <vector>

namespace corevia {

namespace {

using posix::open_regular;
using posix::retry;

// Reads leave the access time alone: a file just saved, read once, would
// otherwise get a dirty inode that the next save's fsync has to commit.
// Only the file's owner may ask that (EPERM otherwise).
int open_to_read(const std::filesystem::path& path, struct stat& st) {
#ifdef O_NOATIME
  const int fd = open_regular(path, O_RDONLY | O_NOATIME, st);
  if (fd >= 0 || errno != EPERM) return fd;
#endif
  return open_regular(path, O_RDONLY, st);
}

file_identity identity_of(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<unsigned long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
          static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

}  // namespace

posix_file_system::posix_file_system() {
  // A write past the process's file-size limit must fail like a full disk,
  // not end the process (SIGXFSZ's default).
  static const bool ignored = [] {
    ::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

file_read posix_file_system::read(const std::filesystem::path& path) {
  struct stat st {};
  const int fd = open_to_read(path, st);
  if (fd < 0) return {errno == ENOENT ? file_state::missing : file_state::unreadable, {}};
  file_read result{file_state::found, {}};
  if (st.st_size > 0) result.bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = retry([&] { return ::read(fd, buffer, sizeof buffer); });
    if (n < 0) {
      ::close(fd);
      return {file_state::unreadable, {}};
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return result;
}

namespace {

// Reads at offsets of an open file, which stays the file it was when opened
// even when another one is renamed over its name.
class posix_reader final : public file_reader {
 public:
  posix_reader(int fd, const struct stat& st) : fd_(fd), size_(static_cast<std::size_t>(st.st_size)), id_(identity_of(st)) {}
  ~posix_reader() override { ::close(fd_); }
  posix_reader(const posix_reader&) = delete;
  posix_reader& operator=(const posix_reader&) = delete;
  std::size_t size() const override { return size_; }
  std::size_t read_at(std::size_t offset, std::size_t count, char* out) override {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = retry([&] {
        return ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
      });
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }
  std::optional<file_identity> identity() const override { return id_; }
  bool unchanged() override {
    // A write changes the size or the modification time. The change time
    // moves with a rename too, which leaves the bytes as they were (the
    // reader of a file just written is made before it is renamed).
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
    file_identity now = identity_of(st);
    now.ctime_ns = id_.ctime_ns;
    return now == id_;
  }

 private:
  int fd_;
  std::size_t size_;
  file_identity id_;
};

}  // namespace

file_open posix_file_system::open_reader(const std::filesystem::path& path) {
  struct stat st {};
  const int fd = open_to_read(path, st);
  if (fd < 0) return {errno == ENOENT ? file_state::missing : file_state::unreadable, nullptr};
  return {file_state::found, std::make_unique<posix_reader>(fd, st)};
}

file_stat posix_file_system::identify(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {errno == ENOENT ? file_state::missing : file_state::unreadable, {}};
  return {file_state::found, identity_of(st)};
}

std::filesystem::path posix_file_system::resolve(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) return errno == ENOENT ? at : std::filesystem::path{};
    if (!S_ISLNK(st.st_mode)) return at;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
    if (n <= 0) return {};
    const std::filesystem::path next(std::string(target, static_cast<std::size_t>(n)));
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return {};  // a loop
}

int posix_file_system::open_new(const std::filesystem::path& path) {
  return retry([&] {
    // Readable as well: the file just written is read through reader_of.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  });
}

int posix_file_system::open_spare(const std::filesystem::path& path) {
  struct stat st {};
  const int fd = open_regular(path, O_RDWR | O_NOFOLLOW, st);
  if (fd < 0) return -1;
  // Another name for it (a backup made by linking) would see it change.
  if (st.st_nlink != 1 || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool posix_file_system::resize(int handle, std::size_t size) {
  return retry([&] { return ::ftruncate(handle, static_cast<off_t>(size)); }) == 0;
}

file_system::swap posix_file_system::exchange(const std::filesystem::path& a, const std::filesystem::path& b) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_EXCHANGE)
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return swap::done;
  // No such step on this file system or kernel, or nothing to swap with.
  return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == ENOENT ? swap::cannot : swap::failed;
#else
  (void)a;
  (void)b;
  return swap::cannot;
#endif
}

bool posix_file_system::write_all(int handle, std::span<const std::string_view> pieces) {
  constexpr std::size_t kBatch = 64;  // well under IOV_MAX
  std::size_t next = 0, skip = 0;    // the first piece not all written, and how much of it is
  while (next < pieces.size()) {
    struct iovec io[kBatch];
    int n = 0;
    for (std::size_t i = next; i < pieces.size() && n < static_cast<int>(kBatch); ++i) {
      const std::string_view p = pieces[i].substr(i == next ? skip : 0);
      if (!p.empty()) io[n++] = {const_cast<char*>(p.data()), p.size()};
    }
    if (n == 0) return true;
    const ssize_t put = retry([&] { return ::writev(handle, io, n); });
    if (put <= 0) return false;
    // Past what went down: whole pieces, then part of one.
    auto left = static_cast<std::size_t>(put);
    while (next < pieces.size() && left >= pieces[next].size() - skip) {
      left -= pieces[next].size() - skip;
      skip = 0;
      ++next;
    }
    skip += left;
  }
  return true;
}

void posix_file_system::start_sync(int handle) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // Only starts the writeback: the fsync after it still waits for all of it.
  ::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)handle;
#endif
}

std::unique_ptr<file_reader> posix_file_system::reader_of(int handle) {
  const int fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<posix_reader>(fd, st);
}

bool posix_file_system::write(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = retry([&] { return ::write(handle, bytes.data(), bytes.size()); });
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool posix_file_system::overwrite(const std::filesystem::path& path, std::string_view bytes) {
  // Never through a link, into a FIFO or a device, or into a file that
  // another name shares.
  struct stat st {};
  const int fd = posix::open_regular(path, O_WRONLY | O_CREAT | O_NOFOLLOW, st);
  if (fd < 0) return false;
  if (st.st_nlink > 1) {
    ::close(fd);
    return false;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = retry([&] {
      return ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    });
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const auto size = static_cast<off_t>(bytes.size());
  if (ok && st.st_size != size) ok = retry([&] { return ::ftruncate(fd, size); }) == 0;
  return ::close(fd) == 0 && ok;
}

bool posix_file_system::sync(int handle) { return retry([&] { return ::fsync(handle); }) == 0; }

bool posix_file_system::close(int handle) { return ::close(handle) == 0; }

bool posix_file_system::rename(const std::filesystem::path& from,
                               const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool posix_file_system::sync_folder(const std::filesystem::path& folder) {
  const int fd = retry([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return false;
  const bool ok = retry([&] { return ::fsync(fd); }) == 0;
  ::close(fd);
  return ok;
}

bool posix_file_system::remove(const std::filesystem::path& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool posix_file_system::make_folder(const std::filesystem::path& folder) {
  // Private storage, whatever the umask: other users may not even list
  // the names in it. Each folder made is flushed into its parent, up to
  // the first one that existed, so a power cut cannot lose a new folder
  // with a saved file in it.
  std::error_code ec;
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path at = folder.lexically_normal(); !at.empty(); at = at.parent_path()) {
    if (at.filename().empty() && at.has_parent_path() && at != at.root_path()) continue;  // "a/b/"
    if (std::filesystem::exists(at, ec)) break;
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    if (::mkdir(at->c_str(), 0700) != 0 && errno != EEXIST) return false;
    ::chmod(at->c_str(), 0700);
  }
  for (const std::filesystem::path& made : missing)
    sync_folder(made.has_parent_path() ? made.parent_path() : std::filesystem::path("."));
  return std::filesystem::is_directory(folder, ec);
}

std::vector<std::string> posix_file_system::list(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // Listed without touching the folder's access time either.
  int fd = -1;
  errno = EPERM;
#ifdef O_NOATIME
  fd = retry([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOATIME); });
#endif
  if (fd < 0 && errno == EPERM) fd = retry([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

long posix_file_system::process_id() { return static_cast<long>(::getpid()); }

bool posix_file_system::process_alive(long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  // EPERM: it runs, as another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace corevia
