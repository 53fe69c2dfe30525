// What send and cdlist --send share: a CCF file checked, then sent to the remote.
#pragma once

#include <string>

#include "bridge/command_line.h"
#include "remote/configuration_transfer.h"

namespace carousix::bridge {

// The line to the remote at `port`, as the options ask. CAROUSIX_ATTENTION_MS and
// CAROUSIX_ANSWER_MS in the environment shorten the attention and the wait for one YMODEM answer
// (for the tests of a remote that does not answer).
remote::LinkOptions linkOptions(const std::string& port, const LinkLine& line);

// Reads `path` whole and checks it (the reader; its size against its model's memory), then
// sends it with the backup first; nothing is sent when the check fails. Returns the exit status.
int sendCheckedFile(const std::string& path, const remote::LinkOptions& link,
                    const remote::SendOptions& options, const ccf::ReadOptions& read);

}  // namespace carousix::bridge
