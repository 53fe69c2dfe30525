#pragma once

// The command line's flows: the serial port opened by its name, Ctrl-C seen, and the files
// written whole (the configuration received; a send's backup beside the file, numbered -1, -2
// when its name is taken). Every failure says what to do; nothing is written half.

#include <cstdint>
#include <span>
#include <string>

#include "remote/configuration_flow.h"

namespace carousix::remote {

// Copies the remote's configuration to `outputName`, checked by the reader. Returns the exit
// status.
[[nodiscard]] int receiveConfiguration(const LinkOptions& link, const std::string& outputName);

// Sends `bytes`, the file `fileName` already checked, to the remote; the backup goes beside
// `fileName`. Returns the exit status.
[[nodiscard]] int sendConfiguration(const LinkOptions& link, const std::string& fileName,
                                    std::span<const std::uint8_t> bytes,
                                    const SendOptions& options);

// The end of the process once a flow has wound up after Ctrl-C: by that signal, as it would.
void endIfStopped();

}  // namespace carousix::remote
