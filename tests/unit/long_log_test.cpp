// A save file with a long log, as the store reads and writes it: launch
// reads a few windows of it through the index kept beside it, a file
// changed by another writer since is read right, and a save copies the
// log rather than reading it in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "core/kept_index.h"
#include "core/save_keys.h"
#include "core/save_ops.h"
#include "core/save_store.h"
#include "forwarding_files.h"
#include "play_session.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia {
namespace {

using corevia::testing::read_file;
using corevia::testing::temp_folder;
using corevia::testing::write_file;
namespace keys = save_keys;

// The real file system, counting the bytes read from files.
class counting_files final : public testing::forwarding_files {
 public:
  std::size_t bytes_read = 0;

  file_read read(const std::filesystem::path& p) override {
    file_read r = real_.read(p);
    bytes_read += r.bytes.size();
    return r;
  }
  file_open open_reader(const std::filesystem::path& p) override {
    file_open o = real_.open_reader(p);
    if (o.reader) o.reader = std::make_unique<counted>(std::move(o.reader), bytes_read);
    return o;
  }
  std::unique_ptr<file_reader> reader_of(int h) override {
    std::unique_ptr<file_reader> r = real_.reader_of(h);
    return r ? std::make_unique<counted>(std::move(r), bytes_read) : nullptr;
  }

 private:
  class counted final : public file_reader {
   public:
    counted(std::unique_ptr<file_reader> r, std::size_t& n) : r_(std::move(r)), n_(n) {}
    std::size_t size() const override { return r_->size(); }
    std::size_t read_at(std::size_t offset, std::size_t count, char* out) override {
      const std::size_t got = r_->read_at(offset, count, out);
      n_ += got;
      return got;
    }
    std::optional<file_identity> identity() const override { return r_->identity(); }
    bool unchanged() override { return r_->unchanged(); }

   private:
    std::unique_ptr<file_reader> r_;
    std::size_t& n_;
  };
};

constexpr int kDays = 30000;  // about 800 kB

std::string long_log(int days, const std::string& before_log = {}) {
  std::string dates = "[Date]\n", totals = "[Dailytotal]\n";
  for (int k = 0; k < days; ++k) {
    dates += std::to_string(k) + "=" + std::to_string(1 + k % 28) + "/3/2026\n";
    totals += std::to_string(k) + "=" + std::to_string(30 + k % 50) + "\n";
  }
  return "[save1]\nFirsttime=0\nProgress=111\nTotal=5000\nDay=" + std::to_string(days) + "\n" + before_log + dates +
         totals;
}

struct launch_reads {
  double total, day, next_day;
  std::string last_date;
};

// What launch and the first record page read.
launch_reads launch(save_store& store) {
  auto f = store.open();
  launch_reads r{f.read_real(keys::kSave1, keys::kTotal, 0), f.read_count(keys::kSave1, keys::kDay, 0), f.day_count(), {}};
  r.last_date = f.read_string(keys::kDate, std::to_string(static_cast<int>(r.day) - 1), "none");
  f.close();
  return r;
}

// An index as the store keeps it, for the file of identity `id`.
std::string index_text(const file_identity& id, std::string_view body) {
  const std::string_view pieces[] = {body};
  return "corevia section index 2\n" + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
         std::to_string(id.size) + " " + std::to_string(id.mtime_ns) + " " + std::to_string(id.ctime_ns) + " " +
         std::to_string(body.size()) + " " + std::to_string(content_hash(pieces)) + "\n" + std::string(body);
}

class LongLog : public ::testing::Test {
 protected:
  temp_folder folder;
  std::filesystem::path file() const { return folder.path() / "savedata.ini"; }
};

TEST_F(LongLog, ALaunchOverAKeptIndexReadsAFewWindowsOfTheFile) {
  write_file(file(), long_log(kDays));
  {
    posix_file_system files;
    save_store first(files, folder.path());
    launch(first);  // learns where the sections are, and keeps it
  }
  ASSERT_TRUE(std::filesystem::exists(kept_index::index_path(file())));
  counting_files files;
  save_store store(files, folder.path());
  const launch_reads r = launch(store);
  EXPECT_EQ(r.total, 5000);
  EXPECT_EQ(r.day, kDays);
  EXPECT_EQ(r.next_day, kDays);
  EXPECT_EQ(r.last_date, std::to_string(1 + (kDays - 1) % 28) + "/3/2026");
  EXPECT_LT(files.bytes_read, 64u * 1024) << "of " << read_file(file()).size();
}

TEST_F(LongLog, AFileChangedByAnotherWriterSinceItsIndexWasKeptIsReadRight) {
  struct change {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    double total, day;
    std::string last_date;
  };
  const change changes[] = {
      {"replaced, its sections elsewhere",
       [](const std::filesystem::path& f) { write_file(f, long_log(kDays - 3, "[Notes]\nmood=fine\n")); }, 5000,
       kDays - 3, std::to_string(1 + (kDays - 4) % 28) + "/3/2026"},
      {"written in place, same size",
       [](const std::filesystem::path& f) {
         const int fd = ::open(f.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::pwrite(fd, "7", 1, std::string("[save1]\nFirsttime=0\nProgress=111\nTotal=").size()), 1);
         ::close(fd);
       },
       7000, kDays, std::to_string(1 + (kDays - 1) % 28) + "/3/2026"},
      {"an index for the file as it is now that does not fit it",
       [](const std::filesystem::path& f) {
         write_file(f, long_log(kDays - 1, "[Date]\n"));
         posix_file_system files;
         const file_stat now = files.identify(f);
         write_file(kept_index::index_path(f), index_text(now.id, "0 8 -2 save1\n60 67 -2 date\n"));
       },
       5000, kDays - 1, std::to_string(1 + (kDays - 2) % 28) + "/3/2026"},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.name);
    write_file(file(), long_log(kDays));
    std::filesystem::remove(kept_index::index_path(file()));
    posix_file_system files;
    save_store store(files, folder.path());
    launch(store);
    c.make(file());
    for (int run = 0; run < 2; ++run) {  // the same store, and a new launch
      save_store again(files, folder.path());
      const launch_reads r = launch(run == 0 ? store : again);
      EXPECT_EQ(r.total, c.total);
      EXPECT_EQ(r.day, c.day);
      EXPECT_EQ(r.last_date, c.last_date);
    }
  }
}

// The index is written in place: what a write cut short, or one over a
// longer old index, leaves is not taken, the file is read right, and the
// index kept again is taken by the launch after. A link in its place is
// not written through.
TEST_F(LongLog, AnIndexLeftHalfWrittenIsNotTakenAndIsKeptAgain) {
  const auto kept_now = [this] { return read_file(kept_index::index_path(file())); };
  const auto first_lines = [](const std::string& text, int lines) {
    std::size_t at = 0;
    for (int n = 0; n < lines; ++n) at = text.find('\n', at) + 1;
    return text.substr(0, at);
  };
  struct damage {
    const char* name;
    std::function<std::string(const std::string& kept)> left;  // what the index holds then
  };
  const damage damages[] = {
      // Its head and the save1 and Date lines: without the Dailytotal line
      // the last daily total would read as missing.
      {"cut after a line of its body", [&](const std::string& kept) { return first_lines(kept, 4); }},
      {"cut inside its head", [](const std::string& kept) { return kept.substr(0, 30); }},
      {"with an older index's end after it", [](const std::string& kept) { return kept + "900 907 -2 notes\n"; }},
      {"a longer file of other bytes", [](const std::string&) { return std::string(20000, 'x') + "\n"; }},
      {"empty", [](const std::string&) { return std::string(); }},
  };
  const std::string daily_last = std::to_string(30 + (kDays - 1) % 50);
  for (const damage& d : damages) {
    SCOPED_TRACE(d.name);
    write_file(file(), long_log(kDays));
    std::filesystem::remove(kept_index::index_path(file()));
    {
      posix_file_system files;
      save_store first(files, folder.path());
      launch(first);
    }
    write_file(kept_index::index_path(file()), d.left(kept_now()));
    for (int run = 0; run < 2; ++run) {  // read through and indexed again, then read through the index
      counting_files files;
      save_store store(files, folder.path());
      const launch_reads r = launch(store);
      auto f = store.open();
      EXPECT_EQ(f.read_string(keys::kDailytotal, std::to_string(kDays - 1), "none"), daily_last);
      f.close();
      EXPECT_EQ(r.total, 5000);
      EXPECT_EQ(r.next_day, kDays);
      EXPECT_EQ(r.last_date, std::to_string(1 + (kDays - 1) % 28) + "/3/2026");
      if (run == 1) EXPECT_LT(files.bytes_read, 64u * 1024);
    }
  }
  // A link where the index goes, or a file another name shares: the file
  // it names stays as it was.
  const std::filesystem::path elsewhere = folder.path() / "elsewhere.txt";
  using link_fn = void (*)(const std::filesystem::path&, const std::filesystem::path&);
  const std::pair<const char*, link_fn> links[] = {
      {"a symlink", [](const auto& to, const auto& at) { std::filesystem::create_symlink(to, at); }},
      {"a hard link", [](const auto& to, const auto& at) { std::filesystem::create_hard_link(to, at); }},
  };
  for (const auto& [name, make_link] : links) {
    SCOPED_TRACE(name);
    write_file(elsewhere, "not an index\n");
    std::filesystem::remove(kept_index::index_path(file()));
    make_link(elsewhere, kept_index::index_path(file()));
    {
      posix_file_system files;
      save_store store(files, folder.path());
      launch(store);
    }
    EXPECT_EQ(read_file(elsewhere), "not an index\n");
    counting_files files;
    save_store store(files, folder.path());
    EXPECT_EQ(launch(store).total, 5000);
    EXPECT_LT(files.bytes_read, 64u * 1024);
  }
}

TEST_F(LongLog, ASaveWritesTheLogAsItWasAndTheNextLaunchReadsItThroughTheIndex) {
  const std::string text = long_log(kDays);
  write_file(file(), text);
  {
    posix_file_system files;
    save_store store(files, folder.path());
    for (int set = 0; set < 3; ++set) {
      auto f = store.open();
      f.write_real(keys::kSave1, keys::kTotal, f.read_real(keys::kSave1, keys::kTotal, 0) + 10);
      f.write_string(keys::kDate, std::to_string(kDays + set), "1/4/2026");
    }
  }
  std::string expected = text;
  expected.replace(expected.find("Total=5000"), 10, "Total=5030");
  expected.insert(expected.find("[Dailytotal]"), std::to_string(kDays) + "=1/4/2026\n" + std::to_string(kDays + 1) +
                                                    "=1/4/2026\n" + std::to_string(kDays + 2) + "=1/4/2026\n");
  EXPECT_EQ(read_file(file()), expected);
  counting_files files;
  save_store store(files, folder.path());
  auto f = store.open();
  EXPECT_EQ(f.read_real(keys::kSave1, keys::kTotal, 0), 5030);
  EXPECT_EQ(f.read_string(keys::kDate, std::to_string(kDays + 2), "none"), "1/4/2026");
  EXPECT_EQ(f.read_string(keys::kDailytotal, std::to_string(kDays - 1), "none"), std::to_string(30 + (kDays - 1) % 50));
  f.close();
  EXPECT_LT(files.bytes_read, 64u * 1024);
}

// A file written in place between the read and the write: the write is
// made on the file as it is then.
TEST_F(LongLog, AFileWrittenInPlaceWhileOpenGetsTheWriteOnItsNewContent) {
  write_file(file(), long_log(kDays));
  posix_file_system files;
  save_store store(files, folder.path());
  auto f = store.open();
  const double total = f.read_real(keys::kSave1, keys::kTotal, 0);
  const int fd = ::open(file().c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "222", 3, std::string("[save1]\nFirsttime=0\nProgress=").size()), 3);
  ::close(fd);
  f.write_real(keys::kSave1, keys::kTotal, total + 10);
  f.close();
  const std::string now = read_file(file());
  EXPECT_NE(now.find("Progress=222\nTotal=5010\n"), std::string::npos) << now.substr(0, 80);
  EXPECT_TRUE(store.last_write_ok());
}

}  // namespace
}  // namespace corevia
