#include "io/signal_cleanup.h"

#include <unistd.h>

#include <atomic>

namespace carousix::io {
namespace {

// A signal handler reaches nothing but what the whole process shares, so the name lives here.
// A lock-free atomic is safe to read from a handler; the text it points to belongs to the
// writer that set it.
std::atomic<const char*> g_removeOnSignal{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t terminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kTerminatingSignals) sigaddset(&set, signal);
  return set;
}

// Only async-signal-safe calls: unlink and raise. SA_RESETHAND has already put the default
// action back; the raised signal waits until the handler returns, then ends the process.
extern "C" void removeFileAndEnd(int signal) {
  if (const char* path = g_removeOnSignal.exchange(nullptr)) unlink(path);
  raise(signal);
}

}  // namespace

void prepareSignalsForOutput() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);

  struct sigaction remove {};
  remove.sa_handler = removeFileAndEnd;
  remove.sa_mask = terminatingSignals();
  remove.sa_flags = static_cast<int>(SA_RESETHAND);
  for (const int signal : kTerminatingSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      sigaction(signal, &remove, nullptr);
    }
  }
}

SignalHold::SignalHold() {
  const sigset_t set = terminatingSignals();
  sigprocmask(SIG_BLOCK, &set, &saved_);
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void removeOnSignal(const char* path) { g_removeOnSignal.store(path); }

}  // namespace carousix::io
