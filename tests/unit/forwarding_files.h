// The real file system behind a wrapper: a test overrides the calls it
// watches or disturbs and the rest go through as they are.
#pragma once

#include "core/file_system.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia::testing {

// Each override passes its arguments to real_ and returns the result as it is, so a subclass
// changes just the calls it overrides. Calls that real_ makes on itself do not come back through
// this class: overriding write does not by itself affect write_all.
class forwarding_files : public file_system {
 public:
  file_read read(const std::filesystem::path& p) override { return real_.read(p); }
  file_open open_reader(const std::filesystem::path& p) override { return real_.open_reader(p); }
  file_stat identify(const std::filesystem::path& p) override { return real_.identify(p); }
  std::filesystem::path resolve(const std::filesystem::path& p) override { return real_.resolve(p); }
  // The handle is real_'s own. A subclass that returns a made-up one must also override the calls
  // that take a handle, such as write, sync and close, or real_ is given a number it never opened.
  int open_new(const std::filesystem::path& p) override { return real_.open_new(p); }
  bool write(int h, std::string_view b) override { return real_.write(h, b); }
  bool write_all(int h, std::span<const std::string_view> p) override { return real_.write_all(h, p); }
  void start_sync(int h) override { real_.start_sync(h); }
  // The caller owns the reader, and reads through it do not pass this class's read; a test that
  // disturbs them has to wrap the reader.
  std::unique_ptr<file_reader> reader_of(int h) override { return real_.reader_of(h); }
  int open_spare(const std::filesystem::path& p) override { return real_.open_spare(p); }
  bool resize(int h, std::size_t n) override { return real_.resize(h, n); }
  swap exchange(const std::filesystem::path& a, const std::filesystem::path& b) override { return real_.exchange(a, b); }
  bool sync(int h) override { return real_.sync(h); }
  bool close(int h) override { return real_.close(h); }
  bool rename(const std::filesystem::path& f, const std::filesystem::path& t) override { return real_.rename(f, t); }
  bool sync_folder(const std::filesystem::path& f) override { return real_.sync_folder(f); }
  bool remove(const std::filesystem::path& p) override { return real_.remove(p); }
  bool make_folder(const std::filesystem::path& f) override { return real_.make_folder(f); }
  bool overwrite(const std::filesystem::path& p, std::string_view b) override { return real_.overwrite(p, b); }
  std::vector<std::string> list(const std::filesystem::path& f) override { return real_.list(f); }
  long process_id() override { return real_.process_id(); }
  bool process_alive(long pid) override { return real_.process_alive(pid); }

 protected:
  // Protected so that an override can still do the real work before or after its own.
  posix_file_system real_;
};

}  // namespace corevia::testing
