/*
 * Hands out a stream's lines one at a time as views into a buffer that fill() shifts, grows and
 * refills. A view therefore holds only until the next call of next().
 */
#include "text/line_reader.h"

#include <cstring>

namespace carousix {

LineReader::~LineReader() = default;

bool LineReader::next(std::string_view& line) {
  while (true) {
    const char* start = buffer_.get() + begin_;
    const std::size_t available = end_ - begin_;
    // The first scanned_ unread bytes are known to hold no newline, so a long line is not searched
    // again after each refill.
    const void* newline =
        available > scanned_ ? std::memchr(start + scanned_, '\n', available - scanned_) : nullptr;
    std::size_t length = 0;
    if (newline != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
    } else if (!fill()) {
      if (available == 0) return false;
      length = available;  // the last line, without a line end
    } else {
      continue;
    }
    // Even a fill() that reads nothing may have moved the unread bytes or replaced the buffer.
    start = buffer_.get() + begin_;
    begin_ += length;
    scanned_ = 0;
    const void* nul = std::memchr(start, '\0', length);
    line = std::string_view(
        start,
        nul == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(nul) - start));
    return true;
  }
}

bool LineReader::fill() {
  const std::size_t unread = end_ - begin_;
  scanned_ = unread;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
    begin_ = 0;
    end_ = unread;
  }
  // With the unread bytes at the front, a full buffer means one unfinished line fills it all, or
  // that there is no buffer yet.
  if (end_ == capacity_) {
    const std::size_t capacity = capacity_ == 0 ? kFirstCapacity : 2 * capacity_;
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (unread > 0) std::memcpy(grown.get(), buffer_.get(), unread);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  const std::size_t got = std::fread(buffer_.get() + end_, 1, capacity_ - end_, stream_);
  end_ += got;
  return got > 0;
}

}  // namespace carousix
