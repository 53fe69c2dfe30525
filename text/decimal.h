// Reads a decimal number at the front of a text, as the CD list's disc numbers and the CSF's
// button numbers are written: white space, an optional sign where one may stand, then digits up
// to the first other byte. A number too large for the reader is reported, never wrapped.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace carousix::text {

enum class DecimalSign { kForbidden, kAllowed };

struct Decimal {
  bool negative = false;
  // The digits' value, held at `limit` when they say more.
  std::uint64_t magnitude = 0;
  // Whether the digits say more than `limit`.
  bool beyondLimit = false;
};

// The number at the front of `text`, or none when no digit follows the white space (and the
// sign, where one is allowed).
std::optional<Decimal> readDecimal(std::string_view text, DecimalSign sign, std::uint64_t limit);

}  // namespace carousix::text
