/*
 * Ties the flows to a real serial port and real files. Both entry points go the same way: the stop
 * signal is caught, a Link opens the port, and its channel goes to receiveConfigurationOn or
 * sendConfigurationOn, along with callbacks that choose names and write files. The Link lives on
 * the entry point's stack, so the line must not be used after the flow returns. A port that does
 * not open ends the run with kExitFailure before any callback is called.
 */
#include "remote/configuration_transfer.h"

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "io/exit_status.h"
#include "io/output_file.h"
#include "io/signal_cleanup.h"
#include "serial/byte_log.h"
#include "serial/serial_port.h"
#include "text/console.h"
#include "text/report.h"

namespace carousix::remote {

using io::endByStopSignal;
using io::kExitFailure;
using io::stopOnFirstSignal;
using io::stopSignalReceived;
using io::writeWholeOutput;
using text::consolePrint;
using text::reportError;

namespace {

// freeName cuts this many characters off the wanted name and puts them back after the number, so
// that a numbered backup is still a .ccf file.
constexpr std::string_view kCcfEnding = ".ccf";
// Names tried for a backup whose name is taken: -1 to -99 added.
constexpr int kMostBackupSuffixes = 99;

// Handed to the port when it is opened, which is how a Ctrl-C seen by the signal handler reaches
// code that knows only the channel.
bool stopRequested() { return stopSignalReceived() != 0; }

// The line to the remote, logged when asked.
class Link {
 public:
  // False after the message has been printed, so the caller adds none of its own. With `verbose`
  // the port is wrapped, not replaced: the logging channel passes each call on to it.
  bool open(const LinkOptions& options) {
    serial::OpenError error;
    port_ = serial::openSerialPort(options.port, {options.rtsCts, stopRequested}, error);
    if (!port_) return (reportOpenError(options.port, error), false);
    if (options.verbose) logged_ = std::make_unique<serial::LoggingChannel>(*port_, stderr);
    return true;
  }
  // Call only after `open` has returned true: before that port_ is null. The reference lasts as
  // long as this Link.
  serial::ByteChannel& line() { return logged_ ? *logged_ : *port_; }

 private:
  static void reportOpenError(const std::string& port, const serial::OpenError& error) {
    const char* name = port.c_str();
    const char* reason = error.reason.c_str();
    // Each cause has its own advice, since the remedy differs: plug in the adapter, close the
    // other program, join a group, or name another port. Causes without a remedy of their own
    // share the last message.
    switch (error.failure) {
      case serial::OpenFailure::kMissing:
        reportError(
            "There is no serial port %s (%s): is the cable's adapter plugged in? Its name is "
            "/dev/ttyUSB0 or /dev/ttyACM0 on Linux, /dev/cu.usbserial-... on macOS",
            name, reason);
        break;
      case serial::OpenFailure::kBusy:
        reportError(
            "The serial port %s is in use by another program (%s): close that program "
            "and try again",
            name, reason);
        break;
      case serial::OpenFailure::kForbidden:
        // The group's name appears twice, in the explanation and in the command to type; "dialout"
        // stands in when the error carries none.
        reportError(
            "You may not use the serial port %s (%s): it is for the members of the group %s. Add "
            "yourself to it with: sudo usermod -aG %s $USER, then log out and in again",
            name, reason, error.group.empty() ? "dialout" : error.group.c_str(),
            error.group.empty() ? "dialout" : error.group.c_str());
        break;
      case serial::OpenFailure::kNotSerial:
        reportError("%s is not a serial port (%s): name the port of the remote's cable", name,
                    reason);
        break;
      default:
        reportError("Cannot open the serial port %s (%s)", name, reason);
        break;
    }
  }

  std::unique_ptr<serial::ByteChannel> port_;
  // Null unless `verbose`. It refers to the object port_ owns, so it is declared after it: members
  // are destroyed in reverse order, and the log's last lines are written while the port still
  // exists.
  std::unique_ptr<serial::ByteChannel> logged_;
};

bool exists(const std::string& path) {
  // lstat does not follow symbolic links, so a link whose target is gone still counts as a taken
  // name.
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// `name` must end in ".ccf", as backupName makes it, because the ending is cut off by length and
// not looked for. With "a.ccf" and "a-1.ccf" present, the result is "a-2.ccf"; when -99 is taken
// too, it is empty.
std::string freeName(const std::string& name) {
  if (!exists(name)) return name;
  const std::string stem = name.substr(0, name.size() - kCcfEnding.size());
  for (int suffix = 1; suffix <= kMostBackupSuffixes; ++suffix) {
    std::string candidate = stem + "-" + std::to_string(suffix) + std::string(kCcfEnding);
    if (!exists(candidate)) return candidate;
  }
  return {};
}

// Writes the configuration whole in place of the file.
bool writeWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
  // A view of the same bytes under another type: nothing is copied, and zero bytes are kept
  // because the length goes with it.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return writeWholeOutput(path.c_str(), text, io::FileMessages::kWithReason);
}

// The backup's name: the one wanted, or the first numbered variant of it that is free.
std::string chooseBackupName(const std::string& wanted) {
  const std::string name = freeName(wanted);
  if (name.empty()) {
    reportError(
        "Cannot name the backup: %s and its numbered variants up to -%d all exist; move "
        "some away, or send with --no-backup",
        wanted.c_str(), kMostBackupSuffixes);
    return {};
  }
  // Said only when the name changed, so that the user knows which file holds the backup.
  if (name != wanted) consolePrint("%s exists: the backup is %s\n", wanted.c_str(), name.c_str());
  return name;
}

}  // namespace

// The signal is caught before the port is opened, so that a Ctrl-C during the opening is already
// seen through stopRequested.
int receiveConfiguration(const LinkOptions& link, const std::string& outputName) {
  stopOnFirstSignal();
  Link remote;
  if (!remote.open(link)) return kExitFailure;
  return receiveConfigurationOn(remote.line(), link, outputName, writeWhole);
}

// The two callbacks fill BackupPlace in the order of its fields: chooseBackupName first, then
// writeWhole for the bytes.
int sendConfiguration(const LinkOptions& link, const std::string& fileName,
                      std::span<const std::uint8_t> bytes, const SendOptions& options) {
  stopOnFirstSignal();
  Link remote;
  if (!remote.open(link)) return kExitFailure;
  return sendConfigurationOn(remote.line(), link, fileName, bytes, options,
                             {chooseBackupName, writeWhole});
}

// Meant for after receiveConfiguration or sendConfiguration has returned: by then their Link is
// destroyed, and with it the port object and any log still held back.
void endIfStopped() { endByStopSignal(); }

}  // namespace carousix::remote
