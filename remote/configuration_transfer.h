#pragma once

// The remote's configuration copied off it and put on it, step by step, each step's line printed
// as it is reached: the line opened, the attention, `q ccf`, the transfer by YMODEM, and for a
// send the backup of what the remote held beside the file and `q ccf` again to check the size.
// Every failure says what to do; nothing is written half.

#include <cstdint>
#include <span>
#include <string>

#include "remote/remote_link.h"
#include "ymodem/ymodem.h"

namespace carousix::remote {

struct LinkOptions {
  std::string port;
  bool rtsCts = false;
  bool verbose = false;  // every byte exchanged logged on standard error
  LinkTimes times;
  ymodem::Options transfer;
};

struct SendOptions {
  bool force = false;     // sent over a configuration changed on the remote and not copied off
  bool noBackup = false;  // the remote's configuration not copied off first
  bool reboot = false;    // the remote restarted at the end
};

// Copies the remote's configuration to `outputName`, checked by the reader. Returns the exit
// status.
[[nodiscard]] int receiveConfiguration(const LinkOptions& link, const std::string& outputName);

// Sends `bytes`, the file `fileName` already checked, to the remote; the backup goes beside
// `fileName`. Returns the exit status.
[[nodiscard]] int sendConfiguration(const LinkOptions& link, const std::string& fileName,
                                    std::span<const std::uint8_t> bytes,
                                    const SendOptions& options);

// The backup's name for a file and the remote's date and time:
// "<folder>/<name>.on-remote-<date>-<time>.ccf", a ".ccf" ending of the file's name dropped.
[[nodiscard]] std::string backupName(const std::string& fileName, const Inquiry& inquiry);

// The end of the process once a flow has wound up after Ctrl-C: by that signal, as it would.
void endIfStopped();

}  // namespace carousix::remote
