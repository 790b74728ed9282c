// The real driver, as its own process, on files and conditions that real
// machines produce: other programs' INI style, a failing disk, a FIFO, a
// symlink, a file-size limit, a second instance, damaged counts, a
// read-only folder. Each case states what must hold afterwards; above all,
// nothing already saved is lost, and nothing is said to be saved that is
// not.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "core/durable_replace.h"
#include "reliability_fixture.h"
#include "real_process.h"

namespace corevia::testing {
namespace {

// At code 212 the three sets count 13, 17 and 17 sit-ups, so one such day adds 47: a record with
// Total=100 must end at 147. The draw comes before the save so that the text on the last screen is
// in the output too.
const std::string kTrainingDay = kThreeSets + "press 320 750\nframes 2\ndraw\nsave\n";
// The same day for a user the app takes as new (the save unreadable): the
// fitness test's prompt takes the presses until it is answered.
const std::string kFirstTrainingDay = kToTraining + "answer ok 10\npress 320 750\nframes 15\n" + kSetAndRest +
                                      kSetAndRest + "press 320 850\nframes 15\npress 320 750\nframes 2\ndraw\nsave\n";
// A sanitized driver accepts a preloaded library that is not its runtime.
constexpr const char* kPreload = "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";
// Searched for as a substring of the driver's output, so whatever follows "device's" in the
// message is left open.
constexpr const char* kRefused = "Your feedback could not be saved: your device's";

// More than one temporary file of `name` in `folder`, or one that is the
// file itself: a run leaves at most its spare (see durable_replace).
bool stray_temps(const std::filesystem::path& folder, const std::string& name, const std::filesystem::path& file) {
  // The first match is accepted as the spare, and the second makes the answer true. The order in
  // which the folder lists its entries does not matter.
  int found = 0;
  std::error_code ec;
  // With the error_code overload a folder that cannot be opened gives an empty loop and the answer
  // false, not an exception.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (!is_temp_of(e.path().filename().string(), name)) continue;
    // equivalent compares the files themselves and not their paths, so a temporary name that is
    // another link to the save counts even when it is the sole one. Writing over such a spare
    // would write straight into the saved record.
    if (++found > 1 || std::filesystem::equivalent(e.path(), file, ec)) return true;
  }
  return false;
}

// One case's paths and flags, passed through its setup, command and check. Setup gets it writable
// and may set the flags; the other two get it const. Shell lines run in root, which is why
// commands can name files there without a path, as with part1.play or real.ini.
struct run_context {
  std::filesystem::path root, data, script;
  bool mounted = false;  // data is a small tmpfs of its own
  bool skipped = false;  // what the case needs cannot be had here
  std::filesystem::path save() const { return data / "savedata.ini"; }
  // Plain file names, sorted because directory iteration has no fixed order, so that failure
  // messages print the same way each time. A folder that cannot be opened gives an empty list.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(data, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool has_entry_starting(const std::string& prefix) const {
    for (const std::string& n : entries())
      if (n.starts_with(prefix)) return true;
    return false;
  }
  // A temporary file of the save left by the run, but its spare: the
  // file its last save replaced, kept to be written over next time.
  bool temp_left() const { return stray_temps(data, "savedata.ini", save()); }
};

// One row of the table. The test writes save and script, then runs setup, then the shell line from
// command, then check. Setup may be {}, but a row must supply command and check: both are called
// without a test, and an empty std::function throws std::bad_function_call.
struct real_case {
  const char* name;
  std::string save;  // laid out as savedata.ini first (unless `setup` says otherwise)
  std::string script;
  std::function<void(run_context&)> setup;
  // The shell line that runs the driver; default: the plain driver.
  std::function<std::string(const run_context&)> command;
  std::function<void(const run_context&, const process_result&)> check;
};

// The result is a single shell command, so a case can put environment settings, a ulimit or a
// change of user in front of it, or chain more commands behind it.
std::string plain(const run_context& c) { return play_line(c.data, c.script); }

// The driver reading its script from standard input.
std::string from_stdin(const run_context& c, const std::string& binary = play_binary().string()) {
  // No script is named, which makes the driver read standard input. The fixed clock is what lets
  // checks expect 5/3/2026 as the date of the day trained, and the fixed seed keeps runs alike.
  return quoted(binary) + " --data " + quoted(c.data.string()) + " --now '2026-03-05 18:30:00' --seed 7";
}

// The script in two parts, part1.play and part2.play: `between` runs
// while the app waits, between the two, on the screen part 1 ends on.
std::string in_two_parts(const run_context& c, const std::string& between) {
  // The subshell keeps the pipe open during the pause, so the driver sees no end of input and
  // waits where part 1 left it. The one-second sleep gives it time to work through part 1 before
  // `between` changes the disk. `between` must be a non-empty command without a trailing
  // semicolon, since one is added here. The status of the pipeline is the driver's.
  return "( cat part1.play; sleep 1; " + between + "; cat part2.play ) | " + from_stdin(c);
}

void write_parts(const run_context& c, const std::string& one, const std::string& two) {
  write_file(c.root / "part1.play", one);
  write_file(c.root / "part2.play", two);
}

// The data folder on a 64 kB tmpfs holding `save`, filled up to ENOSPC by
// a file named filler.
void on_full_tmpfs(run_context& c, const std::string& save) {
  // Mounting needs privileges a test run may not have; a refusal marks the case as skipped instead
  // of failed. The new mount hides whatever was in the folder before, including the savedata.ini
  // the test has just laid out, so the save has to be written again below.
  if (::mount("tmpfs", c.data.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    c.skipped = true;
    return;
  }
  c.mounted = true;
  // Written before the filler, because afterwards there would be no room for it.
  write_file(c.save(), save);
  const int fd = ::open((c.data / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
  const std::string block(4096, 'x');
  // A short write still returns more than zero and the loop goes on; it stops when write returns
  // -1 for lack of space. If the open failed, fd is -1 and nothing is written.
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  if (fd >= 0) ::close(fd);
}

// One day is already logged at index 0, so the next training day belongs at index 1: Day goes from
// 1 to 2 and Total from 47 to 94.
const std::string kDayOneDone =
    "[save1]\nFirsttime=0\nProgress=212\nTotal=47\nDay=1\nNextworkout=46086.77\n[Date]\n0=4/3/2026\n"
    "[Dailytotal]\n0=47\n";
// A day from the fitness test on (30 sit-ups: 113, sets 14, 17, 17), fed
// back as just right, ending on the outcome screen.
const std::string kToFirstSetFromTest = "frames 14\npress 320 550\nframes 1\nanswer ok 30\npress 320 750\nframes 15\n";
// Must stay below kToFirstSetFromTest: namespace-scope strings in one source file are initialised
// in the order they are defined, and this one is built from that one.
const std::string kTestedDay =
    kToFirstSetFromTest + kSetAndRest + kSetAndRest + "press 320 850\nframes 15\npress 320 750\nframes 2\ndraw\n";

// A process number no process has.
constexpr const char* kGonePid = "2147483600";

// The next training day depends on the frame the day ended in.
std::string without_next_day(const std::string& text) {
  // The group keeps the key and its spacing, and the digits alone become X: "nextworkout =
  // 46090.5" turns into "nextworkout = X". Text without the key comes back unchanged, so a
  // comparison still shows whether the key was written at all.
  static const std::regex next(R"(([Nn]extworkout *= *)[0-9.]+)");
  return std::regex_replace(text, next, "$1X");
}

// Every line is blank, a [section] or a key=value whose value is a number
// or a date: nothing spliced.
void expect_every_line_parses(const std::string& text) {
  // The empty first alternative accepts a blank line. regex_match needs the whole line to fit, so
  // two writes run together, such as "Total=47Day=3", fail. Spaces around the equals sign and
  // quoted values fail as well, so this suits only saves in the app's own plain layout.
  static const std::regex line(R"(|\[[A-Za-z0-9]+\]|[A-Za-z0-9]+=([0-9.e+-]+|[0-9]+/[0-9]+/[0-9]+))");
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    // On a last line without a newline, end is npos; end - at is then larger than what is left,
    // and substr cuts it to the rest of the text.
    const std::string l = text.substr(at, end - at);
    EXPECT_TRUE(std::regex_match(l, line)) << "line \"" << l << "\" in:\n" << text;
    // Needed before the step below: npos + 1 wraps to 0, and the loop would start again from the
    // top for ever.
    if (end == std::string::npos) break;
    at = end + 1;
  }
}

const std::vector<real_case>& cases() {
  // Built on the first call, which comes from inside the test, so the namespace-scope strings used
  // in the rows are ready by then. Each row lists name, save, script, setup, command and check in
  // that order.
  static const std::vector<real_case> table{
      {"a file in Python configparser's style",
       "[save1]\nfirsttime = 0\nprogress = 212\ntotal = 100\nday = 3\nnextworkout = 46089.77\n\n"
       "[date]\n0 = 1/3/2026\n1 = 2/3/2026\n2 = 3/3/2026\n\n[dailytotal]\n0 = 30\n1 = 31\n2 = 32\n\n",
       kTrainingDay, {}, plain,
       [](const run_context& c, const process_result& r) {
         // Changed values keep the lower-case keys and the spaces around the equals sign, while
         // entries the app adds use its own "3=..." form and go in before the blank line that ends
         // their section. The old Day, 3, is the index of the new entry, and 100 + 47 gives 147.
         EXPECT_EQ(without_next_day(read_file(c.save())),
                   "[save1]\nfirsttime = 0\nprogress = 212\ntotal = 147\nday = 4\nnextworkout = X\n\n"
                   "[date]\n0 = 1/3/2026\n1 = 2/3/2026\n2 = 3/3/2026\n3=5/3/2026\n\n"
                   "[dailytotal]\n0 = 30\n1 = 31\n2 = 32\n3=47\n\n");
         EXPECT_FALSE(r.out.find(kRefused) != std::string::npos);
       }},
      {"values in double quotes",
       "[save1]\nFirsttime=\"0\"\nProgress=\"212\"\nTotal=\"100\"\nDay=\"1\"\n[Date]\n0=\"1/1/2026\"\n[Dailytotal]\n0=\"30\"\n",
       kTrainingDay, {}, plain,
       [](const run_context& c, const process_result&) {
         // Values that were quoted stay quoted after a change. Lines that are new, here
         // Nextworkout and the entries at index 1, are written without quotes at the end of their
         // section.
         EXPECT_EQ(without_next_day(read_file(c.save())),
                   "[save1]\nFirsttime=\"0\"\nProgress=\"212\"\nTotal=\"147\"\nDay=\"2\"\n"
                   "Nextworkout=X\n[Date]\n0=\"1/1/2026\"\n1=5/3/2026\n[Dailytotal]\n0=\"30\"\n1=47\n");
       }},
      {"a note after a number", "[save1]\nFirsttime=0\nProgress=212\nTotal=100 ; before the holidays\nDay=0\n",
       kThreeSets + "save\n", {}, plain,
       [](const run_context& c, const process_result&) {
         // The number alone may be replaced, 100 + 47 = 147; the user's note behind it has to
         // survive on the same line.
         EXPECT_NE(read_file(c.save()).find("Total=147 ; before the holidays\n"), std::string::npos) << read_file(c.save());
       }},
      {"a file with CR-only line ends, as classic Mac editors write",
       "[save1]\rFirsttime=0\rProgress=212\rTotal=100\rDay=3\rNextworkout=46089.77\r"
       "[Date]\r0=1/3/2026\r1=2/3/2026\r2=3/3/2026\r[Dailytotal]\r0=30\r1=31\r2=32\r",
       kTrainingDay, {}, plain,
       [](const run_context& c, const process_result&) {
         // The whole text is compared, so even one added line that ended in a newline instead of a
         // CR would fail here.
         EXPECT_EQ(without_next_day(read_file(c.save())),
                   "[save1]\rFirsttime=0\rProgress=212\rTotal=147\rDay=4\rNextworkout=X\r"
                   "[Date]\r0=1/3/2026\r1=2/3/2026\r2=3/3/2026\r3=5/3/2026\r"
                   "[Dailytotal]\r0=30\r1=31\r2=32\r3=47\r");
       }},
      {"an I/O error during a set save",
       months_of_training(3),
       // Launch and the overview read the file; then the first set's save
       // meets a failing disk for one call; the second set's save finds it
       // working again.
       "frames 14\npress 320 550\nframes 1\npress 320 750\nframes 15\npress 320 850\nframes 1\nsave\n"
       "frames 15\npress 320 850\nframes 16\npress 320 850\nframes 1\nsave\n",
       {},
       [](const run_context& c) {
         // The settings stand in front of the driver's command and so apply to the driver, not to
         // the shell. The failure is placed by counting accesses to the save: three pass and the
         // fourth fails. A change in how often the app reads the file before the first set would
         // move the failure to another step.
         return std::string(kPreload) + "COREVIA_EIO_PATH=" + quoted(c.save().string()) + " COREVIA_EIO_AFTER=3 COREVIA_EIO_FAILS=1 " +
                "LD_PRELOAD=" + quoted(eio_shim().string()) + " " + plain(c);
       },
       [](const run_context& c, const process_result& r) {
         // Right after the failed save the file is as it was...
         const std::size_t first = r.out.find("--- savedata.ini\n");
         // The first header comes from the save command placed right after the first set, before
         // the second set has a chance to repair anything.
         ASSERT_NE(first, std::string::npos) << r.out << r.err;
         // 17 is the length of the header "--- savedata.ini" with its newline, so the comparison
         // starts at the first byte of the file as printed and runs for the length of the
         // untouched record.
         EXPECT_EQ(r.out.substr(first + 17, months_of_training(3).size()), months_of_training(3));
         // ...and the next access that can writes both sets (212: 13 and 17).
         EXPECT_NE(read_file(c.save()).find("Total=63\n"), std::string::npos) << read_file(c.save());  // 33 + 13 + 17
         // Total is the one key named as changed because no day is finished here; the case that
         // finishes a day on this same record also names Day and Nextworkout.
         expect_kept(months_of_training(3), read_file(c.save()), {save1(keys::kTotal)});
         EXPECT_FALSE(c.temp_left());
       }},
      {"an I/O error from launch on",
       months_of_training(3),
       // A disk that fails at first: the app cannot read the record, so it
       // starts as a new user; what it is told to write then must not be
       // laid over the record once the disk works again.
       "frames 14\npress 320 550\nframes 1\nanswer ok 30\npress 320 750\nframes 15\npress 320 850\nframes 15\n"
       "press 320 850\nframes 16\npress 320 850\nframes 2\n",
       {},
       [](const run_context& c) {
         // Without COREVIA_EIO_AFTER the failures start at once, so launch itself cannot read the
         // record.
         return std::string(kPreload) + "COREVIA_EIO_PATH=" + quoted(c.save().string()) + " COREVIA_EIO_FAILS=4 LD_PRELOAD=" +
                quoted(eio_shim().string()) + " " + plain(c);
       },
       [](const run_context& c, const process_result&) {
         // Both sets join the record as additions (at 113: 14 and 17); the
         // placement made on defaults gives way to the record's own code.
         const std::string now = read_file(c.save());
         // The app worked as for a new user until the disk came back, so everything else in the
         // old record has to be intact although the app had not seen it when the sets were done.
         expect_kept(months_of_training(3), now, {save1(keys::kTotal)});
         EXPECT_NE(now.find("Total=64\n"), std::string::npos) << now;  // 33 + 14 + 17
         EXPECT_NE(now.find("Progress=212\n"), std::string::npos) << now;
         // A side file left behind after its contents were joined to the record could be joined
         // again at a later launch, counting the same sets twice. Both kinds of side file must
         // therefore be gone.
         EXPECT_FALSE(c.has_entry_starting("savedata.ini.unsaved-")) << ::testing::PrintToString(c.entries());
         EXPECT_FALSE(c.has_entry_starting("savedata.ini.pending")) << ::testing::PrintToString(c.entries());
       }},
      {"a FIFO as savedata.ini", "", kFirstTrainingDay,
       [](run_context& c) {
         // The test has already laid out a savedata.ini, and mkfifo fails on a name that exists.
         std::filesystem::remove(c.save());
         // An ordinary open of a FIFO for reading blocks until something opens it for writing, and
         // nothing does here. An app that opened it that way would hang, which the test loop
         // catches.
         ASSERT_EQ(::mkfifo(c.save().c_str(), 0600), 0);
       },
       plain,
       [](const run_context& c, const process_result& r) {
         EXPECT_EQ(r.status, 0) << r.err;
         EXPECT_TRUE(r.has("--- savedata.ini (unreadable)")) << r.out;
         // A save that renamed a new file over this name would have replaced the FIFO with a
         // regular file.
         EXPECT_TRUE(std::filesystem::is_fifo(c.save()));
         EXPECT_NE(r.out.find(kRefused), std::string::npos);
       }},
      {"a symlinked savedata.ini", "", kThreeSets + "save\n",
       [](run_context& c) {
         std::filesystem::create_directories(c.root / "synced");
         write_file(c.root / "synced" / "corevia.ini", months_of_training(2));
         std::filesystem::remove(c.save());
         // A relative link target is resolved from the folder holding the link, so "../synced"
         // leads from the data folder to the one under root.
         std::filesystem::create_symlink("../synced/corevia.ini", c.save());
       },
       plain,
       [](const run_context& c, const process_result&) {
         // Renaming a new file onto the link's own name would turn it into a regular file and
         // leave the synced copy out of date, so both the link and its target are checked.
         EXPECT_TRUE(std::filesystem::is_symlink(c.save()));
         const std::string target = read_file(c.root / "synced" / "corevia.ini");
         EXPECT_NE(target.find("Total=69\n"), std::string::npos) << target;  // 22 + 13 + 17 + 17
         EXPECT_FALSE(c.temp_left());
         // A replacement of the target needs its temporary file in the target's folder, since
         // rename cannot cross file systems; that folder is searched as well as the data folder.
         EXPECT_FALSE(stray_temps(c.root / "synced", "corevia.ini", c.root / "synced" / "corevia.ini"));
       }},
      {"a file-size limit below the file", months_of_training(60), kTrainingDay, {},
       [](const run_context& c) { return "ulimit -f 2; " + plain(c); },
       [](const run_context& c, const process_result& r) {
         // Writing past the limit raises SIGXFSZ, which ends a process by default. Status 0 shows
         // that the app got through the failed write and ran its script to the end.
         EXPECT_EQ(r.status, 0) << r.err;
         EXPECT_EQ(read_file(c.save()), months_of_training(60));
         EXPECT_FALSE(c.temp_left());
         EXPECT_NE(r.out.find(kRefused), std::string::npos);
       }},
      {"two instances on one folder, 10 days each",
       "[save1]\nFirsttime=0\nProgress=212\nTotal=0\nDay=0\n", kTrainingDay, {},
       [](const run_context& c) {
         // Any run that fails ends its loop, and the failure reaches the status checked below. A
         // driver that finds the folder in use must therefore wait its turn here; being turned
         // away would exit non-zero and fail the case.
         const std::string one = plain(c) + " >/dev/null || exit 1";
         const std::string loop = "for i in 1 2 3 4 5 6 7 8 9 10; do " + one + "; done";
         // Each loop is waited for by its own process number, because a bare wait would return 0
         // whatever the loops returned.
         return "(" + loop + ") & a=$!; (" + loop + ") & b=$!; wait $a && wait $b";
       },
       [](const run_context& c, const process_result& r) {
         EXPECT_EQ(r.status, 0) << r.err;
         const std::string text = read_file(c.save());
         const ini_document doc = ini_document::parse(text);
         // Two loops of ten days make 20 days of 47, or 940. An update lost between the two
         // processes would lower the counts or leave a gap among indexes 0 to 19.
         EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "20");
         EXPECT_EQ(doc.get(keys::kSave1, keys::kTotal), "940");
         for (int k = 0; k < 20; ++k) EXPECT_EQ(doc.get(keys::kDailytotal, std::to_string(k)), "47") << k;
         expect_every_line_parses(text);
       }},
      {"a full disk until the day-done screen, then 200 frames there", "", "",
       [](run_context& c) {
         on_full_tmpfs(c, kDayOneDone);
         // Part 2 presses nothing: during its 200 frames the app stays on the screen part 1 ended
         // on, and any write has to come from the app itself.
         write_parts(c, kThreeSets + "press 320 750\nframes 2\ndraw\n", "frames 200\nsave\n");
       },
       [](const run_context& c) { return in_two_parts(c, "rm -f " + quoted((c.data / "filler").string())); },
       [](const run_context& c, const process_result& r) {
         EXPECT_NE(r.out.find(kRefused), std::string::npos) << r.out << r.err;
         // Retried while the screen shows, with no access of its own.
         const std::size_t shown = r.out.find("--- savedata.ini\n");
         // Part 1 has no save command, so the first header in the output is that of part 2,
         // printed after the 200 frames.
         ASSERT_NE(shown, std::string::npos) << r.out;
         const ini_document doc = ini_document::parse(r.out.substr(shown + 17));
         EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "2");
         EXPECT_EQ(doc.get(keys::kSave1, keys::kTotal), "94");
         EXPECT_EQ(doc.get(keys::kDailytotal, "1"), "47");
         EXPECT_NE(read_file(c.save()).find("Day=2\n"), std::string::npos);
       }},
      {"a full disk until the day-done screen, then the app ends", "", "",
       [](run_context& c) {
         on_full_tmpfs(c, kDayOneDone);
         // With part 2 empty, the input ends as soon as the filler is gone and no further frame is
         // asked for, so the day has to be written while the app closes.
         write_parts(c, kThreeSets + "press 320 750\nframes 2\ndraw\n", "");
       },
       [](const run_context& c) { return in_two_parts(c, "rm -f " + quoted((c.data / "filler").string())); },
       [](const run_context& c, const process_result& r) {
         EXPECT_NE(r.out.find(kRefused), std::string::npos) << r.out << r.err;
         // The driver prints no save in this case; what counts is the file on disk after the
         // process is gone. The tmpfs is still mounted at this point.
         const ini_document doc = ini_document::parse(read_file(c.save()));
         EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "2");
         EXPECT_EQ(doc.get(keys::kSave1, keys::kTotal), "94");
         EXPECT_EQ(doc.get(keys::kDate, "1"), "5/3/2026");
         EXPECT_EQ(doc.get(keys::kSave1, keys::kProgress), "212");
       }},
      {"a FIFO all run long, the real file back at the next launch", "", kTestedDay,
       [](run_context& c) {
         // Kept outside the data folder until the command moves it into place, so the first run
         // has no way to see it.
         write_file(c.root / "real.ini", months_of_training(3));
         std::filesystem::remove(c.save());
         ASSERT_EQ(::mkfifo(c.save().c_str(), 0600), 0);
         write_file(c.root / "again.play", "frames 1\nsave\n");
       },
       [](const run_context& c) {
         // The ls between the two launches puts the folder's contents into the output. That is how
         // the check can see the pending file, which the second launch then joins to the record
         // and removes.
         return plain(c) + "; ls " + quoted(c.data.string()) + "; rm " + quoted(c.save().string()) + "; mv real.ini " +
                quoted(c.save().string()) + "; " + play_line(c.data, c.root / "again.play");
       },
       [](const run_context& c, const process_result& r) {
         EXPECT_NE(r.out.find(kRefused), std::string::npos) << r.out;
         EXPECT_TRUE(r.has("savedata.ini.pending")) << r.out;
         // The day joins the record as it is; the placement on defaults
         // and the feedback on that code give way to its own code.
         const std::string now = read_file(c.save());
         const ini_document doc = ini_document::parse(now);
         EXPECT_EQ(doc.get(keys::kSave1, keys::kTotal), "81");  // 33 + 48
         // The first run logged its day at index 0 of an empty record; joined to a record with
         // three days it has to move to index 3 and make Day 4, without covering an older entry.
         EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "4");
         EXPECT_EQ(doc.get(keys::kSave1, keys::kProgress), "212");
         EXPECT_EQ(doc.get(keys::kDate, "3"), "5/3/2026");
         EXPECT_EQ(doc.get(keys::kDailytotal, "3"), "48");
         expect_kept(months_of_training(3), now, {save1(keys::kTotal), save1(keys::kDay), save1(keys::kNextworkout)});
         EXPECT_FALSE(c.has_entry_starting("savedata.ini.pending")) << ::testing::PrintToString(c.entries());
       }},
      {"a FIFO at launch, the real file back after set 2", "", "",
       [](run_context& c) {
         write_file(c.root / "real.ini", "[save1]\nFirsttime=0\nProgress=123\nTotal=500\nDay=3\n[Date]\n0=1/3/2026\n1=2/3/2026\n"
                                         "2=3/3/2026\n[Dailytotal]\n0=40\n1=41\n2=42\n");
         std::filesystem::remove(c.save());
         ASSERT_EQ(::mkfifo(c.save().c_str(), 0600), 0);
         write_parts(c, kToFirstSetFromTest + kSetAndRest + kSetAndRest,
                     "press 320 850\nframes 15\npress 320 750\nframes 2\ndraw\n");
       },
       [](const run_context& c) {
         // The swap happens in the pause after set 2. The first two sets, 14 + 17 = 31, are
         // therefore done without the record, and the third set and the feedback with it back in
         // place.
         return in_two_parts(c, "rm " + quoted(c.save().string()) + "; mv real.ini " + quoted(c.save().string()));
       },
       [](const run_context& c, const process_result& r) {
         const ini_document doc = ini_document::parse(read_file(c.save()));
         EXPECT_EQ(doc.get(keys::kSave1, keys::kTotal), "548") << read_file(c.save());  // 500 + 31 + 17
         EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "4");
         EXPECT_EQ(doc.get(keys::kDate, "3"), "5/3/2026");
         // The log entry is for the whole day, 14 + 17 + 17 = 48, although the day began without
         // the record and ended with it.
         EXPECT_EQ(doc.get(keys::kDailytotal, "3"), "48");
         EXPECT_EQ(doc.get(keys::kDate, "2"), "3/3/2026");
         EXPECT_EQ(doc.get(keys::kSave1, keys::kProgress), "123");
         EXPECT_FALSE(c.has_entry_starting("savedata.ini.unsaved-")) << ::testing::PrintToString(c.entries());
         // By the time of the feedback the file can be written again, so the success message is
         // the true one here.
         EXPECT_NE(r.out.find("Your feedback has been stored"), std::string::npos) << r.out;
       }},
      {"an earlier version's side file of writes made over defaults",
       "[save1]\nFirsttime=0\nProgress=212\nTotal=100\nDay=2\n[Date]\n0=1/3/2026\n1=2/3/2026\n", "frames 1\nsave\n",
       [](run_context& c) {
         write_file(c.data / "savedata.ini.unsaved-20260304-101010",
                    "[save1]\nFirsttime=0\nProgress=113\nTotal=48\nDay=1\nNextworkout=46087.77\n[Date]\n0=4/3/2026\n"
                    "[Dailytotal]\n0=48\n");
       },
       plain,
       [](const run_context& c, const process_result&) {
         const ini_document doc = ini_document::parse(read_file(c.save()));
         // The side file's counts are added, 100 + 48 = 148 and 2 + 1 = 3 days, and its entry 0
         // moves to index 2 behind the two days already logged. Its Progress=113 is not taken
         // over; the record's 212 stays.
         EXPECT_EQ(doc.get(keys::kSave1, keys::kTotal), "148") << read_file(c.save());
         EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "3");
         EXPECT_EQ(doc.get(keys::kDate, "2"), "4/3/2026");
         EXPECT_EQ(doc.get(keys::kDailytotal, "2"), "48");
         EXPECT_EQ(doc.get(keys::kSave1, keys::kProgress), "212");
         EXPECT_FALSE(c.has_entry_starting("savedata.ini.unsaved-")) << ::testing::PrintToString(c.entries());
       }},
      {"temporary files of every name, of dead and of live writers", months_of_training(2), "frames 1\n",
       [](run_context& c) {
         // The number at the end of a temporary name is that of the process writing it. The test's
         // own number serves as the live writer because this process outlasts the driver; kGonePid
         // lies above the largest process number Linux gives out.
         const std::string live = std::to_string(::getpid());
         for (const std::string name : {"savedata.ini.tmp-", "savedata.ini.unreadable-20260301-101010.tmp-",
                                        "reminders.txt.tmp-", "savedata.ini.pending.tmp-"}) {
           write_file(c.data / (name + kGonePid), months_of_training(2));
           write_file(c.data / (name + live), "being written");
         }
       },
       plain,
       [](const run_context& c, const process_result&) {
         const std::string live = std::to_string(::getpid());
         for (const std::string& n : c.entries()) {
           // Leftovers of a dead writer must go for every one of the four base names, not just for
           // the save itself.
           EXPECT_EQ(n.find(kGonePid), std::string::npos) << n;
         }
         for (const std::string name : {"savedata.ini.tmp-", "savedata.ini.unreadable-20260301-101010.tmp-",
                                        "reminders.txt.tmp-", "savedata.ini.pending.tmp-"})
           EXPECT_TRUE(std::filesystem::exists(c.data / (name + live))) << name;
       }},
      {"counts in the millions", "[save1]\nFirsttime=0\nProgress=212\nTotal=999953\nDay=7000000\n",
       kTrainingDay + "state\n", {}, plain,
       [](const run_context& c, const process_result& r) {
         // 999953 + 47 is exactly 1000000. Default floating-point output has six significant
         // digits and would print 1e+06, and would turn 7000001 into 7e+06, so this pins the
         // counts to plain whole digits.
         EXPECT_NE(read_file(c.save()).find("Total=1000000\n"), std::string::npos) << read_file(c.save());
         EXPECT_NE(read_file(c.save()).find("Day=7000001\n"), std::string::npos) << read_file(c.save());
         EXPECT_TRUE(r.has("daysfollowed 7000000")) << r.out;
       }},
      {"a data folder that is not there yet", "", "frames 1\nsave\n", {},
       [](const run_context& c) {
         return "umask 022; " + play_line(c.root / "home" / "share" / "corevia", c.script);
       },
       [](const run_context& c, const process_result& r) {
         EXPECT_EQ(r.status, 0) << r.err;
         // The command sets umask 022, so permissions for the owner alone have to come from the
         // app's own mode and not from a strict umask. Each level it had to create is checked, not
         // just the last.
         for (const auto& p : {c.root / "home", c.root / "home" / "share", c.root / "home" / "share" / "corevia"})
           EXPECT_EQ(std::filesystem::status(p).permissions() & std::filesystem::perms::all,
                     std::filesystem::perms::owner_all)
               << p;
       }},
      {"a Day too large to count", "[save1]\nFirsttime=0\nProgress=212\nTotal=500\nDay=1e16\n[Date]\n0=1/1/2026\n",
       kTrainingDay + "frames 16\npress 320 850\nframes 16\ndraw\n", {}, plain,
       [](const run_context& c, const process_result& r) {
         // In a double, 1e16 + 1 rounds back to 1e16, so such a count could not move on by a day.
         // The original is set aside first, under a name dated by the --now clock.
         EXPECT_TRUE(c.has_entry_starting("savedata.ini.unreadable-20260305-")) << ::testing::PrintToString(c.entries());
         for (const std::string& n : c.entries()) {
           if (n.starts_with("savedata.ini.unreadable-")) {
             EXPECT_EQ(read_file(c.data / n), "[save1]\nFirsttime=0\nProgress=212\nTotal=500\nDay=1e16\n[Date]\n0=1/1/2026\n");
           }
         }
         // The day goes past the log's last entry, which stays.
         const ini_document doc = ini_document::parse(read_file(c.save()));
         // The log has an entry at 0, so the new day goes to index 1 and Day becomes 2, counted
         // from the log instead of from the damaged value.
         EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "2");
         EXPECT_EQ(doc.get(keys::kDate, "0"), "1/1/2026");
         EXPECT_EQ(doc.get(keys::kDate, "1"), "5/3/2026");
         // The record page counts the days the log holds.
         EXPECT_NE(r.out.find(" 510 360 \"2\"\n"), std::string::npos) << r.out;
       }},
      {"a negative Day", "[save1]\nFirsttime=0\nProgress=212\nTotal=500\nDay=-5\n", kTrainingDay, {}, plain,
       [](const run_context& c, const process_result&) {
         EXPECT_TRUE(c.has_entry_starting("savedata.ini.unreadable-"));
         const ini_document doc = ini_document::parse(read_file(c.save()));
         EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "1");
         // Using the damaged count as an index would have written a key named -5. With no log to
         // go by, the day goes to index 0 and Day becomes 1.
         EXPECT_EQ(doc.get(keys::kDate, "-5"), std::nullopt);
         EXPECT_EQ(doc.get(keys::kDate, "0"), "5/3/2026");
       }},
      {"a total with a thousands separator", "[save1]\nFirsttime=0\nProgress=212\nTotal=1,234\nDay=2\n",
       kThreeSets + "frames 1\n", {}, plain,
       [](const run_context& c, const process_result&) {
         // The separator makes Total unreadable as a number, so the file is copied aside byte for
         // byte before the app writes its own counts.
         std::size_t copies = 0;
         for (const std::string& n : c.entries())
           if (n.starts_with("savedata.ini.unreadable-")) {
             ++copies;
             EXPECT_EQ(read_file(c.data / n), "[save1]\nFirsttime=0\nProgress=212\nTotal=1,234\nDay=2\n");
           }
         EXPECT_EQ(copies, 1u);  // once, though three sets were saved
       }},
      {"a read-only folder", months_of_training(3), kTrainingDay,
       [](run_context& c) {
         ::chown(c.root.c_str(), 65534, 65534);
         ::chown(c.data.c_str(), 65534, 65534);
         ::chown(c.save().c_str(), 65534, 65534);
         // Without write permission on the folder no file can be created or renamed in it, even by
         // the owner of the save. Root passes over such permissions, so the command runs the
         // driver as the user given ownership above.
         std::filesystem::permissions(c.data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
       },
       [](const run_context& c) { return as_user() + plain(c); },
       [](const run_context& c, const process_result& r) {
         EXPECT_EQ(r.status, 0) << r.err;
         EXPECT_EQ(read_file(c.save()), months_of_training(3));
         EXPECT_NE(r.out.find(kRefused), std::string::npos) << r.out;
       }},
      {"a deployment value with a line break", "", "frames 15\npress 320 610\nframes 1\n",
       [](run_context& c) {
         std::filesystem::create_directories(c.root / "bin" / "assets");
         // The driver is copied because it looks for assets/deployment.ini beside its own binary;
         // the copy gives this case a deployment file of its own and leaves the real one alone.
         std::filesystem::copy_file(play_binary(), c.root / "bin" / "corevia-play");
         // The doubled backslash puts a backslash and an n into the file, which become a line
         // break when the quoted value is read. Printed as it is, the value would add an output
         // line that looks like a second open-url event.
         write_file(c.root / "bin" / "assets" / "deployment.ini",
                    "[menu]\npromo_app_1=\"https://example.com/a\\n1 open-url https://evil.example\"\n"
                    "promo_app_2=https://example.com/b\n");
       },
       [](const run_context& c) { return play_line(c.data, c.script, (c.root / "bin" / "corevia-play").string()); },
       [](const run_context&, const process_result& r) {
         EXPECT_EQ(r.status, 0) << r.err;
         EXPECT_EQ(r.out.find("evil"), std::string::npos) << r.out;
         EXPECT_TRUE(r.has("16 open-url ")) << r.out;
         EXPECT_NE(r.err.find("[menu] promo_app_1 holds a control character"), std::string::npos) << r.err;
       }},
      {"a FIFO as deployment.ini", "", "frames 15\npress 320 610\nframes 1\n",
       [](run_context& c) {
         std::filesystem::create_directories(c.root / "bin" / "assets");
         std::filesystem::copy_file(play_binary(), c.root / "bin" / "corevia-play");
         // As with a FIFO in place of the save, a blocking open would hang at launch. Ending with
         // status 0 within the time limit is all this case asks.
         ASSERT_EQ(::mkfifo((c.root / "bin" / "assets" / "deployment.ini").c_str(), 0600), 0);
       },
       [](const run_context& c) { return play_line(c.data, c.script, (c.root / "bin" / "corevia-play").string()); },
       [](const run_context&, const process_result& r) { EXPECT_EQ(r.status, 0) << r.err; }},
      {"frame counts that are not whole numbers", "", "",
       [](run_context& c) {
         // All four can be read as floating-point numbers, yet none is a usable frame count: 1e30,
         // infinity and not-a-number do not fit an integer, and converting them to one is
         // undefined behaviour.
         write_file(c.root / "a.play", "frames 1e30\n");
         write_file(c.root / "b.play", "frames inf\n");
         write_file(c.root / "c.play", "frames nan\n");
         write_file(c.root / "d.play", "frames -1\n");
       },
       [](const run_context& c) {
         std::string line;
         // The driver's own output is thrown away and its status echoed, so the output holds four
         // lines, one for each script, and 2 is the status for a refused script.
         for (const char* s : {"a.play", "b.play", "c.play", "d.play"})
           line += play_line(c.data, c.root / s) + " >/dev/null; echo \"$?\"; ";
         return line;
       },
       [](const run_context&, const process_result& r) { EXPECT_EQ(r.out, "2\n2\n2\n2\n") << r.err; }},
      {"no usable TMPDIR", "", "frames 1\nsave\n", {},
       [](const run_context& c) {
         const std::string play = quoted(play_binary().string()) + " --now '2026-03-05 18:30:00' --seed 7 ";
         // Without --data the driver has to make a temporary folder, which cannot work under this
         // TMPDIR, and must end with 1. With --data it needs no such folder, so the same setting
         // must not matter.
         return "TMPDIR=/nonexistent " + play + quoted(c.script.string()) + "; echo \"without --data: $?\"; " +
                "TMPDIR=/nonexistent " + play + "--data " + quoted(c.data.string()) + " " + quoted(c.script.string()) +
                "; echo \"with --data: $?\"";
       },
       [](const run_context& c, const process_result& r) {
         EXPECT_TRUE(r.has("without --data: 1")) << r.out;
         EXPECT_TRUE(r.has("with --data: 0")) << r.out;
         EXPECT_NE(r.err.find("cannot make a temporary data folder"), std::string::npos) << r.err;
         // The shell runs in root, so a fallback to the current folder would have left a save
         // here.
         EXPECT_FALSE(std::filesystem::exists(c.root / "savedata.ini"));
       }},
      {"a second driver on the same data folder", "[save1]\nFirsttime=0\n", "frames 1\n",
       [](run_context& c) { ASSERT_EQ(::mkfifo((c.root / "held.play").c_str(), 0600), 0); },
       [](const run_context& c) {
         // The first driver holds the folder while its script stays open.
         return "(sleep 7 > held.play &) ; " + play_line(c.data, c.root / "held.play") + " >/dev/null & first=$!; "
                "sleep 1; " + plain(c) + "; echo \"second: $?\"; wait $first; echo \"first: $?\"";
       },
       [](const run_context&, const process_result& r) {
         // The first driver blocks reading held.play until the sleep of 7 seconds closes its end,
         // and the one-second pause lets it take the folder before the second starts. The second
         // must give up with status 3 while the folder is held; the first then meets the end of
         // its script and finishes normally.
         EXPECT_TRUE(r.has("second: 3")) << r.out << r.err;
         EXPECT_TRUE(r.has("first: 0")) << r.out << r.err;
         EXPECT_NE(r.err.find("is in use by another Corevia"), std::string::npos) << r.err;
       }},
  };
  return table;
}

// All rows run in one test, one after another, each in a fresh folder, so no case sees files of
// the one before.
TEST(RealFiles, EachCaseKeepsTheRecordAndTellsTheTruth) {
  for (const real_case& k : cases()) {
    SCOPED_TRACE(k.name);
    data_folder folder;
    run_context c{folder.root(), folder.path(), folder.root() / "script.play"};
    // Written before setup runs, so that a setup can replace or remove it. An empty save still
    // lays out a file.
    write_file(c.save(), k.save);
    write_file(c.script, k.script);
    if (k.setup) k.setup(c);
    if (c.skipped) std::printf("skipped here (no tmpfs can be mounted): %s\n", k.name);
    // An ASSERT inside a setup lambda returns from that lambda alone, so the failure has to be
    // asked for here before the driver is started on a half-made folder.
    if (::testing::Test::HasFatalFailure() || c.skipped) continue;
    const process_result r = run_shell(c.root, k.command(c));
    // 124 is the status the timeout command gives when it has to stop a program, which is how a
    // blocked driver shows up.
    EXPECT_NE(r.status, 124) << "it hung";
    k.check(c, r);
    // Comes after the check, which still reads the save on the tmpfs, and before the folder object
    // goes out of scope, since a mount point cannot be removed. MNT_DETACH lets the unmount
    // succeed even if something still has a file open there.
    if (c.mounted) ::umount2(c.data.c_str(), MNT_DETACH);
  }
  std::printf("real-file cases run: %zu\n", cases().size());
}

}  // namespace
}  // namespace corevia::testing
