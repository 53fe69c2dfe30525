/*
 * Collects a job's output in a growing memory stream and keeps a copy only once commit() finds no
 * stream error. open() must have succeeded before write() or commit().
 */
#include "io/job_output.h"

#include <cstdlib>

#include "text/report.h"

namespace carousix::io {

MemoryJobOutput::~MemoryJobOutput() { closeStream(); }

void MemoryJobOutput::closeStream() {
  // Closed before the buffer is freed, since closing may still flush into it.
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  std::free(buffer_);
  buffer_ = nullptr;
  size_ = 0;
}

bool MemoryJobOutput::open() {
  closeStream();
  bytes_.clear();
  stream_ = open_memstream(&buffer_, &size_);
  if (stream_ == nullptr) {
    text::reportError("Out of memory");
    return false;
  }
  return true;
}

bool MemoryJobOutput::write(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
}

bool MemoryJobOutput::commit() {
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  // The flush above is what brings buffer_ and size_ up to date.
  if (written) bytes_.assign(buffer_, size_);
  closeStream();
  if (!written) text::reportError("Out of memory");
  return written;
}

}  // namespace carousix::io
