/*
 * Finds the remote's four numbers in whatever came back and checks their shapes. parseInquiry cuts
 * the reply at line ends and gives each piece to inquiryOfLine, which trims it to its numbers,
 * splits them and validates each; the first line that passes wins. The pieces are views into the
 * caller's reply, and only the date and time are copied into the result. shownBytes stands apart
 * and makes raw bytes readable in messages.
 */
#include "remote/inquiry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace carousix::remote {
namespace {

constexpr std::string_view kSeparators = " ,;\t";
constexpr std::string_view kLineEnds = "\r\n";
constexpr std::string_view kCommand = "q ccf";
// The largest size taken: ten digits, more than any remote holds, and still within size_t.
constexpr std::size_t kMostSizeDigits = 10;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// Expects digits only and does not check for overflow; it is called on two-digit pieces of text
// that allDigits has already passed.
int number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool validDate(std::string_view date) {
  // The length and digits are checked first, so that the substrings below exist and hold numbers.
  // The day is held to 31 whatever the month: 20240231 passes, 20241302 does not.
  if (date.size() != 8 || !allDigits(date)) return false;
  const int month = number(date.substr(4, 2));
  const int day = number(date.substr(6, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool validTime(std::string_view time) {
  if (time.size() != 6 || !allDigits(time)) return false;
  return number(time.substr(0, 2)) < 24 && number(time.substr(2, 2)) < 60 &&
         number(time.substr(4, 2)) < 60;
}

// The line without the command's echo before it and without a prompt around the numbers: what
// lies before the first digit and after the last.
std::string_view numbersPart(std::string_view line) {
  // Whatever stands before the echo goes with it. In "2> q ccf 0 165888 ..." the 2 of the prompt
  // would otherwise be taken as the first number.
  const std::size_t echo = line.find(kCommand);
  if (echo != std::string_view::npos) line.remove_prefix(echo + kCommand.size());
  const auto first = std::find_if(line.begin(), line.end(), isDigit);
  if (first == line.end()) return {};
  // `base()` of the reverse iterator points just past the last digit, so `last - first` is the
  // length with that digit included.
  const auto last = std::find_if(line.rbegin(), line.rend(), isDigit).base();
  const auto begin = static_cast<std::size_t>(first - line.begin());
  return line.substr(begin, static_cast<std::size_t>(last - first));
}

std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> found;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of(kSeparators, start), text.size());
    // A run of separators gives no empty fields: "1;  0  ;20240102" splits into three.
    if (end > start) found.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return found;
}

std::optional<Inquiry> inquiryOfLine(std::string_view line) {
  const std::vector<std::string_view> numbers = fields(numbersPart(line));
  // Exactly four: a fifth number means some other kind of line, and guessing which four count
  // could give a wrong size.
  if (numbers.size() != 4) return std::nullopt;
  const std::string_view flag = numbers[0];
  const std::string_view size = numbers[1];
  if (flag != "0" && flag != "1") return std::nullopt;
  if (!allDigits(size) || size.size() > kMostSizeDigits) return std::nullopt;
  if (!validDate(numbers[2]) || !validTime(numbers[3])) return std::nullopt;
  Inquiry inquiry;
  inquiry.dirty = flag == "1";
  for (const char c : size) inquiry.size = inquiry.size * 10 + static_cast<std::size_t>(c - '0');
  inquiry.date = std::string(numbers[2]);
  inquiry.time = std::string(numbers[3]);
  return inquiry;
}

}  // namespace

std::optional<Inquiry> parseInquiry(std::string_view reply) {
  std::size_t start = 0;
  // `<=` lets an empty reply, or the empty piece after a final line end, be tried once; it holds
  // no number and is refused. The loop ends because `start` always moves past `end`. The empty
  // piece between CR and LF is refused the same way.
  while (start <= reply.size()) {
    const std::size_t end = std::min(reply.find_first_of(kLineEnds, start), reply.size());
    if (std::optional<Inquiry> inquiry = inquiryOfLine(reply.substr(start, end - start))) {
      return inquiry;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::string shownBytes(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // Where char is signed, 0xFF would be widened to a negative int and printed as FFFFFFFF; as
    // unsigned char it gives <0xFF>, which with its final zero takes 7 of the 8 places.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
      continue;
    }
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "<0x%02X>", byte);
    text += hex.data();
  }
  return text;
}

}  // namespace carousix::remote
