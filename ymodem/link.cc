/*
 * Reads and writes the line through one buffer whose unread bytes lie from begin_ up to end_.
 * nextByte and readExactly both take from there and call fill only once it is empty, so they can
 * be mixed without losing bytes. purge throws the buffer away along with the line's input. Reads
 * and writes share failure_, which keeps the first reason and is not cleared here.
 */
#include "ymodem/link.h"

#include <algorithm>

#include "ymodem/block.h"

namespace carousix::ymodem {
namespace {

constexpr int kCancelBytes = 8;
// 4 * (3 + 1024 + 2) = 4116 bytes. purge tests this before each read, so the last read may go past
// it.
constexpr std::size_t kMostPurged = 4 * (kFrameHead + kLongBlock + kFrameTail);

}  // namespace

// Discards whatever is buffered, so call it only when that is used up or unwanted; a failed read
// then leaves the buffer empty.
Arrival Link::fill(serial::Milliseconds timeout) {
  begin_ = 0;
  end_ = 0;
  const serial::ReadResult result = line_.read(buffer_, timeout);
  switch (result.status) {
    case serial::ReadStatus::kData:
      end_ = std::min(result.count, buffer_.size());
      // kByte promises at least one byte, which nextByte relies on when it indexes the buffer; an
      // empty read counts as a timeout.
      return end_ > 0 ? Arrival::kByte : Arrival::kTimeout;
    case serial::ReadStatus::kTimeout:
      return Arrival::kTimeout;
    case serial::ReadStatus::kStopped:
      return Arrival::kStopped;
    case serial::ReadStatus::kFailed:
      if (failure_.empty()) failure_ = result.reason;
      return Arrival::kFailed;
  }
  return Arrival::kFailed;
}

Received Link::nextByte(serial::Milliseconds timeout) {
  if (begin_ == end_) {
    const Arrival arrival = fill(timeout);
    if (arrival != Arrival::kByte) return {arrival, 0};
  }
  return {Arrival::kByte, buffer_[begin_++]};
}

// The gap starts anew with each read, so the whole wait can be much longer. On any other result
// than kByte, the bytes already copied to out are consumed.
Arrival Link::readExactly(std::span<unsigned char> out, serial::Milliseconds gap) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (begin_ == end_) {
      const Arrival arrival = fill(gap);
      if (arrival != Arrival::kByte) return arrival;
    }
    // With 100 bytes buffered and 1028 wanted, this copies 100, and the next round refills for the
    // other 928.
    const std::size_t take = std::min(end_ - begin_, out.size() - done);
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_), take,
                out.begin() + static_cast<std::ptrdiff_t>(done));
    begin_ += take;
    done += take;
  }
  return Arrival::kByte;
}

void Link::purge(serial::Milliseconds quiet) {
  begin_ = 0;
  end_ = 0;
  line_.discardInput();
  std::size_t dropped = 0;
  while (dropped < kMostPurged && fill(quiet) == Arrival::kByte) dropped += end_;
  // The last read's bytes are still buffered when the limit ended the loop, so they are dropped
  // here.
  begin_ = 0;
  end_ = 0;
}

bool Link::send(std::span<const unsigned char> bytes) {
  if (line_.write(bytes)) return true;
  if (failure_.empty()) failure_ = line_.lastError();
  return false;
}

bool Link::sendByte(unsigned char byte) { return send(std::span<const unsigned char>(&byte, 1)); }

// Gives no result to the caller, though a failed write is still kept in failure_ if it is the
// first.
void Link::sendCancel() {
  const std::array<unsigned char, kCancelBytes> cancel = [] {
    std::array<unsigned char, kCancelBytes> bytes{};
    bytes.fill(kCan);
    return bytes;
  }();
  (void)send(cancel);
}

}  // namespace carousix::ymodem
