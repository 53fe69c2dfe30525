/*
 * Formats the whole message into a std::string first and only then prints it behind its prefix.
 * The public functions differ in that prefix and in whether a Location is written around the
 * message, so the layout of each kind of place is decided in one switch.
 */
#include "text/report.h"

#include <cstdarg>
#include <string>

#include "text/console.h"
#include "text/text_format.h"

namespace carousix::text {
namespace {

constexpr const char* kError = "ERROR: ";
constexpr const char* kWarning = "WARNING: ";

void print(const char* prefix, const std::string& message) {
  // The message is an argument here, not the format, so a percent sign in the finished text prints
  // as it is.
  consolePrint("%s%s\n", prefix, message.c_str());
}

void printAt(const char* prefix, const Location& location, const std::string& message) {
  // The file name is a view that need not end in NUL, so it is printed by length, which "%.*s"
  // takes as an int.
  const int fileSize = static_cast<int>(location.file.size());
  const char* file = location.file.data();
  // "%llu" and "%llX" need exactly this type; std::uint64_t is unsigned long on 64-bit Linux.
  const auto position = static_cast<unsigned long long>(location.position);
  switch (location.kind) {
    case Location::Kind::kFileOnly:
      consolePrint("%s%.*s: %s\n", prefix, fileSize, file, message.c_str());
      return;
    case Location::Kind::kLine:
      consolePrint("%s%.*s:%llu: %s\n", prefix, fileSize, file, position, message.c_str());
      return;
    case Location::Kind::kOffset:
      consolePrint("%s%.*s: %s at offset 0x%llX\n", prefix, fileSize, file, message.c_str(),
                   position);
      return;
  }
}

}  // namespace

void reportError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = formatTextV(format, args);
  va_end(args);
  print(kError, message);
}

void reportWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = formatTextV(format, args);
  va_end(args);
  print(kWarning, message);
}

void reportErrorAt(const Location& location, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = formatTextV(format, args);
  va_end(args);
  printAt(kError, location, message);
}

void reportWarningAt(const Location& location, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = formatTextV(format, args);
  va_end(args);
  printAt(kWarning, location, message);
}

}  // namespace carousix::text
