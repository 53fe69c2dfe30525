/*
 * Reads each text of a table once and compares the sign, the magnitude and the overflow flag with
 * the row. The rows cover white space, leading zeros, both sign modes, limits and texts without a
 * number.
 */
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <vector>

namespace carousix::text {
namespace {

TEST(DecimalTest, ReadsTheNumberAtTheFront) {
  struct Case {
    const char* text;
    DecimalSign sign;
    std::uint64_t limit;
    // Empty when the text must give no number; the two flags after it are then not compared.
    std::optional<std::uint64_t> magnitude;
    bool negative;
    bool beyondLimit;
  };
  constexpr auto kSigned = DecimalSign::kAllowed;
  constexpr auto kUnsigned = DecimalSign::kForbidden;
  // The limit itself is still in range: 100 passes, while 101 is held at 100 and flagged. The long
  // row of nines does not even fit 64 bits, so it takes the other path to the same result.
  const std::vector<Case> cases = {
      {"42", kUnsigned, 100, 42, false, false},
      {" \t\r\n\v\f7 and more", kUnsigned, 100, 7, false, false},
      {"0009", kUnsigned, 100, 9, false, false},
      {"100", kUnsigned, 100, 100, false, false},
      {"101", kUnsigned, 100, 100, false, true},
      {"99999999999999999999999", kUnsigned, 100, 100, false, true},
      {"4294967295", kUnsigned, 4294967295u, 4294967295u, false, false},
      {"4294967296", kUnsigned, 4294967295u, 4294967295u, false, true},
      {"-5", kSigned, 100, 5, true, false},
      {"+5", kSigned, 100, 5, false, false},
      {"-500", kSigned, 100, 100, true, true},
      {"", kUnsigned, 100, std::nullopt, false, false},
      {"   ", kSigned, 100, std::nullopt, false, false},
      {"x1", kUnsigned, 100, std::nullopt, false, false},
      {"-5", kUnsigned, 100, std::nullopt, false, false},
      {"+5", kUnsigned, 100, std::nullopt, false, false},
      {"- 5", kSigned, 100, std::nullopt, false, false},
      {"--5", kSigned, 100, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Decimal> read = readDecimal(c.text, c.sign, c.limit);
    // Stops the test on a mismatch, so that neither optional is read below while empty.
    ASSERT_EQ(read.has_value(), c.magnitude.has_value());
    if (!read) continue;
    EXPECT_EQ(read->magnitude, *c.magnitude);
    EXPECT_EQ(read->negative, c.negative);
    EXPECT_EQ(read->beyondLimit, c.beyondLimit);
  }
}

}  // namespace
}  // namespace carousix::text
