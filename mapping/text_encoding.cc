/*
 * Turns UTF-8 text into single Windows-1252 bytes and sorts the lines of a text by encoding.
 * nextCharacter is the one decoder: isValidUtf8 runs it to the end of a text, linesByEncoding asks
 * isValidUtf8 about a line at a time, and utf8ToCp1252 hands each decoded character to cp1252Byte.
 * A malformed sequence ends the work at once, while a well-formed character without a byte is
 * replaced and listed. appendUtf8 goes the other way, to show a character in a message.
 */
#include "mapping/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "text/ascii.h"
#include "text/line_reader.h"

namespace carousix::mapping {
namespace {

// The characters of bytes 0x80 to 0x9F; 0 where Windows-1252 defines none.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Below 0x80 and from 0xA0 to 0xFF a character has the byte of its own value. Others are searched
// for in the table, and the position found gives the byte: U+2122 stands at index 25 and becomes
// 0x99. U+0081 is in neither place and gives none.
std::optional<char> cp1252Byte(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<char>(character);
  }
  const auto found = std::find(kHighControls.begin(), kHighControls.end(), character);
  if (character == 0 || found == kHighControls.end()) return std::nullopt;
  return static_cast<char>(0x80 + (found - kHighControls.begin()));
}

// Decodes the character at `at` and advances past it; none for a malformed sequence, an
// overlong form, a surrogate or a value above U+10FFFF.
std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& at) {
  // Plain char may be signed, and a negative value would pass the test for ASCII below; `at` must
  // already lie inside the text.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // `least` is the smallest value that needs this many bytes. The pair C0 80 decodes to 0, below
  // 0x80, and is refused as overlong.
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Tested before the continuation bytes are read, so a sequence cut off by the end of the text is
  // not read past it.
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    // Six bits are added per byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = value << 6 | (byte(at + i) & 0x3Fu);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  at += length;
  return value;
}

// Picks the shortest form by range; U+4E2D takes three bytes, E4 B8 AD.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<TextEncoding> textEncodingByName(std::string_view name) {
  if (text::equalsFolded(name, "utf-8") || text::equalsFolded(name, "utf8"))
    return TextEncoding::kUtf8;
  if (text::equalsFolded(name, "cp1252") || text::equalsFolded(name, "windows-1252")) {
    return TextEncoding::kCp1252;
  }
  return std::nullopt;
}

std::string_view textEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kCp1252:
      return "Windows-1252";
    case TextEncoding::kAuto:
      break;
  }
  return "UTF-8 if valid, else Windows-1252";
}

bool isValidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!nextCharacter(text, at)) return false;
  }
  return true;
}

LinesByEncoding linesByEncoding(std::string_view text) {
  text = text::withoutByteOrderMark(text);
  LinesByEncoding lines;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    // Without a further line end find gives npos, and the minimum makes the rest of the text the
    // last line.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const bool ascii = std::all_of(line.begin(), line.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) continue;
    (isValidUtf8(line) ? lines.utf8 : lines.other).add(number);
  }
  return lines;
}

std::optional<std::string> utf8ToCp1252(std::string_view text, std::vector<char32_t>& missing) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<char32_t> character = nextCharacter(text, at);
    // The converted text is dropped here, but characters already put in `missing` stay there.
    if (!character) return std::nullopt;
    const std::optional<char> byte = cp1252Byte(*character);
    if (byte) {
      out += *byte;
      continue;
    }
    out += '?';
    // The list is not cleared at the start, so entries from an earlier call also count as already
    // listed.
    if (std::find(missing.begin(), missing.end(), *character) == missing.end()) {
      missing.push_back(*character);
    }
  }
  return out;
}

std::string describeCharacter(char32_t character) {
  // Room for "U+", up to eight hex digits and the terminating zero.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
  std::string out = code;
  out += " (";
  appendUtf8(out, character);
  out += ')';
  return out;
}

}  // namespace carousix::mapping
