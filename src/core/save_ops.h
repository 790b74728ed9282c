// What a screen does to the record, kept as the operation it made rather
// than as the values it wrote. A write made while the file could not be read
// (or refused by the disk) is made again, as that operation, on the file as
// it is once it can be read: a set adds to the Total the file holds, a day
// goes at the log's next index, a placement made on defaults never replaces
// a real Progress.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/ini_document.h"

namespace corevia {

struct save_op {
  enum class kind {
    add_total,   // Total += amount
    log_day,     // the day at the log's next index: Day, Nextworkout, Date, Dailytotal
    place,       // the fitness test's code, only while Firsttime is 1
    feedback,    // Progress = code, only while it holds `from`, the code trained
    difficulty,  // Progress's difficulty digit = code
    level,       // Progress's level digit = code
    value,       // section/key = text, as it is
  };
  kind what = kind::value;
  double amount = 0;    // add_total; log_day: the day's count
  double code = 0;      // place, feedback: the new code; difficulty, level: the digit
  double from = 0;      // feedback
  date_time next = 0;   // log_day: the next training day
  std::string date;     // log_day: the date text
  std::string section, key, text;  // value
  friend bool operator==(const save_op&, const save_op&) = default;

  static save_op added(double amount) { return make(kind::add_total, amount, 0, 0); }
  static save_op day(double count, date_time next, std::string date_text) {
    save_op op = make(kind::log_day, count, 0, 0);
    op.next = next;
    op.date = std::move(date_text);
    return op;
  }
  static save_op placed(double code) { return make(kind::place, 0, code, 0); }
  static save_op answered(double trained, double code) { return make(kind::feedback, 0, code, trained); }
  static save_op digit(kind which, double d) { return make(which, 0, d, 0); }
  static save_op written(std::string section, std::string key, std::string text) {
    save_op op = make(kind::value, 0, 0, 0);
    op.section = std::move(section);
    op.key = std::move(key);
    op.text = std::move(text);
    return op;
  }

 private:
  static save_op make(kind what, double amount, double code, double from) {
    save_op op;
    op.what = what;
    op.amount = amount;
    op.code = code;
    op.from = from;
    return op;
  }
};

using key_name = std::pair<std::string, std::string>;  // lower case

// What reading and writing a record notes: values present that could not be
// read, and whether a write replaced one of them.
struct record_notes {
  std::set<key_name> unreadable;
  bool replaces_unreadable = false;
};

// The app's reading rules. A count is a whole number from 0 to 2^31 - 1.
double read_real(const ini_document& doc, std::string_view section, std::string_view key,
                 double fallback, record_notes* notes);
double read_count(const ini_document& doc, std::string_view section, std::string_view key,
                  double fallback, record_notes* notes);
// The index the next logged day takes, which is also the number of days
// the record pages count: `Day` where it is a count and nothing is logged
// under it; else one past the highest index the log holds, so that no
// readable entry is ever written over.
double next_day_index(const ini_document& doc, record_notes* notes);

// Makes `op` on `doc`. Gives what the screen keeps: add_total the Total
// before the addition, log_day the day's index, the others Progress after.
double apply_op(const save_op& op, ini_document& doc, record_notes& notes);

// The side file that keeps operations from one launch to the next.
struct side_file {
  std::vector<save_op> ops;
  // The hash of the save file with these operations made, once they are
  // being written to it: a save file that has it holds them already.
  std::optional<std::uint64_t> after;
  // ... and of the file they were made on: where the two are the same the
  // operations changed nothing there, and a file that has that hash may
  // still need them.
  std::optional<std::uint64_t> before;
  std::vector<std::string> sources;  // older side files these ops were taken from
  bool complete = true;              // every line was understood
};
std::string side_file_text(const side_file& side);
side_file parse_side_file(std::string_view text);

// An earlier version's savedata.ini.unsaved-STAMP: values it wrote over
// the defaults (the record could not be read), as the operations that made
// them. Nullopt when the text is not such a file.
std::optional<std::vector<save_op>> ops_from_unsaved(std::string_view text);

std::uint64_t content_hash(std::span<const std::string_view> pieces);

}  // namespace corevia
