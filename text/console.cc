#include "text/console.h"

#include <cstdarg>
#include <cstdio>

#include "text/text_format.h"

namespace carousix {
namespace {

std::string* g_capture = nullptr;

}  // namespace

void consolePrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatTextV(format, args);
  va_end(args);
  if (g_capture != nullptr) {
    g_capture->append(text);
  } else {
    // Each message goes out at once, so that the log of a run that is stopped shows how far
    // it got.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

std::string* setConsoleCapture(std::string* capture) {
  std::string* previous = g_capture;
  g_capture = capture;
  return previous;
}

}  // namespace carousix
