#include "core/ini_document.h"

#include <gtest/gtest.h>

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
  std::string expected = text;
  expected.replace(expected.find("Total=10"), 8, "Total=25");
  EXPECT_EQ(doc.serialize(), expected);
}

TEST(IniDocument, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
  ini_document doc = ini_document::parse("[Date]\n0=1/3/2026\n\n[Dailytotal]\n0=10\n");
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
  for (const std::string value :
       {"", "plain", " leading", "trailing ", "\"quoted\"", "line\r\nbreak", "back\\slash",
        "a=b=c", "[not a section]", "; not a comment", "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93"}) {
    ini_document doc;
    doc.set("s", "k", value);
    const ini_document again = ini_document::parse(doc.serialize());
    EXPECT_EQ(again.get("s", "k"), value) << doc.serialize();
  }
}

}  // namespace
}  // namespace corevia
