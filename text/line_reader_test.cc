#include "text/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace carousix {
namespace {

std::vector<std::string> linesOfText(std::string_view text) {
  std::vector<std::string> lines;
  forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::vector<std::string> linesOfFile(const std::filesystem::path& path, bool& failed) {
  std::vector<std::string> lines;
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return lines;
  LineReader reader(stream);
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  failed = reader.failed();
  std::fclose(stream);
  return lines;
}

// The stream is read in large pieces: lines that straddle them, lines longer than the first
// piece and a last line without a line end come out as the same lines as from memory.
TEST(LineReaderTest, ReadsTheLinesOfAStreamAsOfTheSameTextInMemory) {
  std::string longLines;
  for (std::size_t length = 1; longLines.size() < (std::size_t{5} << 20); length = length * 3 + 1) {
    longLines += std::string(length % 3000000, 'x') + "\r\n";
  }
  std::string withNuls;
  for (int i = 0; i < 200000; ++i) {
    withNuls += "Button(" + std::to_string(i) + ")";
    withNuls += i % 7 == 0 ? std::string("\0cut\n", 5) : std::string("\n");
  }
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"one line without a line end", "Device(\"CD\")"},
      {"blank lines", "\n\n\n"},
      {"long lines", longLines},
      {"many short lines with NULs", withNuls},
      {"a last line without a line end", withNuls + "Tail"},
  };
  const testing::TempDir dir;
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    bool failed = true;
    const std::vector<std::string> lines = linesOfFile(dir.write("lines.txt", text), failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(lines == linesOfText(text)) << lines.size() << " lines read";
  }
}

}  // namespace
}  // namespace carousix
