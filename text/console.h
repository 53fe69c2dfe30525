// The one sink for everything the tool tells its user: standard output (the problems standard
// error, where a tool asks for it), one printf-style call per message, each flushed as it is
// printed. Tests redirect it into a string with ConsoleCapture.
#pragma once

#include <string>

namespace carousix {

[[gnu::format(printf, 1, 2)]] void consolePrint(const char* format, ...);

// Where the messages that report a problem (those beginning "ERROR: " or "WARNING: ") go when
// nothing captures the console: with everything else to standard output, as carousix reports,
// or to standard error, as a tool whose results are its standard output reports them.
enum class ProblemStream { StandardOutput, StandardError };
void setProblemStream(ProblemStream stream);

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
