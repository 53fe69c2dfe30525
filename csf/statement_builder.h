// The texts of generated statements, built piece by piece.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "csf/csf_statements.h"

namespace carousix::csf {

// A text put together at compile time, for statements made only of names the program gives.
template <std::size_t Size>
struct FixedText {
  char text[Size + 1] = {};

  constexpr std::string_view view() const { return std::string_view(text, Size); }
};

// The string literals (or constant character arrays) `pieces`, one after the other.
template <std::size_t... Sizes>
constexpr FixedText<((Sizes - 1) + ... + 0)> joinTexts(const char (&... pieces)[Sizes]) {
  FixedText<((Sizes - 1) + ... + 0)> joined;
  char* at = joined.text;
  ((at = std::copy_n(pieces, Sizes - 1, at)), ...);
  return joined;
}

// A statement's keyword as a character array, for joinTexts: kKeywordText<Statement::kAction>.text.
template <Statement statement>
inline constexpr auto kKeywordText = [] {
  constexpr std::string_view keyword = keywordOf(statement);
  FixedText<keyword.size()> text;
  std::copy_n(keyword.data(), keyword.size(), text.text);
  return text;
}();

// Action(), the opening of a button's action list.
inline constexpr auto kActionStatement = joinTexts(kKeywordText<Statement::kAction>.text, "()");

// Writes `value` in decimal at `out`, which has room for ten digits; returns the end. The small
// numbers of positions and sizes take the short ways.
inline char* putDecimal(char* out, std::uint32_t value) {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
  }
  if (value < 1000) {
    out[0] = static_cast<char>('0' + value / 100);
    out[1] = static_cast<char>('0' + value / 10 % 10);
    out[2] = static_cast<char>('0' + value % 10);
    return out + 3;
  }
  return std::to_chars(out, out + 10, value).ptr;
}

// A number's decimal digits, made once for a text that holds it more than once.
class DecimalText {
 public:
  explicit DecimalText(std::uint32_t value)
      : size_(static_cast<std::uint8_t>(putDecimal(digits_, value) - digits_)) {}

  std::string_view view() const { return std::string_view(digits_, size_); }
  // Room for ten digits: every number fits, and a copy of the whole room is one fixed move.
  static constexpr std::size_t kRoom = 10;
  const char* room() const { return digits_; }

 private:
  char digits_[kRoom];
  std::uint8_t size_;
};

// Builds one statement text, on the stack while it is short (as almost every generated
// statement is), so that a panel of buttons costs no allocation per statement.
class StatementBuilder {
 public:
  // Not defaulted: a builder made as StatementBuilder() would have its whole buffer zeroed.
  StatementBuilder() {}  // NOLINT(modernize-use-equals-default)
  StatementBuilder(const StatementBuilder&) = delete;
  StatementBuilder& operator=(const StatementBuilder&) = delete;

  StatementBuilder& add(std::string_view piece) {
    if (piece.size() <= kShort - size_) [[likely]] {
      // An empty view may have no data at all, which memcpy must not be given.
      if (!piece.empty()) std::memcpy(short_ + size_, piece.data(), piece.size());
      size_ += piece.size();
      return *this;
    }
    return addLong(piece);
  }
  // A string literal: its length is known where it is written.
  template <std::size_t N>
  StatementBuilder& add(const char (&literal)[N]) {
    if (N - 1 <= kShort - size_) [[likely]] {
      std::memcpy(short_ + size_, literal, N - 1);
      size_ += N - 1;
      return *this;
    }
    return addLong(std::string_view(literal, N - 1));
  }
  // The statement's keyword and its "(".
  StatementBuilder& opening(Statement statement) { return add(keywordOf(statement)).add("("); }
  StatementBuilder& number(std::uint32_t value) {
    if (kShort - size_ >= kDigits) [[likely]] {
      size_ = static_cast<std::size_t>(putDecimal(short_ + size_, value) - short_);
      return *this;
    }
    char digits[kDigits];
    const auto end = std::to_chars(digits, digits + kDigits, value).ptr;
    return add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  StatementBuilder& add(const DecimalText& number) {
    if (DecimalText::kRoom <= kShort - size_) [[likely]] {
      std::memcpy(short_ + size_, number.room(), DecimalText::kRoom);
      size_ += number.view().size();
      return *this;
    }
    return add(number.view());
  }
  // <kind>("<name>",<x>,<y>,<width>,<height>, the opening of a frame or button statement
  template <std::size_t N>
  StatementBuilder& element(const char (&kind)[N], std::string_view name, std::uint32_t x,
                            std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    constexpr std::size_t kindSize = N - 1;
    // Kind, name, four numbers and the six characters between them, in one go when they fit.
    if (kindSize + name.size() + 4 * kDigits + 6 <= kShort - size_) [[likely]] {
      char* out = short_ + size_;
      std::memcpy(out, kind, kindSize);
      out += kindSize;
      *out++ = '(';
      *out++ = '"';
      if (!name.empty()) std::memcpy(out, name.data(), name.size());
      out += name.size();
      *out++ = '"';
      for (const std::uint32_t value : {x, y, width, height}) {
        *out++ = ',';
        out = putDecimal(out, value);
      }
      size_ = static_cast<std::size_t>(out - short_);
      return *this;
    }
    add(kind).add("(\"").add(name).add("\",").number(x).add(",").number(y).add(",");
    return number(width).add(",").number(height);
  }
  std::string_view text() const {
    return long_.empty() ? std::string_view(short_, size_) : std::string_view(long_);
  }

 private:
  static constexpr std::size_t kShort = 240;
  static constexpr std::size_t kDigits = 10;

  // Moves the text to the heap once it outgrows the stack; the short buffer then counts as
  // full, so that every later piece comes here too.
  [[gnu::noinline]] StatementBuilder& addLong(std::string_view piece) {
    if (long_.empty()) long_.assign(short_, size_);
    size_ = kShort;
    long_.append(piece);
    return *this;
  }

  char short_[kShort];
  std::size_t size_ = 0;
  std::string long_;
};

}  // namespace carousix::csf
