// The mistakes of a disc list that carousix takes without a word, or stops at: the list read
// exactly as carousix reads it, every line looked at.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace carousix::list {

// One finding: what is wrong on `line` (0 for the list as a whole), and, when it concerns a
// second line, that line between `text` and `textAfter`.
struct Finding {
  std::size_t line = 0;
  std::string text;
  std::size_t otherLine = 0;
  std::string textAfter;
};

struct CheckReport {
  std::size_t lines = 0;          // every line, blank lines and comments too
  std::size_t discs = 0;          // the lines carousix reads as discs
  std::vector<Finding> findings;  // in line order
};

// Checks the disc list `text`: disc numbers used twice, numbers below 1 or beyond 2147483647 or
// followed by other text, lines with more or fewer than four columns, empty titles, artists that
// differ from another only in case or in spaces, and a list without a disc.
CheckReport checkDiscList(std::string_view text);

// How a finding names a line: "line 12", or the row of the table the line came from.
using PlaceName = std::function<std::string(std::size_t line)>;

// "<file>: line 12: disc 7 again, as on line 3".
std::string findingText(const Finding& finding, std::string_view file, const PlaceName& place);

// "line <n>".
std::string lineName(std::size_t line);

}  // namespace carousix::list
