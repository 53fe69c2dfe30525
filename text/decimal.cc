/*
 * Skips white space and an allowed sign by hand, leaves the digits to std::from_chars, and holds
 * the result at the caller's limit.
 */
#include "text/decimal.h"

#include <charconv>
#include <system_error>

#include "text/ascii.h"

namespace carousix::text {

std::optional<Decimal> readDecimal(std::string_view text, DecimalSign sign, std::uint64_t limit) {
  std::size_t i = 0;
  while (i < text.size() && isCSpace(static_cast<unsigned char>(text[i]))) ++i;
  Decimal number;
  if (sign == DecimalSign::kAllowed && i < text.size() && (text[i] == '+' || text[i] == '-')) {
    number.negative = text[i++] == '-';
  }
  // from_chars itself takes no '+' and, for an unsigned number, no '-': only digits remain.
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  std::uint64_t value = 0;
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ptr == first) return std::nullopt;
  // When the digits overflow 64 bits, from_chars leaves value at 0, so the error code must be
  // tested as well as the limit.
  number.beyondLimit = read.ec == std::errc::result_out_of_range || value > limit;
  number.magnitude = number.beyondLimit ? limit : value;
  return number;
}

}  // namespace carousix::text
