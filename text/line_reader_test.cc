#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace carousix::text {
namespace {

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::vector<std::string> significantLinesOf(std::string_view text) {
  std::vector<std::string> lines;
  forEachSignificantLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// Each line with its line end; a last line without one; a NUL ends a line's text, and the line
// after it is whole again.
TEST(LineReaderTest, LinesOfAText) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(linesOf(""), Lines{});
  EXPECT_EQ(linesOf("\n\n"), (Lines{"\n", "\n"}));
  EXPECT_EQ(linesOf("Device(\"CD\")\r\n{\nTail"), (Lines{"Device(\"CD\")\r\n", "{\n", "Tail"}));
  EXPECT_EQ(linesOf(std::string_view("Button(1)\0cut\nButton(2)\n", 24)),
            (Lines{"Button(1)", "Button(2)\n"}));
  EXPECT_EQ(lineCountBound("a\nb\nc"), 3u);
  EXPECT_EQ(lineCountBound(""), 1u);
}

// Trimmed, without blank and comment lines, a byte order mark at the start dropped.
TEST(LineReaderTest, SignificantLinesOfAText) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(significantLinesOf("\xEF\xBB\xBF  1~A~~T \r\n\n// note\n\t\n2~B~~U"),
            (Lines{"1~A~~T", "2~B~~U"}));
  EXPECT_EQ(significantLinesOf("x\n\xEF\xBB\xBFy"), (Lines{"x", "\xEF\xBB\xBFy"}));
}

}  // namespace
}  // namespace carousix::text
