/*
 * Formats each message into one string, settles whether it is a problem, and hands it to the sink
 * in place or else to a standard stream. The sink and the routing are shared by the whole program
 * and are looked up anew for each message.
 */
#include "text/console.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "text/text_format.h"

namespace carousix::text {
namespace {

// Not owned: a sink must outlive its time here.
ConsoleSink* g_sink = nullptr;
ConsoleRouting g_routing = ConsoleRouting::kAllToStandardOutput;

bool isProblem(std::string_view text) {
  constexpr std::array<std::string_view, 4> kPrefixes{
      "ERROR: ", "WARNING: ", "INTERNAL ERROR: ", "INERNAL ERROR: "};
  for (const std::string_view prefix : kPrefixes) {
    if (text.starts_with(prefix)) return true;
  }
  return false;
}

// Each message goes out at once, so that the log of a run that is stopped shows how far it got.
void emit(const std::string& text, bool problem) {
  // A sink takes precedence over the routing, but still learns whether the message is a problem.
  if (g_sink != nullptr) {
    g_sink->receive(text, problem);
    return;
  }
  std::FILE* stream =
      problem && g_routing == ConsoleRouting::kProblemsToStandardError ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

void consolePrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatTextV(format, args);
  va_end(args);
  emit(text, isProblem(text));
}

void consolePrintAfterProblem(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatTextV(format, args);
  va_end(args);
  // These lines carry no prefix to recognise, so the flag is given outright.
  emit(text, true);
}

ConsoleSink* setConsoleSink(ConsoleSink* sink) {
  ConsoleSink* previous = g_sink;
  g_sink = sink;
  // Handing back the old sink lets captures nest, provided they end in reverse order.
  return previous;
}

void setConsoleRouting(ConsoleRouting routing) { g_routing = routing; }

}  // namespace carousix::text
