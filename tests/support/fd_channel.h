#pragma once

// A byte channel over an open file descriptor (one end of a pseudo-terminal pair in the tests),
// its reads waiting with poll().

#include "serial/byte_channel.h"

namespace carousix::testing {

class FdChannel final : public serial::ByteChannel {
 public:
  explicit FdChannel(int fd) : fd_(fd) {}

  serial::ReadResult read(std::span<unsigned char> buffer, serial::Milliseconds timeout) override;
  bool write(std::span<const unsigned char> bytes) override;
  void discardInput() override;
  bool stopRequested() const override { return false; }
  std::string lastError() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

}  // namespace carousix::testing
