/*
 * Turns the FileVersion text of a version record into four numbers joined by dots. The record's
 * first translation gives the path of the string, and the text found there is read number by
 * number up to the first thing that does not fit. A missing record, translation or string, or a
 * text without a leading number, gives no version.
 */
#include "app/program_version.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>

#include "text/ascii.h"
#include "text/text_format.h"

namespace carousix {
namespace {

// Reads one "%d" conversion: white space, an optional sign, digits. Values beyond the range of
// int saturate instead of overflowing.
bool scanInt(std::string_view& text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && isCSpace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digits = i;
  long long magnitude = 0;
  while (i < text.size() && isAsciiDigit(static_cast<unsigned char>(text[i]))) {
    // Further digits are consumed but not added once the value passes INT_MAX, so it stays far
    // within long long. 99999999999 stops growing at 9999999999 and ends as 2147483647.
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (text[i] - '0');
    ++i;
  }
  // Returns before `text` or `value` is changed.
  if (i == digits) return false;
  const long long signedValue = negative ? -magnitude : magnitude;
  value = static_cast<int>(signedValue > INT_MAX   ? INT_MAX
                           : signedValue < INT_MIN ? INT_MIN
                                                   : signedValue);
  text.remove_prefix(i);
  return true;
}

}  // namespace

std::optional<std::string> versionFromFileVersion(std::string_view fileVersion) {
  std::array<int, 4> numbers{};
  std::size_t count = 0;
  std::string_view rest = fileVersion;
  while (count < numbers.size() && scanInt(rest, numbers[count])) {
    ++count;
    if (rest.empty() || rest.front() != ',') break;
    rest.remove_prefix(1);
  }
  if (count == 0) return std::nullopt;
  return formatText("%d.%d.%d.%d", numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::optional<std::string> versionFromRecord(const VersionRecord* record) {
  if (record == nullptr) return std::nullopt;
  const auto* translations = record->translations();
  if (translations == nullptr) return std::nullopt;
  // Safe without a size check, since translations() returns null for an empty table.
  const VersionTranslation first = translations->front();
  // Language 0x0809 and code page 0x04b0 give "080904b0"; the digits must be small letters because
  // the lookup is exact.
  const std::string path =
      formatText("\\StringFileInfo\\%02x%02x%02x%02x\\FileVersion", (first.language >> 8) & 0xFFu,
                 first.language & 0xFFu, (first.codePage >> 8) & 0xFFu, first.codePage & 0xFFu);
  const auto fileVersion = record->queryString(path);
  if (!fileVersion) return std::nullopt;
  return versionFromFileVersion(*fileVersion);
}

std::optional<std::string> programVersion() { return versionFromRecord(ownVersionRecord()); }

}  // namespace carousix
