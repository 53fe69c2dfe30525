// What a terminating signal must not leave behind: the one file whose name the output writer
// has put in the process's keeping. SIGINT, SIGTERM and SIGHUP remove that file, then end the
// process as the signal itself would, so that its parent sees the usual signal status; or, for a
// run that asked for it, the first of them only asks the run to stop.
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

// Makes the first SIGINT, SIGTERM or SIGHUP only note that the run must stop, for a run that has
// something to close and say first (the remote's line): a wait it interrupts ends early (the
// handlers do not restart it), the run sees stopSignalReceived() and winds up. A second signal
// ends the process at once, removing the file as above. Installs the handlers as
// prepareSignalsForOutput() does.
void stopOnFirstSignal();

// The signal that asked the run to stop, or 0.
int stopSignalReceived();

// Ends the process by the signal that asked it to stop, as that signal would have, once the run
// has wound up; returns at once when none did.
void endByStopSignal();

}  // namespace carousix::io
