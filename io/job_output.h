// Where a job puts what it makes: a file, replaced whole or not at all, or memory. The job says
// when: it first asks whether the output may be written at all (not one of the inputs), opens
// it before its stages, so that a run that cannot write it says so at once, writes, and
// commits at the end.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "io/file_message.h"
#include "io/input_file.h"
#include "io/output_file.h"

namespace carousix::io {

class JobOutput {
 public:
  virtual ~JobOutput() = default;

  // Notes a further file the job has read, such as a picture, which the output must not be.
  virtual void noteInput(const char* path) = 0;
  // False, after "ERROR: Output file <path> is also an input file", when the output is one of
  // the inputs.
  [[nodiscard]] virtual bool isNotAnInput() = 0;
  // False, after its message, when the output cannot be made.
  [[nodiscard]] virtual bool open() = 0;
  // The stream to write to, once open.
  virtual std::FILE* stream() const = 0;
  // Whether what goes to the stream reaches its reader at once and cannot be taken back.
  virtual bool writesInPlace() const = 0;
  // Called after each piece of a long text has gone to the stream.
  virtual void pieceWritten() = 0;
  // Writes `bytes` to the stream; false when not all were taken (commit() says why).
  [[nodiscard]] virtual bool write(std::string_view bytes) = 0;
  // Puts what was written in place; false, after its message, when that fails.
  [[nodiscard]] virtual bool commit() = 0;
};

// The file at `path`, through an OutputFile: the old file stands until commit().
class FileJobOutput final : public JobOutput {
 public:
  // `inputs` must outlive the output.
  FileJobOutput(const char* path, RunInputs& inputs, FileMessages messages)
      : path_(path), inputs_(inputs), file_(messages) {}

  void noteInput(const char* path) override { inputs_.add(path); }
  bool isNotAnInput() override { return !outputIsAnInput(path_, inputs_); }
  bool open() override { return file_.open(path_); }
  std::FILE* stream() const override { return file_.stream(); }
  bool writesInPlace() const override { return file_.writesInPlace(); }
  void pieceWritten() override { file_.startWriteback(); }
  bool write(std::string_view bytes) override { return file_.write(bytes); }
  bool commit() override { return file_.commit(); }

 private:
  const char* path_;
  RunInputs& inputs_;
  OutputFile file_;
};

// The bytes in memory, taken with bytes() once committed.
class MemoryJobOutput final : public JobOutput {
 public:
  MemoryJobOutput() = default;
  MemoryJobOutput(const MemoryJobOutput&) = delete;
  MemoryJobOutput& operator=(const MemoryJobOutput&) = delete;
  ~MemoryJobOutput() override;

  void noteInput(const char* /*path*/) override {}
  bool isNotAnInput() override { return true; }
  // False, after "ERROR: Out of memory", when the stream cannot be made.
  bool open() override;
  std::FILE* stream() const override { return stream_; }
  bool writesInPlace() const override { return false; }
  void pieceWritten() override {}
  bool write(std::string_view bytes) override;
  // False, after "ERROR: Out of memory", when the stream could not take every byte.
  bool commit() override;

  // What was committed; empty before.
  std::string takeBytes() { return std::move(bytes_); }

 private:
  void closeStream();

  std::FILE* stream_ = nullptr;
  char* buffer_ = nullptr;  // the stream's, freed with it
  std::size_t size_ = 0;
  std::string bytes_;
};

}  // namespace carousix::io
