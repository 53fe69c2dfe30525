// The texts of a CCF file are single bytes in the remote font's Latin range, Windows-1252. A CSF
// written in UTF-8 has its texts converted to it; one written in Windows-1252 is taken as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carousix::mapping {

enum class TextEncoding : std::uint8_t {
  kAuto = 0,  // UTF-8 when the whole file is valid UTF-8, else Windows-1252
  kUtf8 = 1,
  kCp1252 = 2,
};

// "utf-8" (or "utf8") and "cp1252" (or "windows-1252"), letter case ignored.
std::optional<TextEncoding> textEncodingByName(std::string_view name);
std::string_view textEncodingName(TextEncoding encoding);

bool isValidUtf8(std::string_view text);

// Some lines of a text, by number from 1: the first few in order, and how many there are in all.
struct LineSample {
  static constexpr std::size_t kKept = 5;
  std::vector<std::size_t> first;
  std::size_t count = 0;
  void add(std::size_t line) {
    if (count++ < kKept) first.push_back(line);
  }
};

// The lines of a text that hold bytes beyond ASCII, by what those bytes are: valid UTF-8 (the
// whole line is), or not, as Windows-1252 texts mostly are not. A byte order mark at the start
// belongs to no line. A text with lines of both kinds was put together from files in both.
struct LinesByEncoding {
  LineSample utf8;
  LineSample other;
};
LinesByEncoding linesByEncoding(std::string_view text);

// A UTF-8 text in Windows-1252. Characters that have no byte there become "?" and are listed,
// once each in order of appearance, in `missing`. Gives none when `text` is not valid UTF-8.
std::optional<std::string> utf8ToCp1252(std::string_view text, std::vector<char32_t>& missing);

// "U+4E2D" and the character itself in UTF-8, e.g. "U+4E2D (中)".
std::string describeCharacter(char32_t character);

}  // namespace carousix::mapping
