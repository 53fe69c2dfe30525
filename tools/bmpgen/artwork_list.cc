/*
 * Parses the picture list strictly, cutting the text into rows and each row into fields. The
 * helpers only tell that a row is unusable; the caller that counts the lines does the reporting,
 * and it stops at the first fault, dropping the entries read so far.
 */
#include "tools/bmpgen/artwork_list.h"

#include <charconv>
#include <utility>

#include "tools/bmpgen/report.h"

namespace carousix {
namespace {

// These ranges mean the same in any locale, unlike std::isalnum. A dot is refused, so "Bar.bmp" is
// no name.
bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Splits off the next field of a line; fields are separated by runs of spaces.
std::string_view nextField(std::string_view& rest) {
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  const std::size_t end = rest.find(' ');
  const std::string_view field = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  return field;
}

std::optional<std::uint32_t> parseSide(std::string_view field) {
  std::uint32_t value = 0;
  const char* end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value);
  // An empty field, "-1" or a number too large for 32 bits sets error; "12x" parses as 12 but
  // stops before the end.
  if (error != std::errc() || stop != end || value == 0 || value > kMaxArtworkSide) {
    return std::nullopt;
  }
  return value;
}

std::optional<ArtworkSize> parseLine(std::string_view line) {
  std::string_view rest = line;
  // Each call moves rest past the field it returns, so these calls must stay in the order of the
  // columns.
  const std::string_view name = nextField(rest);
  const std::optional<std::uint32_t> width = parseSide(nextField(rest));
  const std::optional<std::uint32_t> height = parseSide(nextField(rest));
  if (name.empty() || !width || !height || !nextField(rest).empty()) return std::nullopt;
  for (const char c : name) {
    if (!isNameChar(c)) return std::nullopt;
  }
  return ArtworkSize{std::string(name), *width, *height};
}

bool isListed(const std::vector<ArtworkSize>& list, std::string_view name) {
  for (const ArtworkSize& entry : list) {
    if (entry.name == name) return true;
  }
  return false;
}

}  // namespace

std::optional<std::vector<ArtworkSize>> readArtworkList(std::string_view text) {
  std::vector<ArtworkSize> list;
  std::string_view rest = text;
  // An empty text runs no round and gives an empty list, which is not a fault.
  for (unsigned line = 1; !rest.empty(); ++line) {
    const std::size_t end = rest.find('\n');
    std::string_view row = rest.substr(0, end);
    // The newline that ends the last row leaves rest empty, so no blank row follows it; a blank
    // row anywhere else reaches parseLine and is refused.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    std::optional<ArtworkSize> entry = parseLine(row);
    if (!entry) {
      reportArtworkError("sizes.txt line %u: expected \"name width height\"", line);
      return std::nullopt;
    }
    if (isListed(list, entry->name)) {
      reportArtworkError("sizes.txt line %u: %s is listed twice", line, entry->name.c_str());
      return std::nullopt;
    }
    list.push_back(std::move(*entry));
  }
  return list;
}

}  // namespace carousix
