// Save files as damage, hand edits and years of use leave them, with what
// the app must read from each (the default where a value cannot be read).
#pragma once

#include <string>
#include <vector>

#include "save_steps.h"

namespace corevia::testing {

// One save file and the four numbers the store must read back from it. The rows are built by
// position, so a row that sets total must also spell out firsttime and progress.
struct damaged_save {
  const char* name;
  // Held as a std::string because a row may contain NUL bytes, which would end a plain C string
  // early.
  std::string bytes;
  // A row that gives only a name and bytes expects these four values. The read test passes the
  // same numbers as its fallbacks and compares exactly. day is the raw number read, so -40 and 2.5
  // stay as they are here; the tests turn a Day that is not a count into 0 themselves.
  double firsttime = 1, progress = 111, total = 0, day = 0;  // the app's defaults
};

// Produces the same 512 bytes on each run, so a failure can be repeated.
inline std::string binary_junk() {
  std::string s;
  // 131 is odd, so the sequence 7, 138, 13 and so on passes through all 256 byte values before it
  // repeats. Two rounds give each value twice, line breaks, brackets, equals signs and NUL
  // included.
  for (int i = 0; i < 512; ++i) s += static_cast<char>((i * 131 + 7) % 256);
  return s;
}

// Built once, on the first call; the reference stays valid for callers that loop over it.
inline const std::vector<damaged_save>& damaged_saves() {
  // The expected values also fix the parsing rules: in the duplicates row sections merge and the
  // last Total, 7, wins. The junk between good lines is given its length, 11, because it starts
  // with a NUL.
  static const std::vector<damaged_save> table{
      {"empty", ""},
      {"only a byte-order mark", "\xEF\xBB\xBF"},
      {"truncated mid-line", "[save1]\nFirsttime=0\nProgress=212\nTotal=140\nDay=9\nNextwo", 0, 212, 140, 9},
      {"truncated in a value", "[save1]\nFirsttime=0\nTotal=14", 0, 111, 14, 0},
      {"truncated in a header", "[save1]\nTotal=5\nDay=2\n[Da", 1, 111, 5, 2},
      {"ends in a header without a line break", "[save1]\nTotal=5\nDay=2\n[Notes]", 1, 111, 5, 2},
      {"ends in the Date header", "[save1]\nTotal=5\nDay=2\n[Date]", 1, 111, 5, 2},
      {"binary junk", binary_junk()},
      {"binary junk between good lines",
       "[save1]\nTotal=5\n" + std::string("\0\xFF\xFE=\x01\n\x80[\x00]\n", 11) + "[save1]\nDay=2\n", 1, 111, 5, 2},
      {"byte-order mark", "\xEF\xBB\xBF[save1]\nFirsttime=0\nTotal=8\nDay=2\n", 0, 111, 8, 2},
      {"CRLF endings", "[save1]\r\nFirsttime=0\r\nProgress=313\r\nTotal=8\r\nDay=2\r\n[Date]\r\n0=1/3/2026\r\n1=3/3/2026\r\n",
       0, 313, 8, 2},
      {"byte-order mark and CRLF", "\xEF\xBB\xBF[save1]\r\nTotal=8\r\nDay=1\r\n[Dailytotal]\r\n0=10", 1, 111, 8, 1},
      {"mixed and doubled line endings", "[save1]\r\r\nTotal=3\n\r\nDay=1\r\r\r\n", 1, 111, 3, 1},
      {"duplicate sections and keys",
       "[save1]\nTotal=5\nTotal=6\nProgress=112\n[Date]\n0=1/1/2026\n[save1]\nDay=3\nTotal=7\n[Date]\n0=2/1/2026\n", 1,
       112, 7, 3},
      {"keys outside any section", "Total=50\nDay=4\n[save1]\nProgress=213\n", 1, 213, 0, 0},
      {"a 1 MB line", "[save1]\nTotal=12\nCustom=" + std::string(1 << 20, 'x') + "\nDay=3\n", 1, 111, 12, 3},
      {"a 1 MB number", "[save1]\nTotal=" + std::string(1 << 20, '9') + "\nDay=3\n", 1, 111, 0, 3},
      {"a 1 MB header", "[" + std::string(1 << 20, 's') + "]\nTotal=1\n[save1]\nDay=3\n", 1, 111, 0, 3},
      {"nan", "[save1]\nFirsttime=nan\nProgress=NaN\nTotal=nan\nDay=-nan\n"},
      {"inf", "[save1]\nFirsttime=inf\nProgress=-inf\nTotal=infinity\nDay=INF\n"},
      {"1e999", "[save1]\nFirsttime=1e999\nProgress=1e999\nTotal=1e999\nDay=-1e999\n"},
      {"-0", "[save1]\nFirsttime=-0\nProgress=212\nTotal=-0\nDay=-0\n", 0, 212, 0, 0},
      {"111.5 everywhere", "[save1]\nFirsttime=111.5\nProgress=111.5\nTotal=111.5\nDay=2.5\n", 111.5, 111.5, 111.5, 2.5},
      {"text where a number belongs", "[save1]\nFirsttime=yes\nProgress=level two\nTotal=lots\nDay=three\n"},
      {"quoted and padded numbers", "[save1]\nFirsttime=\"0\"\nProgress= 212 \nTotal=0x10\nDay=+4\n", 0, 212, 0, 4},
      {"Progress 999", "[save1]\nFirsttime=0\nProgress=999\nTotal=10\nDay=1\n", 0, 999, 10, 1},
      {"Progress 140", "[save1]\nFirsttime=0\nProgress=140\nTotal=10\nDay=1\n", 0, 140, 10, 1},
      {"Progress -5", "[save1]\nFirsttime=0\nProgress=-5\nTotal=10\nDay=1\n", 0, -5, 10, 1},
      {"a huge Day", "[save1]\nFirsttime=0\nDay=1e300\nTotal=1e300\n", 0, 111, 1e300, 1e300},
      {"a negative Day", "[save1]\nFirsttime=0\nDay=-40\nTotal=-3\n", 0, 111, -3, -40},
      {"broken log values",
       "[save1]\nFirsttime=0\nDay=3\n[Date]\n0=\"unterminated\n1=\\\n2=\"\\\"\n[Dailytotal]\n0=nan\n1=\n2==5\n", 0, 111, 0,
       3},
      {"a 10-year log of 3,650 days", months_of_training(3650), 0, 212, 3650 * 11, 3650},
  };
  return table;
}

}  // namespace corevia::testing
