#include "text/console.h"

#include <cstdarg>
#include <cstdio>

#include "text/text_format.h"

namespace carousix {
namespace {

std::string* g_capture = nullptr;
ProblemStream g_problems = ProblemStream::StandardOutput;

std::FILE* streamFor(const std::string& text) {
  const bool problem = text.starts_with("ERROR: ") || text.starts_with("WARNING: ");
  return problem && g_problems == ProblemStream::StandardError ? stderr : stdout;
}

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
    std::FILE* stream = streamFor(text);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
  }
}

void setConsoleCapture(std::string* capture) { g_capture = capture; }

void setProblemStream(ProblemStream stream) { g_problems = stream; }

}  // namespace carousix
