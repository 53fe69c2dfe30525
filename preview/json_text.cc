/*
 * Turns raw bytes into text that a page's script can hold, as JSON string literals or Base64.
 * appendJsonString first judges the whole input as UTF-8 or not, and that one answer decides how
 * each byte from 0x80 up is written; bytes below 0x80 take the same path either way.
 */
#include "preview/json_text.h"

#include <cstdint>

namespace carousix::preview {
namespace {

// Windows-1252 at 0x80 to 0x9F; the five bytes it leaves undefined stand for themselves.
constexpr std::uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char kHexDigits[] = "0123456789abcdef";

// Length of the UTF-8 sequence starting at `at`, or 0 when it is not a valid one (overlong
// forms, surrogates and code points above U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // The range allowed for the second byte; some lead bytes narrow it below, while later bytes may
  // take all of 0x80 to 0xBF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After 0xE0 a lower second byte would be overlong; after 0xED a higher one would be a
    // surrogate, from U+D800 on.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past a text cut off in
  // mid-sequence.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void appendUnicodeEscape(std::string& out, std::uint16_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(unit >> shift) & 0xF];
}

// Appends one byte below 0x80, escaped where JSON or the surrounding page needs it.
void appendAsciiByte(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '<':
    case '>':
    case '&':
      appendUnicodeEscape(out, byte);
      return;
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) {
    appendUnicodeEscape(out, byte);
  } else {
    out += static_cast<char>(byte);
  }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view bytes) {
  const bool utf8 = isValidUtf8(bytes);
  out += '"';
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      appendAsciiByte(out, byte);
    } else if (utf8) {
      out += c;
    } else if (byte < 0xA0) {
      appendUnicodeEscape(out, kWindows1252High[byte - 0x80]);
    } else {
      // From 0xA0 up, Windows-1252 and Unicode share their numbers, so no table is needed.
      appendUnicodeEscape(out, byte);
    }
  }
  out += '"';
}

std::string base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = bytes.size() - at < 3 ? bytes.size() - at : 3;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      // Missing bytes of the last group count as 0, so the shifts below stay the same for each
      // group.
      const std::uint32_t byte = i < count ? static_cast<unsigned char>(bytes[at + i]) : 0;
      group = (group << 8) | byte;
    }
    for (std::size_t i = 0; i < 4; ++i) {
      // count bytes need count + 1 characters and the rest is "=": the single byte "M" gives
      // "TQ==".
      out += i <= count ? kAlphabet[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
  }
  return out;
}

}  // namespace carousix::preview
