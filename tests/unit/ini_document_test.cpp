/*
 * Pins down how an ini_document looks up, edits and writes back text: an edit changes its own line
 * and leaves the other bytes alone, and a value that is written reads back the same. The tests
 * parse a string, read or set keys and compare serialize() with the exact text expected. Some put
 * the document over a reader that delivers the text in small windows and hold it to the same
 * results as the in-memory parse. The last test uses a reader that falls short of its stated size,
 * which intact() must report.
 */
#include "core/ini_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace corevia {
namespace {

TEST(IniDocument, EditingOneKeyLeavesEveryOtherByteAsItWas) {
  const std::string text =
      "; kept comment\r\n"
      "[save1]\r\n"
      "Firsttime = 0\r\n"
      "# another comment\r\n"
      "Total=10\r\n"
      "\r\n"
      "[Mine]\r\n"
      "odd line without equals\r\n"
      "Colour=blue";
  ini_document doc = ini_document::parse(text);
  doc.set("save1", "Total", "25");
  // Built from the input itself, so a changed line ending or a newline added after the last line
  // fails the comparison as well.
  std::string expected = text;
  expected.replace(expected.find("Total=10"), 8, "Total=25");
  EXPECT_EQ(doc.serialize(), expected);
}

TEST(IniDocument, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
  ini_document doc = ini_document::parse("[Date]\n0=1/3/2026\n\n[Dailytotal]\n0=10\n");
  // The new key goes directly after 0=1/3/2026, ahead of the blank line that separates the
  // sections; the new [save1] at the end gets no blank line before it.
  doc.set("Date", "1", "2/3/2026");
  doc.set("Dailytotal", "1", "11");
  doc.set("save1", "Day", "2");
  EXPECT_EQ(doc.serialize(),
            "[Date]\n0=1/3/2026\n1=2/3/2026\n\n[Dailytotal]\n0=10\n1=11\n[save1]\nDay=2\n");
}

TEST(IniDocument, AFileWithoutFinalNewlineGetsOneBeforeAnAddedLine) {
  ini_document doc = ini_document::parse("[save1]\nTotal=1");
  doc.set("save1", "Day", "1");
  EXPECT_EQ(doc.serialize(), "[save1]\nTotal=1\nDay=1\n");
  ini_document header_only = ini_document::parse("[save1]");
  header_only.set("save1", "Day", "1");
  EXPECT_EQ(header_only.serialize(), "[save1]\nDay=1\n");
}

TEST(IniDocument, TheLastOfDuplicateSectionsAndKeysCountsAndIsTheOneEdited) {
  // The second [s] wins, so k reads 3; the edit replaces that 3 and leaves k=1 and k=2 in the
  // first [s] as they are.
  ini_document doc = ini_document::parse("[s]\nk=1\nk=2\n[t]\n[s]\nk=3\nj=4\n");
  EXPECT_EQ(doc.get("s", "k"), "3");
  EXPECT_EQ(doc.get("s", "j"), "4");
  doc.set("s", "k", "9");
  EXPECT_EQ(doc.serialize(), "[s]\nk=1\nk=2\n[t]\n[s]\nk=9\nj=4\n");
}

TEST(IniDocument, KeysOutsideAnySectionAndCommentsAreNotKeys) {
  ini_document doc = ini_document::parse("Total=5\n[save1]\n;Total=6\n#Day=3\n");
  EXPECT_EQ(doc.get("save1", "Total"), std::nullopt);
  EXPECT_EQ(doc.get("", "Total"), std::nullopt);
  EXPECT_EQ(doc.get("save1", "Day"), std::nullopt);
}

TEST(IniDocument, AByteOrderMarkDoesNotHideTheFirstSection) {
  ini_document doc = ini_document::parse("\xEF\xBB\xBF[save1]\nTotal=5\n");
  EXPECT_EQ(doc.get("save1", "Total"), "5");
  doc.set("save1", "Total", "6");
  EXPECT_EQ(doc.serialize(), "\xEF\xBB\xBF[save1]\nTotal=6\n");
}

TEST(IniDocument, AnyStringReadsBackUnchanged) {
  // Written bare, the value with a line break would split into two lines, so serialize() has to
  // write such values in a form that parse() undoes.
  for (const std::string value :
       {"", "plain", " leading", "trailing ", "\"quoted\"", "line\r\nbreak", "back\\slash",
        "a=b=c", "[not a section]", "; not a comment", "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93"}) {
    ini_document doc;
    doc.set("s", "k", value);
    const ini_document again = ini_document::parse(doc.serialize());
    EXPECT_EQ(again.get("s", "k"), value) << doc.serialize();
  }
}

// A CR alone ends a line, as classic Mac editors write them, beside LF
// and CRLF; lines a document adds end as its first line does.
TEST(IniDocument, ACarriageReturnAloneEndsALine) {
  struct row {
    const char* text;
    const char* day;       // what [save1] Day reads
    const char* written;   // after Day=4 and a new log entry
  };
  // Added lines take the first line's ending: row 4 starts with CRLF, so its new entry ends in
  // CRLF though the line before it ends in LF. In row 3 each \r\r\n is a line ended by CR and then
  // an empty line ended by CRLF, so the new entry goes in between the two. The last row shows an
  // edit keeping the spaces before the value and dropping the one after it.
  const row rows[] = {
      {"[save1]\rTotal=100\rDay=3\r[Date]\r0=1/3/2026\r", "3",
       "[save1]\rTotal=100\rDay=4\r[Date]\r0=1/3/2026\r1=2/3/2026\r"},
      {"[save1]\rTotal=100\rDay=3", "3", "[save1]\rTotal=100\rDay=4\r[Date]\r1=2/3/2026\r"},
      {"[save1]\r\r\nDay=3\r\r\n[Date]\r\r\n", "3", "[save1]\r\r\nDay=4\r\r\n[Date]\r1=2/3/2026\r\r\n"},
      {"[save1]\r\nDay=3\r[Date]\n0=x\r\n", "3", "[save1]\r\nDay=4\r[Date]\n0=x\r\n1=2/3/2026\r\n"},
      {"  [save1]  \r Day = 3 \r;Day=9\r", "3", "  [save1]  \r Day = 4\r;Day=9\r[Date]\r1=2/3/2026\r"},
  };
  for (const row& r : rows) {
    // Window 0 stands for the in-memory parse; at 1, a CR and its LF arrive in separate reads and
    // must still count as one ending.
    for (const std::size_t window : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
      SCOPED_TRACE(::testing::PrintToString(std::string(r.text)) + " in windows of " + std::to_string(window));
      ini_document doc = window ? ini_document::over(std::make_unique<memory_reader>(r.text)) : ini_document::parse(r.text);
      if (window) doc.set_window(window);
      EXPECT_EQ(doc.get("save1", "Day"), r.day);
      EXPECT_EQ(doc.get("save1", "Total"), std::string(r.text).find("Total") != std::string::npos
                                               ? std::optional<std::string>("100") : std::nullopt);
      doc.set("save1", "Day", "4");
      doc.set("Date", "1", "2/3/2026");
      EXPECT_EQ(doc.serialize(), r.written);
    }
  }
}

// Read in windows of any size, even a byte, a file reads and edits as the
// same text in memory does.
TEST(IniDocument, AFileReadInWindowsReadsAndWritesAsTheTextInMemory) {
  // The 5000-byte value and the 3000-byte section name are far longer than the largest window of
  // 64, so a single line spans many reads.
  const std::string texts[] = {
      "; kept comment\r\n[save1]\r\nFirsttime = 0\r\n# c\r\nTotal=10\r\n\r\n[Mine]\r\nodd line\r\nColour=blue",
      "\xEF\xBB\xBF[save1]\nTotal=5\nDay=\"3\"\n[Date]\n0=1/3/2026\n1=2/3/2026\n[Dailytotal]\n0=10\n1=11 ; fine",
      "[s]\nk=1\nk=2\n[t]\n[s]\nk=3\nj=4\n",
      "Total=5\n[save1]\n;Total=6\n#Day=3\n  [Date]  \n 7 = x \n",
      "[save1]\nCustom=" + std::string(5000, 'x') + "\nDay=3\n[" + std::string(3000, 'h') + "]\nz=1",
      "",
      "[save1]",
  };
  const std::pair<std::string, std::string> names[] = {
      {"save1", "Total"}, {"SAVE1", "total"}, {"save1", "Day"}, {"Date", "0"}, {"date", "1"},
      {"Dailytotal", "1"}, {"s", "k"}, {"s", "j"}, {"Date", "7"}, {"save1", "Custom"}, {"Mine", "colour"},
      {std::string(3000, 'h'), "z"},
  };
  for (const std::string& text : texts) {
    for (const std::size_t window : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}}) {
      SCOPED_TRACE(std::to_string(window) + " bytes at a time: " + text.substr(0, 40));
      ini_document in_memory = ini_document::parse(text);
      ini_document from_file = ini_document::over(std::make_unique<memory_reader>(text));
      from_file.set_window(window);
      for (const auto& [section, key] : names) {
        // The in-memory document is the reference here, which lets every name be tried on every
        // text, including those that lack it.
        EXPECT_EQ(from_file.get(section, key), in_memory.get(section, key)) << section << "/" << key;
        EXPECT_EQ(from_file.number_text(section, key), in_memory.number_text(section, key));
      }
      EXPECT_TRUE(from_file.intact());
      // Depending on the text, the same call replaces a value, adds a key or adds a section with
      // it; the empty text gains all three sections.
      for (ini_document* d : {&in_memory, &from_file}) {
        d->set("save1", "Total", "42");
        d->set("Date", "2", "3/3/2026");
        d->set("New", "k", "v");
      }
      EXPECT_EQ(from_file.serialize(), in_memory.serialize());
    }
  }
}

// A file that shrinks while it is read is not taken for what it was.
TEST(IniDocument, AFileThatShrankWhileReadIsNotIntact) {
  class shrinking final : public file_reader {
   public:
    // Claims 100 bytes, while read_at has just 16 to give: two lines of 8.
    std::size_t size() const override { return 100; }
    std::size_t read_at(std::size_t offset, std::size_t count, char* out) override {
      const std::string text = "[save1]\nTotal=5\n";
      // Checked first, because past the end the subtraction below would wrap round and copy would
      // throw.
      if (offset >= text.size()) return 0;
      const std::size_t n = std::min(count, text.size() - offset);
      text.copy(out, n, offset);
      return n;
    }
  };
  ini_document doc = ini_document::over(std::make_unique<shrinking>());
  doc.get("save1", "Total");
  doc.set("save1", "Day", "1");
  EXPECT_FALSE(doc.intact());
}

}  // namespace
}  // namespace corevia
