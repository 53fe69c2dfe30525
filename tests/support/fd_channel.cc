/*
 * Moves bytes through a file descriptor, with poll() bounding each wait. Reading and discarding
 * poll before they touch the descriptor; writing polls only after the descriptor refuses bytes. A
 * failed read or write leaves its reason in error_.
 */
#include "tests/support/fd_channel.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace carousix::testing {
namespace {

bool waitFor(int fd, short events, serial::Milliseconds timeout) {
  pollfd entry{fd, events, 0};
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  // A hang-up counts as ready too, since poll() reports it unasked; the following read then finds
  // the cause.
  return ready > 0;
}

}  // namespace

serial::ReadResult FdChannel::read(std::span<unsigned char> buffer, serial::Milliseconds timeout) {
  if (!waitFor(fd_, POLLIN, timeout)) return {serial::ReadStatus::kTimeout, 0, ""};
  const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
  if (count > 0) return {serial::ReadStatus::kData, static_cast<std::size_t>(count), ""};
  // A read of 0 bytes sets no errno, hence the fixed text.
  error_ = count == 0 ? "the other end closed" : std::strerror(errno);
  return {serial::ReadStatus::kFailed, 0, error_};
}

bool FdChannel::write(std::span<const unsigned char> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      // After 60 of 100 bytes, the next call offers the remaining 40.
      done += static_cast<std::size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
      waitFor(fd_, POLLOUT, serial::Milliseconds{1'000});
    } else {
      error_ = std::strerror(errno);
      return false;
    }
  }
  return true;
}

void FdChannel::discardInput() {
  std::array<unsigned char, 4096> scratch{};
  while (waitFor(fd_, POLLIN, serial::Milliseconds{0})) {
    // Stops at end or failure, where poll() could report ready for ever.
    if (::read(fd_, scratch.data(), scratch.size()) <= 0) return;
  }
}

}  // namespace carousix::testing
