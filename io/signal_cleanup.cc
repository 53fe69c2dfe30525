#include "io/signal_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace carousix::io {
namespace {

// A signal handler reaches nothing but what the whole process shares, so the name lives here.
// A lock-free atomic is safe to read from a handler; the text it points to belongs to the
// writer that set it.
std::atomic<const char*> g_removeOnSignal{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);
// Whether the first terminating signal only asks the run to stop (a link to the remote that must
// be closed and told first), and the signal that did so, or 0.
std::atomic<bool> g_stopFirst{false};
static_assert(std::atomic<bool>::is_always_lock_free);
volatile std::sig_atomic_t g_stopSignal = 0;

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t terminatingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kTerminatingSignals) sigaddset(&set, signal);
  return set;
}

void restoreDefault(int signal) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
}

// Only async-signal-safe calls: sigaction, unlink and raise. When the run asked to be stopped
// first, the first signal is only noted; the wait it interrupts (no SA_RESTART) sees it. Else,
// or at a second signal, the default action is put back; the raised signal waits until the
// handler returns, then ends the process.
extern "C" void removeFileAndEnd(int signal) {
  if (g_stopFirst.load() && g_stopSignal == 0) {
    g_stopSignal = signal;
    return;
  }
  restoreDefault(signal);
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
  remove.sa_flags = 0;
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

void stopOnFirstSignal() {
  g_stopFirst.store(true);
  prepareSignalsForOutput();
}

int stopSignalReceived() { return g_stopSignal; }

void endByStopSignal() {
  const int signal = g_stopSignal;
  if (signal == 0) return;
  g_stopFirst.store(false);
  restoreDefault(signal);
  raise(signal);
}

}  // namespace carousix::io
