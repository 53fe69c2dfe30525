#include "text/text_format.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace carousix {

std::string formatTextV(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  // A "%c" of 0 or a "%s" of a text holding NUL would end a C text here.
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

}  // namespace carousix
