// Trimming, field splitting and bounded copying of byte texts. Nothing here allocates beyond
// the destination strings the caller hands in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/ascii.h"

namespace carousix::text {

// A destination size that never cuts a field or a copy.
inline constexpr std::size_t kUnbounded = SIZE_MAX;

// The text without the white space at either end.
constexpr std::string_view trimSpaces(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && isCSpace(static_cast<unsigned char>(text[begin]))) ++begin;
  std::size_t end = text.size();
  while (end > begin && isCSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// Takes the next field of `cursor` up to one of the `delimiters` and advances the cursor past
// that delimiter and the white space after it. The field loses the white space at both ends and
// is cut to size - 1 bytes (size counts a terminator, as for a C buffer); `field` may be null.
// With `skipDelimiters`, delimiters before the field are skipped too. Returns false, storing
// nothing, when no field begins before the end of the text.
bool nextField(std::string_view& cursor, std::string_view delimiters, std::string* field,
               std::size_t size = kUnbounded, bool skipDelimiters = false);
// The same, giving the field as a view into the cursor's text.
bool nextFieldView(std::string_view& cursor, std::string_view delimiters, std::string_view* field,
                   std::size_t size = kUnbounded, bool skipDelimiters = false);

}  // namespace carousix::text
