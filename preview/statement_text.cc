/*
 * Reads element headers, gray names and leading numbers from loosely written statement text. For a
 * header, the keyword and "(" are found from the left, then each ")" is tried from the right:
 * numbersBefore steps leftwards over the numbers with numberEndingAt, and what remains after the
 * "(" is the label. Text that does not fit gives none, except that leadingNumber caps a number
 * that is too large.
 */
#include "preview/statement_text.h"

#include <array>
#include <charconv>
#include <limits>

#include "csf/gray_names.h"
#include "text/ascii.h"
#include "text/byte_text.h"

namespace carousix::preview {

using text::equalsFolded;
using text::isAsciiDigit;
using text::isCSpace;
using text::startsWithFolded;
using text::trimSpaces;

namespace {

bool isBlank(char c) { return isCSpace(static_cast<unsigned char>(c)); }

// Reads "<blanks><digits><blanks>" that ends just before `end`, going left; gives the position
// of its first byte, or none.
std::optional<std::size_t> numberEndingAt(std::string_view text, std::size_t end,
                                          std::uint32_t& value) {
  // Blanks on both sides are consumed, so the caller can expect a comma directly before the
  // returned position.
  std::size_t at = end;
  while (at > 0 && isBlank(text[at - 1])) --at;
  const std::size_t digitsEnd = at;
  while (at > 0 && isAsciiDigit(static_cast<unsigned char>(text[at - 1]))) --at;
  if (at == digitsEnd) return std::nullopt;
  // The digits are known to be digits by now; this refuses a value above 4294967295.
  const auto [stop, error] = std::from_chars(text.data() + at, text.data() + digitsEnd, value);
  if (error != std::errc() || stop != text.data() + digitsEnd) return std::nullopt;
  while (at > 0 && isBlank(text[at - 1])) --at;
  return at;
}

// Reads `count` comma-led numbers that end at the ")" at `close`; gives the position of the
// first comma (where the label ends), or none.
std::optional<std::size_t> numbersBefore(std::string_view text, std::size_t open, std::size_t close,
                                         std::size_t count, std::array<std::uint32_t, 5>& values) {
  std::size_t end = close;
  // Fills `values` from the last to the first. For "Frame(A, 1, 2, 3, 4)" it reads 4, 3, 2, 1 and
  // returns the position of the comma after A.
  for (std::size_t i = count; i-- > 0;) {
    const std::optional<std::size_t> start = numberEndingAt(text, end, values[i]);
    // The first two tests keep the index inside the brackets. The comma test also refuses signs:
    // in ", -5" the number starts at 5 and has "-" before it.
    if (!start || *start <= open || text[*start - 1] != ',') return std::nullopt;
    end = *start - 1;
  }
  return end;
}

// The size test keeps a lone quote from counting as both the opening and the closing one. Blanks
// inside the quotes stay.
std::string unquoteLabel(std::string_view label) {
  const std::string_view trimmed = trimSpaces(label);
  if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"') {
    return std::string(trimmed.substr(1, trimmed.size() - 2));
  }
  return std::string(trimmed);
}

}  // namespace

std::optional<ElementHeader> readElementHeader(std::string_view text) {
  const std::string_view trimmed = trimSpaces(text);
  ElementHeader header;
  std::size_t at = 0;
  if (startsWithFolded(trimmed, "button")) {
    header.isButton = true;
    at = 6;
  } else if (startsWithFolded(trimmed, "frame")) {
    at = 5;
  } else {
    return std::nullopt;
  }
  while (at < trimmed.size() && isBlank(trimmed[at])) ++at;
  // Only blanks may stand between keyword and bracket, so "Buttons(" is no header.
  if (at == trimmed.size() || trimmed[at] != '(') return std::nullopt;
  const std::size_t open = at;
  const std::size_t count = header.isButton ? 5 : 4;
  // A failed try may leave some numbers behind, but a successful one overwrites the first `count`,
  // and no others are used.
  std::array<std::uint32_t, 5> values{};
  // The last ")" that ends the numbers wins, as the label may hold a ")" of its own.
  for (std::size_t close = trimmed.size(); close-- > open + 1;) {
    // In "Frame(A, 1, 2, 3, 4) )" the last bracket has no digits before it, so the one after 4 is
    // taken.
    if (trimmed[close] != ')') continue;
    const std::optional<std::size_t> labelEnd = numbersBefore(trimmed, open, close, count, values);
    if (!labelEnd) continue;
    header.label = unquoteLabel(trimmed.substr(open + 1, *labelEnd - open - 1));
    header.x = values[0];
    header.y = values[1];
    header.width = values[2];
    header.height = values[3];
    if (header.isButton) header.number = values[4];
    return header;
  }
  return std::nullopt;
}

// The result is the position in kGrayNames, so the order of that table fixes the levels.
std::optional<int> grayLevel(std::string_view word) {
  const std::string_view trimmed = trimSpaces(word);
  for (std::size_t level = 0; level < csf::kGrayNames.size(); ++level) {
    if (equalsFolded(trimmed, csf::kGrayNames[level])) return static_cast<int>(level);
  }
  return std::nullopt;
}

std::optional<int> leadingNumber(std::string_view text) {
  const std::string_view trimmed = trimSpaces(text);
  std::size_t digits = 0;
  while (digits < trimmed.size() && isAsciiDigit(static_cast<unsigned char>(trimmed[digits])))
    ++digits;
  if (digits == 0) return std::nullopt;
  constexpr int kLargest = std::numeric_limits<int>::max();
  long long value = 0;
  // Stopping once the value passes kLargest keeps the product within long long, however many
  // digits follow. "12pt" gives 12 and "99999999999" gives 2147483647.
  for (std::size_t i = 0; i < digits && value <= kLargest; ++i)
    value = value * 10 + (trimmed[i] - '0');
  return value > kLargest ? kLargest : static_cast<int>(value);
}

}  // namespace carousix::preview
