/*
 * Checks linesByEncoding on literal byte strings: which line numbers land in which group, and that
 * the sample stops at five lines while the count goes on.
 */
#include "mapping/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace carousix::mapping {
namespace {

TEST(LinesByEncodingTest, SortsTheLinesBeyondAsciiByWhetherTheyAreUtf8) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::size_t> utf8;
    std::vector<std::size_t> other;
  };
  const std::vector<Case> cases{
      {"ASCII only", "a\nb\n", {}, {}},
      {"both kinds, ASCII lines between",
       "Pronto(\"K\xFC"
       "che\")\n{\n\tButton(\"Bj\xC3\xB6rk\")\n\tButton(\"Caf\xE9\")\n}",
       {3},
       {1, 4}},
      // The byte order mark is no text of line 1; a line with a cut sequence is not UTF-8.
      {"byte order mark", "\xEF\xBB\xBFplain\n\xC3\n\xE2\x82\xAC\n", {3}, {2}},
      {"last line without line end", "\n\n\xC3\xA9", {3}, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const LinesByEncoding lines = linesByEncoding(test.text);
    EXPECT_EQ(lines.utf8.first, test.utf8);
    EXPECT_EQ(lines.utf8.count, test.utf8.size());
    EXPECT_EQ(lines.other.first, test.other);
  }
}

TEST(LinesByEncodingTest, KeepsTheFirstLinesAndCountsThemAll) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += "\xC3\xA9\n";
  const LinesByEncoding lines = linesByEncoding(text);
  EXPECT_EQ(lines.utf8.first, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(lines.utf8.count, 8u);
}

}  // namespace
}  // namespace carousix::mapping
