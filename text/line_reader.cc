#include "text/line_reader.h"

#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace carousix {

LineReader::~LineReader() { std::free(buffer_); }

bool LineReader::next(std::string_view& line) {
  errno = 0;
  const ssize_t length = getline(&buffer_, &capacity_, stream_);
  if (length < 0) {
    if (errno == ENOMEM) throw std::bad_alloc();
    return false;
  }
  const void* nul = std::memchr(buffer_, '\0', static_cast<std::size_t>(length));
  const std::size_t kept = nul == nullptr
                               ? static_cast<std::size_t>(length)
                               : static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_);
  line = std::string_view(buffer_, kept);
  return true;
}

}  // namespace carousix
