#pragma once

// The byte line as the sender and the receiver use it: single bytes and runs of bytes read with
// a timeout through a small buffer (one read of the line takes whatever has arrived), writes, the
// cancel sequence, and the line's first failure kept for the message.

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "serial/byte_channel.h"

namespace carousix::ymodem {

enum class Arrival { kByte, kTimeout, kStopped, kFailed };

struct Received {
  Arrival arrival = Arrival::kTimeout;
  unsigned char byte = 0;
};

class Link {
 public:
  explicit Link(serial::ByteChannel& line) : line_(line) {}

  [[nodiscard]] Received nextByte(serial::Milliseconds timeout);
  // Fills `out`, waiting at most `gap` for each read of the line; kByte when all of it came.
  [[nodiscard]] Arrival readExactly(std::span<unsigned char> out, serial::Milliseconds gap);
  // Drops what has arrived, then reads until the line has been quiet for `quiet` (or a few
  // blocks' worth has come), so that the rest of a broken block is not taken for a new one.
  void purge(serial::Milliseconds quiet);

  [[nodiscard]] bool send(std::span<const unsigned char> bytes);
  [[nodiscard]] bool sendByte(unsigned char byte);
  // The CAN bytes that end a session, sent a few times over in case some are lost.
  void sendCancel();

  [[nodiscard]] bool stopRequested() const { return line_.stopRequested(); }
  // The system's words for the line's failure.
  [[nodiscard]] const std::string& failure() const { return failure_; }

 private:
  [[nodiscard]] Arrival fill(serial::Milliseconds timeout);

  serial::ByteChannel& line_;
  std::array<unsigned char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::string failure_;
};

}  // namespace carousix::ymodem
