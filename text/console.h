// The one sink for everything the tool tells its user: one printf-style call per message, each
// flushed as it is printed. carousix prints everything on standard output; the other tools send
// their ERROR and WARNING messages to standard error. Tests redirect it all into a string with
// ConsoleCapture.
#pragma once

#include <string>

namespace carousix {

[[gnu::format(printf, 1, 2)]] void consolePrint(const char* format, ...);

// Where the console sends a message: everything to standard output; or a message that begins
// with "ERROR: " or "WARNING: " (an INTERNAL ERROR too) to standard error, the rest to standard
// output. A message of several lines goes whole where its first line goes.
enum class ConsoleRouting { AllToStandardOutput, ProblemsToStandardError };

// Chosen once, by a program's main(); the console starts with AllToStandardOutput.
void setConsoleRouting(ConsoleRouting routing);

// Sends console output into `capture` (appending) instead of standard output; null restores
// standard output.
void setConsoleCapture(std::string* capture);

// Collects everything the tool prints while it is alive, instead of standard output.
class ConsoleCapture {
 public:
  ConsoleCapture() { setConsoleCapture(&text_); }
  ~ConsoleCapture() { setConsoleCapture(nullptr); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace carousix
