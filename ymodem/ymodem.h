#pragma once

// YMODEM with CRC-16 ("YMODEM batch", as in the public XMODEM/YMODEM protocol reference), the way
// the remote sends and takes its configuration: one file a session, block 0 with the file's name
// and size, 1024-byte blocks (128-byte ones for a short tail), a CRC-16 per block, retries on a
// NAK or a timeout, CAN CAN to cancel in both directions, and the empty block 0 that ends the
// batch.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "serial/byte_channel.h"

namespace carousix::ymodem {

struct File {
  std::string name;  // as carried in block 0
  std::vector<unsigned char> bytes;
};

struct Options {
  // How long to wait for the other side's answer to one block (or its first `C`) before trying
  // again, and how many tries a block gets before the transfer is given up.
  serial::Milliseconds answerTimeout{10'000};
  int triesPerBlock = 10;
  // How long the sender waits for the receiver's first `C` in all, and the receiver (asking with
  // `C` every 3 s, or every `answerTimeout` when shorter) for block 0.
  serial::Milliseconds startTimeout{60'000};
  // How long the sender waits for the answer to the empty block 0 that ends the batch. The file
  // is whole on the other side once its EOT is acknowledged, and a receiver may end without its
  // last answer reaching the line: a short wait, a NAK still answered by sending it again.
  serial::Milliseconds endOfBatchTimeout{1'000};
};

// Bytes moved so far of `total` (total 0 while block 0 is not yet in), called after every block.
using ProgressFunction = std::function<void(std::size_t done, std::size_t total)>;

enum class Outcome {
  kDone,
  kNoReceiver,    // the sender never saw the receiver's `C`
  kNoSender,      // the receiver never got block 0
  kCancelled,     // the other side sent CAN CAN
  kStopped,       // the user asked to stop: CAN CAN was sent to the other side
  kTooManyTries,  // a block was refused or unanswered `triesPerBlock` times
  kLineFailed,    // the line itself failed; `detail` holds the system's words
  kBadBlock0,     // block 0 did not hold a name and a size (receiving), or the file ended short
                  // of that size; the name does not fit block 0 (sending)
};

struct Result {
  Outcome outcome = Outcome::kDone;
  std::string detail;         // what went wrong, in words fit for a message
  std::size_t bytesDone = 0;  // bytes the other side acknowledged (sending) or that arrived whole
};

// Sends `file` as a batch of one, then the empty block 0 that ends it.
[[nodiscard]] Result sendFile(serial::ByteChannel& line, const File& file, const Options& options,
                              const ProgressFunction& progress);

// Receives a batch of one file into `file`, its bytes cut to the size block 0 gives (a block's
// padding never reaches the file); a batch of more files keeps the first.
[[nodiscard]] Result receiveFile(serial::ByteChannel& line, File& file, const Options& options,
                                 const ProgressFunction& progress);

// The words of an outcome, for a message ("the remote cancelled the transfer").
[[nodiscard]] const char* describeOutcome(Outcome outcome);

}  // namespace carousix::ymodem
