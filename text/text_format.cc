#include "text/text_format.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace carousix::text {

std::string formatTextV(const char* format, va_list args) {
  // Most texts fit this buffer, and take one formatting pass instead of a measuring one and a
  // writing one.
  char shortText[256];
  va_list attempt;
  va_copy(attempt, args);
  const int length = std::vsnprintf(shortText, sizeof shortText, format, attempt);
  va_end(attempt);
  if (length <= 0) return {};
  // A "%c" of 0 or a "%s" of a text holding NUL would end a C text here.
  if (static_cast<std::size_t>(length) < sizeof shortText) return std::string(shortText);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::string formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatTextV(format, args);
  va_end(args);
  return text;
}

std::size_t formatBoundedV(std::string& destination, std::size_t size, const char* format,
                           va_list args) {
  if (size == 0) return 0;
  std::string text = formatTextV(format, args);
  if (text.size() > size - 1) text.resize(size - 1);
  destination = std::move(text);
  return destination.size();
}

std::size_t formatBounded(std::string& destination, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::size_t kept = formatBoundedV(destination, size, format, args);
  va_end(args);
  return kept;
}

}  // namespace carousix::text
