/*
 * Carries bytes between two channels through locked queues: what one channel writes is pushed into
 * the pipe that the other one pops from. The mutex guards the queue, and a push wakes waiting
 * readers.
 */
#include "tests/support/memory_channel.h"

#include <algorithm>

namespace carousix::testing {

void BytePipe::push(const std::vector<unsigned char>& bytes) {
  {
    const std::lock_guard lock(mutex_);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  arrived_.notify_all();
}

std::size_t BytePipe::pop(std::span<unsigned char> buffer, serial::Milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting too, so bytes pushed earlier are taken at once.
  arrived_.wait_for(lock, timeout, [this] { return !bytes_.empty(); });
  // With 10 bytes queued and room for 4, the other 6 stay for the next pop.
  const std::size_t count = std::min(buffer.size(), bytes_.size());
  std::copy_n(bytes_.begin(), count, buffer.begin());
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
  return count;
}

void BytePipe::clear() {
  const std::lock_guard lock(mutex_);
  bytes_.clear();
}

serial::ReadResult MemoryChannel::read(std::span<unsigned char> buffer,
                                       serial::Milliseconds timeout) {
  const std::size_t count = in_.pop(buffer, timeout);
  if (count == 0) return {serial::ReadStatus::kTimeout, 0, ""};
  return {serial::ReadStatus::kData, count, ""};
}

bool MemoryChannel::write(std::span<const unsigned char> bytes) {
  std::vector<unsigned char> copy(bytes.begin(), bytes.end());
  // Dropped bytes still count as written, like a loss on the line.
  if (!hook_ || hook_(copy)) out_.push(copy);
  return true;
}

}  // namespace carousix::testing
