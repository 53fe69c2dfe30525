// Character tests and name comparison on single bytes. Only the ASCII letters A to Z fold onto
// a to z; every other byte, including those of 128 and above, stands for itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace carousix::text {

constexpr bool isAsciiUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isAsciiLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isAsciiLetter(unsigned char c) { return isAsciiUpper(c) || isAsciiLower(c); }
constexpr bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// White space as the "C" locale knows it: space, tab, line feed, vertical tab, form feed and
// carriage return.
constexpr bool isCSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

constexpr unsigned char asciiLower(unsigned char c) {
  return isAsciiUpper(c) ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
constexpr unsigned char asciiUpper(unsigned char c) {
  return isAsciiLower(c) ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Eight bytes folded at once as asciiLower folds each: the high bit of each byte's low seven
// bits plus an offset tells whether the byte is from 'A' on and whether it is past 'Z' (no byte
// carries into the next), and bytes of 128 and above are left alone.
constexpr std::uint64_t asciiLowerWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  const std::uint64_t low = word & ~kHighBits;
  const std::uint64_t fromA = low + kOnes * (0x80 - 'A');
  const std::uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
  const std::uint64_t upper = fromA & ~pastZ & ~word & kHighBits;
  return word | upper >> 2;  // 0x80 >> 2 is the 0x20 between the cases
}

// Orders two names byte by byte as unsigned values after folding A to Z; a name that is the
// beginning of a longer one comes first. Negative, zero or positive like strcmp.
constexpr int compareNamesFolded(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char ca = asciiLower(static_cast<unsigned char>(a[i]));
    const unsigned char cb = asciiLower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

constexpr bool equalsFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compareNamesFolded(a, b) == 0;
}

constexpr bool startsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsFolded(text.substr(0, prefix.size()), prefix);
}

}  // namespace carousix::text
