// Export and import of the records, on real files: an import that is not a
// save file is refused and nothing changes; one that is keeps the current
// records as a dated copy first.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "core/records_transfer.h"
#include "play_session.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia::testing {
namespace {

// The leading comment line and the key order would hardly outlive a parse and rewrite, so
// comparing with this text shows that bytes were copied. The daily counts add up to 171, not 548,
// which tells a stored total from a summed one.
const std::string kRecords =
    "; mine\n[save1]\nFirsttime=0\nProgress=232\nTotal=548\nDay=4\n[Date]\n0=1/3/2026\n1=2/3/2026\n"
    "2=3/3/2026\n3=5/3/2026\n[Dailytotal]\n0=40\n1=41\n2=42\n3=48\n";

// directory_iterator gives no fixed order, so the names are sorted before comparing.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(RecordsImport, RefusesWhatIsNotASaveFileAndChangesNothing) {
  // `make` puts the source in place, or does nothing for "no file". `says` is a part of the
  // message, not the whole.
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* says;
  } cases[] = {
      {"garbage",
       [](const std::filesystem::path& p) {
         std::string bytes;
         // The same bytes on every run. The factor is odd, so each of the 256 values turns up 16
         // times in 4096 bytes, zero and control bytes included; the first two are 13 and 252.
         for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
         write_file(p, bytes);
       },
       "not a Corevia save file"},
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "cannot be read"},
      {"a 200 MB file",
       [](const std::filesystem::path& p) {
         // Begins like a real save file, so that its size of 209715200 bytes is the reason for
         // refusal. resize_file() fills the rest with zeros.
         write_file(p, "[save1]\nTotal=5\n");
         std::filesystem::resize_file(p, 200u << 20);
       },
       "too large"},
      {"another app's INI", [](const std::filesystem::path& p) { write_file(p, "[General]\nvolume=3\ntheme=dark\n"); },
       "not a Corevia save file"},
      {"an empty file", [](const std::filesystem::path& p) { write_file(p, ""); }, "empty"},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "cannot be read"},
      {"no file", [](const std::filesystem::path&) {}, "There is no file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder root;
    // The save sits in a folder apart from the source, so names_in() sees just what the import
    // left beside it.
    const std::filesystem::path data = root / "data";
    std::filesystem::create_directory(data);
    write_file(data / "savedata.ini", kRecords);
    const std::filesystem::path source = root / "import.ini";
    c.make(source);
    posix_file_system files;
    save_store store(files, data);
    const records::checked_import checked = records::check_import(files, source);
    EXPECT_FALSE(checked.ok);
    EXPECT_NE(checked.message.find(c.says), std::string::npos) << checked.message;
    // Called although the check failed: import_records() must itself refuse a check that isn't ok.
    const records::outcome done = records::import_records(files, store, checked, "20260305-183000");
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(read_file(data / "savedata.ini"), kRecords);
    // No dated copy either: a refused import leaves no trace in the folder.
    EXPECT_EQ(names_in(data), std::vector<std::string>{"savedata.ini"});
  }
}

TEST(RecordsImport, ShowsWhatTheFileHoldsAndKeepsTheCurrentRecordsFirst) {
  temp_folder root;
  const std::filesystem::path data = root / "data";
  std::filesystem::create_directory(data);
  // Differs from the import in every value shown, so the old and the new records can't be mistaken
  // for each other.
  write_file(data / "savedata.ini", "[save1]\nFirsttime=0\nProgress=111\nTotal=10\nDay=1\n");
  write_file(root / "import.ini", kRecords);
  posix_file_system files;
  save_store store(files, data);
  const records::checked_import checked = records::check_import(files, root / "import.ini");
  ASSERT_TRUE(checked.ok) << checked.message;
  // The figures are the file's Total and Day keys, shown before anything is replaced.
  EXPECT_EQ(checked.message, "548 sit-ups in 4 training days, level 2");
  const records::outcome done = records::import_records(files, store, checked, "20260305-183000");
  EXPECT_TRUE(done.ok) << done.message;
  EXPECT_EQ(read_file(data / "savedata.ini"), kRecords);
  // The stamp passed to import_records() becomes the end of the copy's name.
  EXPECT_EQ(read_file(data / "savedata.ini.before-import-20260305-183000"),
            "[save1]\nFirsttime=0\nProgress=111\nTotal=10\nDay=1\n");
  // The running store reads the new records.
  EXPECT_EQ(store.open().read_real("save1", "Total", 0), 548);
  // The export is the file byte for byte.
  const records::outcome out = records::export_records(files, store, root / "out.ini");
  EXPECT_TRUE(out.ok) << out.message;
  EXPECT_EQ(read_file(root / "out.ini"), kRecords);
}

TEST(RecordsImport, RefusedWhileTheCurrentRecordsCannotBeRead) {
  temp_folder root;
  const std::filesystem::path data = root / "data";
  std::filesystem::create_directory(data);
  // A FIFO exists but yields no records. A plain blocking open for reading would wait for a
  // writer, so code that tried it would hang the test rather than fail it.
  ASSERT_EQ(::mkfifo((data / "savedata.ini").c_str(), 0600), 0);
  write_file(root / "import.ini", kRecords);
  posix_file_system files;
  save_store store(files, data);
  // The import file is the good one of the test above, so the refusal is down to the current
  // records, which can't be kept as a copy first.
  const records::outcome done =
      records::import_records(files, store, records::check_import(files, root / "import.ini"), "20260305-183000");
  EXPECT_FALSE(done.ok);
  // Still a FIFO: the new records were not put in its place.
  EXPECT_TRUE(std::filesystem::is_fifo(data / "savedata.ini"));
}

}  // namespace
}  // namespace corevia::testing
