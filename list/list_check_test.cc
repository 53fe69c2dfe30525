/*
 * Feeds disc lists to checkDiscList and compares what it finds with the expected messages. The
 * findings pass through findingText with lineName, so a test covers the checking and the wording
 * together. One list is read from the test data directory; the others are written inline, with "~"
 * between the columns and a line feed between the lines. The last test also gives its list to
 * catalogue::CdList, which holds the checker's count of discs against the reader's own.
 */
#include "list/list_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/cd_list.h"
#include "tests/support/test_support.h"

namespace carousix::list {
namespace {

// The messages stand in the order of the report, so comparing the vectors checks the order and the
// number of findings as well as the words.
std::vector<std::string> findingTexts(std::string_view list) {
  std::vector<std::string> texts;
  for (const Finding& finding : checkDiscList(list).findings) {
    texts.push_back(findingText(finding, "cds.txt", lineName));
  }
  return texts;
}

// A hand-kept list of a 400-disc changer with a mistake of every kind planted in it.
TEST(ListCheck, FindsEveryPlantedMistakeOfACollectorsList) {
  const std::string list =
      testing::readWholeFile(std::filesystem::path(CAROUSIX_LIST_TESTDATA) / "collection.txt");
  const CheckReport report = checkDiscList(list);
  // Both counts and every line number below belong to collection.txt as it stands: a line added to
  // or taken from that file shifts them.
  EXPECT_EQ(report.lines, 400u);
  EXPECT_EQ(report.discs, 389u);
  const std::vector<std::string> expected = {
      "cds.txt: line 120: the disc number \"0\" reads as 0, below 1",
      "cds.txt: line 141: the disc number \"-3\" reads as -3, below 1",
      "cds.txt: line 188: the disc number \"99999999999\" is beyond 2147483647, and read as "
      "2147483647",
      "cds.txt: line 203: the disc number \"197b\" reads as 197",
      "cds.txt: line 218: disc 212 again, as on line 57",
      "cds.txt: line 244: 3 columns where 4 belong (number~artist~short~title): the third \"~\" "
      "is missing; carousix stops at such a line",
      "cds.txt: line 266: more than four columns: carousix ignores what follows the fourth, "
      "\"~2004\"",
      "cds.txt: line 290: no title: carousix stops at a line without one",
      "cds.txt: line 333: the artist \"BLUE HARBOUR\" differs only in case from \"Blue Harbour\" "
      "on line 49: one artist to carousix, named \"Blue Harbour\"",
      "cds.txt: line 371: the artist \"Willow Creek  Band\" differs only in spaces from \"Willow "
      "Creek Band\" on line 7: two artists to carousix",
  };
  EXPECT_EQ(findingTexts(list), expected);
}

TEST(ListCheck, NamesTheMissingTildesOfAShortLine) {
  struct Case {
    const char* line;
    const char* finding;
  };
  // Only the start of a message is compared, so a case may stop before its end. The last case has
  // a fifth column as well as a blank title, and still gives the one finding about the title.
  const Case cases[] = {
      {"Tides", "1 column where 4 belong (number~artist~short~title): no \"~\" at all"},
      {"5~Tides",
       "2 columns where 4 belong (number~artist~short~title): the second and the "
       "third \"~\" are missing"},
      {"5~Blue Harbour~",
       "3 columns where 4 belong (number~artist~short~title): the third \"~\" "
       "is missing"},
      {"5~Blue Harbour~BH~", "no title"},
      {"5~Blue Harbour~~ ~more", "no title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The good second line gives the list a disc whatever becomes of the first, so the finding for
    // a list without a disc cannot join the expected one.
    const std::vector<std::string> texts = findingTexts(std::string(c.line) + "\n1~a~~b\n");
    // An ASSERT, since texts[0] below needs an element to exist.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].starts_with(std::string("cds.txt: line 1: ") + c.finding)) << texts[0];
  }
}

TEST(ListCheck, FollowsTheDefaultsOfTheLinesBefore) {
  // An empty number is one above the line before's, an empty artist the one before.
  EXPECT_EQ(findingTexts("-5~Blue Harbour~~Tides\n~~~Stone\n3~~~Gold\n~Grey Owls~~Dawn\n4~~~Eve\n"),
            (std::vector<std::string>{
                "cds.txt: line 1: the disc number \"-5\" reads as -5, below 1",
                "cds.txt: line 2: no disc number, so one more than the line before's: -4, below 1",
                "cds.txt: line 5: disc 4 again, as on line 4"}));
  // A number that saturates takes the largest, and the next line's default stays there.
  EXPECT_EQ(findingTexts("2147483647~a~~t\n~~~u\n"),
            (std::vector<std::string>{"cds.txt: line 2: disc 2147483647 again, as on line 1"}));
}

TEST(ListCheck, ReportsEachSpellingOfAnArtistOnce) {
  const std::string list =
      "1~Blue Harbour~~a\n2~BLUE HARBOUR~~b\n3~BLUE HARBOUR~~c\n4~blue  HARBOUR~~d\n"
      "5~blue  harbour~~e\n6~~~f\n";
  EXPECT_EQ(findingTexts(list),
            (std::vector<std::string>{
                "cds.txt: line 2: the artist \"BLUE HARBOUR\" differs only in case from \"Blue "
                "Harbour\" on line 1: one artist to carousix, named \"Blue Harbour\"",
                "cds.txt: line 4: the artist \"blue  HARBOUR\" differs only in spaces and case "
                "from \"Blue Harbour\" on line 1: two artists to carousix",
                "cds.txt: line 5: the artist \"blue  harbour\" differs only in case from \"blue  "
                "HARBOUR\" on line 4: one artist to carousix, named \"blue  HARBOUR\""}));
}

TEST(ListCheck, AListWithoutADiscIsAFinding) {
  for (const char* list : {"", "\n\n", "// only a comment\n", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(list);
    const CheckReport report = checkDiscList(list);
    EXPECT_EQ(report.discs, 0u);
    // The message has no "line n", because the finding concerns the list as a whole.
    EXPECT_EQ(findingTexts(list),
              (std::vector<std::string>{"cds.txt: no disc: carousix would make a CD List device "
                                        "without a disc button"}));
  }
}

// Lines are counted as carousix reads them: a byte order mark is no line, a comment or a blank
// line is one, a last line without its line end is one.
TEST(ListCheck, CountsLinesAndDiscsAsCarousixReadsThem) {
  // Four lines, in order: a comment behind the byte order mark, a blank line, a disc with spaces
  // round its columns and a carriage return at its end, and a disc without a line end.
  const std::string list = "\xEF\xBB\xBF// list\n\n  1 ~ a ~ ~ t  \r\n2~a~~u";
  const CheckReport report = checkDiscList(list);
  EXPECT_EQ(report.lines, 4u);
  EXPECT_EQ(report.discs, 2u);
  EXPECT_TRUE(report.findings.empty());
  // The same text goes through the real reader, so the expected count of 2 is not merely the
  // checker agreeing with itself.
  catalogue::CdList carousix;
  carousix.addText(list);
  ASSERT_TRUE(carousix.parseAll());
  EXPECT_EQ(carousix.entries().size(), report.discs);
}

}  // namespace
}  // namespace carousix::list
