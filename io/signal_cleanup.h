// What a terminating signal must not leave behind: the one file whose name the output writer
// has put in the process's keeping. SIGINT, SIGTERM and SIGHUP remove that file, then end the
// process as the signal itself would, so that its parent sees the usual signal status.
#pragma once

#include <signal.h>

namespace carousix::io {

// Installs the removing handlers for SIGINT, SIGTERM and SIGHUP (leaving alone a signal that
// the process was started with ignored, as `nohup` does) and ignores SIGPIPE, so that writing
// into a pipe whose reader has gone fails as a write error instead of ending the process.
// Installing them again changes nothing.
void prepareSignalsForOutput();

// Holds SIGINT, SIGTERM and SIGHUP back while it lives: a file's name and the handlers' record
// of it change together, between two signals.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t saved_;  // the mask to restore
};

// The file the handlers remove, or null for none. The text must stay alive and unchanged until
// it is replaced; call this within a SignalHold.
void removeOnSignal(const char* path);

}  // namespace carousix::io
