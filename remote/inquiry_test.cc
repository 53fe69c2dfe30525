/*
 * Checks parseInquiry and shownBytes on fixed strings, with no serial line involved. Accepted and
 * refused replies are kept in two tables, so a new form of reply is one more row. shownBytes also
 * labels the failing row, which keeps control characters visible in the test's output.
 */
#include "remote/inquiry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace carousix::remote {
namespace {

// The rows vary what surrounds the numbers: the line end or its absence, the echo, prompts,
// separators and a banner line before. The last row has a size of ten digits, the longest
// accepted.
TEST(Inquiry, ReadsTheFourNumbersHoweverTheLineIsWritten) {
  struct Case {
    std::string reply;
    bool dirty;
    std::size_t size;
  };
  const std::vector<Case> cases{
      {"0 165888 20240102 131415\r", false, 165888},
      {"1 12 20240102 131415\n", true, 12},
      {"0 165888 20240102 131415\r\n", false, 165888},
      {"q ccf\r\n0 165888 20240102 131415\r\n", false, 165888},
      {"q ccf 0 165888 20240102 131415\r", false, 165888},
      {"> 0 165888 20240102 131415\r\n> ", false, 165888},
      {"0,165888,20240102,131415\r", false, 165888},
      {"0, 165888, 20240102, 131415", false, 165888},
      {"0\t165888\t20240102\t131415\n\r", false, 165888},
      {"1;  0  ;20240102;000000", true, 0},
      {"\r\nsome banner\r\n0 165888 20240102 131415\r\n", false, 165888},
      {"0 9999999999 20241231 235959", false, 9999999999u},
  };
  for (const Case& each : cases) {
    // Names the row in any failure below, since all rows share the same checks.
    SCOPED_TRACE(shownBytes(each.reply));
    const std::optional<Inquiry> inquiry = parseInquiry(each.reply);
    // ASSERT and not EXPECT: the lines below dereference the result, so the test must stop here
    // when there is none.
    ASSERT_TRUE(inquiry);
    EXPECT_EQ(inquiry->dirty, each.dirty);
    EXPECT_EQ(inquiry->size, each.size);
    // Only the row with the largest size has another date, so its size tells which date to expect.
    EXPECT_EQ(inquiry->date, each.size == 9999999999u ? "20241231" : "20240102");
  }
}

// Most rows are a good reply with one thing changed, so that each reaches a different check. The
// row split by a CR has four good numbers, but two on each line, and fields are not joined across
// lines.
TEST(Inquiry, RefusesALineOfOtherShapes) {
  const std::vector<std::string> replies{
      "",
      "\r\n",
      "q ccf\r\n",
      "0 165888 20240102\r",              // three numbers
      "0 165888 20240102 131415 7\r",     // five
      "2 165888 20240102 131415\r",       // a flag of 2
      "0 165888 2024012 131415\r",        // a date of seven digits
      "0 165888 20241302 131415\r",       // month 13
      "0 165888 20240100 131415\r",       // day 0
      "0 165888 20240102 241415\r",       // hour 24
      "0 165888 20240102 136015\r",       // minute 60
      "0 165888 20240102 1314\r",         // a time of four digits
      "0 16x888 20240102 131415\r",       // a letter in the size
      "0 -5 20240102 131415\r",           // a sign
      "0 99999999999 20240102 131415\r",  // eleven digits of size
      "0 165888\r20240102 131415\r",      // the numbers on two lines
      "ERROR\r",
  };
  for (const std::string& reply : replies) {
    EXPECT_FALSE(parseInquiry(reply)) << shownBytes(reply);
  }
}

TEST(Inquiry, ShowsBytesOfAnyKind) {
  // The length 6 is given because the text holds a zero byte; without it the string would end
  // after the line feed.
  EXPECT_EQ(shownBytes(std::string("ok\r\n\x00\xff", 6)), "ok<0x0D><0x0A><0x00><0xFF>");
}

}  // namespace
}  // namespace carousix::remote
