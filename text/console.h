// The one sink for everything the tool tells its user: one printf-style call per message, each
// flushed as it is printed. carousix prints everything on standard output; the other tools send
// their ERROR and WARNING messages to standard error. Tests redirect it all into a string with
// ConsoleCapture; a job run in memory takes its messages with a ConsoleSink of its own.
#pragma once

#include <string>
#include <string_view>

namespace carousix::text {

[[gnu::format(printf, 1, 2)]] void consolePrint(const char* format, ...);

// Where the console sends a message: everything to standard output; or a message that begins
// with "ERROR: " or "WARNING: " (an INTERNAL ERROR too) to standard error, the rest to standard
// output. A message of several lines goes whole where its first line goes.
enum class ConsoleRouting { kAllToStandardOutput, kProblemsToStandardError };

// Chosen once, by a program's main(); the console starts with AllToStandardOutput.
void setConsoleRouting(ConsoleRouting routing);

// Prints lines without a prefix of their own that go on from an ERROR or WARNING message printed
// just before by other code (what to do about it): they go where that message went, standard
// error when problems go there. A message that is printed whole in one place needs none of this.
[[gnu::format(printf, 1, 2)]] void consolePrintAfterProblem(const char* format, ...);

// Where the console's messages go instead of the standard streams: each message whole, as it
// is printed, with whether it is a problem (an ERROR or WARNING message, or the lines that go on
// from one), which the routing would send to standard error.
class ConsoleSink {
 public:
  virtual void receive(std::string_view text, bool problem) = 0;

 protected:
  ~ConsoleSink() = default;
};

// Sends console output to `sink` instead of the standard streams; null restores them. Gives the
// sink in place before.
ConsoleSink* setConsoleSink(ConsoleSink* sink);

// Collects everything the tool prints while it is alive, instead of standard output or the
// sink in place before it, to which the output goes again once it ends.
class ConsoleCapture final : public ConsoleSink {
 public:
  ConsoleCapture() : previous_(setConsoleSink(this)) {}
  ~ConsoleCapture() { setConsoleSink(previous_); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  void receive(std::string_view text, bool /*problem*/) override { text_.append(text); }

  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
  ConsoleSink* previous_;
};

}  // namespace carousix::text
