#pragma once

// A two-way byte stream whose reads wait a bounded time: the remote's serial line, or one end of
// a pseudo-terminal pair in the tests. Everything that talks to the remote (the YMODEM transfers,
// the text commands) goes through this one interface, so that the line of another system is one
// more implementation of it.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>

namespace carousix::serial {

using Milliseconds = std::chrono::milliseconds;

enum class ReadStatus {
  kData,     // at least one byte was read
  kTimeout,  // nothing arrived in the time given
  kStopped,  // the user asked to stop (Ctrl-C) while waiting
  kFailed,   // the line failed (the adapter unplugged, the other end closed); see `reason`
};

struct ReadResult {
  ReadStatus status = ReadStatus::kTimeout;
  std::size_t count = 0;  // bytes read, when `status` is kData
  std::string reason;     // the system's words, when `status` is kFailed
};

class ByteChannel {
 public:
  virtual ~ByteChannel() = default;

  // Reads up to `buffer.size()` bytes, waiting at most `timeout` for the first of them.
  [[nodiscard]] virtual ReadResult read(std::span<unsigned char> buffer, Milliseconds timeout) = 0;

  // Writes all of `bytes`, waiting until the line has taken them; false (and `lastError()` says
  // why) when the line failed.
  [[nodiscard]] virtual bool write(std::span<const unsigned char> bytes) = 0;

  // Drops whatever has arrived and not been read yet.
  virtual void discardInput() = 0;

  // Whether the user has asked to stop (Ctrl-C); a transfer checks it between blocks.
  [[nodiscard]] virtual bool stopRequested() const = 0;

  [[nodiscard]] virtual std::string lastError() const = 0;
};

}  // namespace carousix::serial
