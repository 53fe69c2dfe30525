// Reading the statements the preview draws and plays: the header of a Frame or Button, and the
// look statements (fonts and the remote's four grays). A statement's keyword and arguments are
// read with splitStatementLeniently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csf/statement_fields.h"

namespace carousix::preview {

// A Frame(<label>, x, y, width, height) or Button(<label>, x, y, width, height, number) header,
// keyword letter case ignored. The numbers are read from the right, so a label may hold commas;
// a label that starts and ends with a double quote loses them.
struct ElementHeader {
  bool isButton = false;
  std::string label;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t number = 0;  // buttons only
};
std::optional<ElementHeader> readElementHeader(std::string_view text);

// Black, DarkGray, LightGray and White (letter case and surrounding blanks ignored) as 0 to 3.
std::optional<int> grayLevel(std::string_view word);

// The decimal number at the start of `text` after blanks (as a Font(8) size), saturated at
// 2^31 - 1; none when no digit comes first.
std::optional<int> leadingNumber(std::string_view text);

}  // namespace carousix::preview
