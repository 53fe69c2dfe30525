#pragma once

// The remote's serial line opened through the system's own serial interface, as a ByteChannel:
// 115,200 baud, 8 data bits, no parity, one stop bit, raw, opened for this process alone. Only
// this header is shared; the system's part is one source file (termios on Linux and macOS), so
// that another system's port is one more file behind openSerialPort.

#include <memory>
#include <string>

#include "serial/byte_channel.h"

namespace carousix::serial {

// Asked between waits, and when a wait is interrupted by a signal: whether the user has asked to
// stop.
using StopQuery = bool (*)();

struct PortOptions {
  bool rtsCts = false;  // hardware flow control (RTS/CTS); none by default
  StopQuery stopRequested = nullptr;
};

enum class OpenFailure {
  kNone,
  kMissing,    // no such device
  kBusy,       // another program has it open
  kForbidden,  // the user may not open it
  kNotSerial,  // it is not a serial line
  kOther,
};

struct OpenError {
  OpenFailure failure = OpenFailure::kNone;
  std::string reason;  // the system's words
  std::string group;   // for kForbidden: the group that owns the device, when known
};

// The line at `path`; null, with `error` filled, when it cannot be opened and set up.
[[nodiscard]] std::unique_ptr<ByteChannel> openSerialPort(const std::string& path,
                                                          const PortOptions& options,
                                                          OpenError& error);

}  // namespace carousix::serial
