#pragma once

// Two byte channels joined in memory, for running both sides of a conversation over the line in
// one test (each side on a thread of its own). Every write can pass through a hook that sees the
// bytes and may change them or drop them, so that a test breaks a chosen block or answer.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "serial/byte_channel.h"

namespace carousix::testing {

// The bytes of one direction, waiting to be read.
class BytePipe {
 public:
  void push(const std::vector<unsigned char>& bytes);
  // Waits up to `timeout` for bytes, then takes as many as fit `buffer`.
  std::size_t pop(std::span<unsigned char> buffer, serial::Milliseconds timeout);
  void clear();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<unsigned char> bytes_;
};

// The hook on one side's writes: may change `bytes`; false drops them.
using WriteHook = std::function<bool(std::vector<unsigned char>& bytes)>;

class MemoryChannel final : public serial::ByteChannel {
 public:
  MemoryChannel(BytePipe& in, BytePipe& out) : in_(in), out_(out) {}

  serial::ReadResult read(std::span<unsigned char> buffer, serial::Milliseconds timeout) override;
  bool write(std::span<const unsigned char> bytes) override;
  void discardInput() override { in_.clear(); }
  bool stopRequested() const override { return stop_; }
  std::string lastError() const override { return "the other end is gone"; }

  void setWriteHook(WriteHook hook) { hook_ = std::move(hook); }
  void requestStop() { stop_ = true; }

 private:
  BytePipe& in_;
  BytePipe& out_;
  WriteHook hook_;
  std::atomic<bool> stop_ = false;
};

// Both ends of one line.
struct MemoryLine {
  BytePipe toB;
  BytePipe toA;
  MemoryChannel a{toA, toB};
  MemoryChannel b{toB, toA};
};

}  // namespace carousix::testing
