// The one sink for everything the tool tells its user: standard output, one printf-style call
// per message, each flushed as it is printed. Tests redirect it into a string with ConsoleCapture.
#pragma once

#include <string>

namespace carousix {

[[gnu::format(printf, 1, 2)]] void consolePrint(const char* format, ...);

// Sends console output into `capture` (appending) instead of standard output; null restores
// standard output. Gives the capture in place before.
std::string* setConsoleCapture(std::string* capture);

// Collects everything the tool prints while it is alive, instead of standard output or the
// capture alive before it, to which the output goes again once it ends.
class ConsoleCapture {
 public:
  ConsoleCapture() : previous_(setConsoleCapture(&text_)) {}
  ~ConsoleCapture() { setConsoleCapture(previous_); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
  std::string* previous_;
};

}  // namespace carousix
