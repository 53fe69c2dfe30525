#pragma once

// The flows on a line already open, whatever carries it (the system's serial port, a browser's
// Web Serial port): the attention, `q ccf`, the transfer by YMODEM, and for a send the backup of
// what the remote held and `q ccf` again to check the size. Each step's line is printed as it is
// reached; where a file goes is the caller's, through the callbacks given.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "ccf/ccf_reader.h"
#include "remote/remote_link.h"
#include "serial/byte_channel.h"
#include "ymodem/ymodem.h"

namespace carousix::remote {

struct LinkOptions {
  std::string port;  // the line's name in the messages (and the port the command line opens)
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

// Keeps a configuration copied off the remote under `name`; false after its own message.
using KeepFile = std::function<bool(const std::string& name, std::span<const std::uint8_t> bytes)>;

// Where a send's backup goes: `chooseName` gives the name it will have for the one wanted (that
// name, or another beside it, with a line saying so), or "" after the message of why there is
// none; `keep` keeps its bytes.
struct BackupPlace {
  std::function<std::string(const std::string& wanted)> chooseName;
  KeepFile keep;
};

// Copies the remote's configuration off `line` and hands it to `keep` as `outputName`. Returns
// the exit status.
[[nodiscard]] int receiveConfigurationOn(serial::ByteChannel& line, const LinkOptions& link,
                                         const std::string& outputName, const KeepFile& keep);

// Sends `bytes`, the file `fileName` already checked, over `line`, the remote's configuration
// first handed to `backup` under the name `backupName` gives. Returns the exit status.
[[nodiscard]] int sendConfigurationOn(serial::ByteChannel& line, const LinkOptions& link,
                                      const std::string& fileName,
                                      std::span<const std::uint8_t> bytes,
                                      const SendOptions& options, const BackupPlace& backup);

// Whether `bytes`, the file `fileName`, is a CCF file the remote can take: it reads, and fits
// the memory of the model it was made for. False after the message that nothing was sent.
[[nodiscard]] bool checkBeforeSending(std::span<const std::uint8_t> bytes,
                                      const std::string& fileName, const ccf::ReadOptions& read);

// The backup's name for a file and the remote's date and time:
// "<folder>/<name>.on-remote-<date>-<time>.ccf", a ".ccf" ending of the file's name dropped.
[[nodiscard]] std::string backupName(const std::string& fileName, const Inquiry& inquiry);

}  // namespace carousix::remote
