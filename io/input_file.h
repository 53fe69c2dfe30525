// Opening the files a program reads, and knowing them again under any other name.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "io/file_message.h"
#include "text/arena.h"
#include "text/file.h"

namespace carousix::io {

// Opens `path` to read its bytes. A folder cannot be read as a file of lines either. Prints
// "ERROR: Cannot read from <path>" (with the reason, when `messages` asks for it) and gives no
// file when it cannot be read.
text::File openInput(const char* path, FileMessages messages = FileMessages::kPathOnly);

// The whole file at `path`, as its own bytes; none, after "ERROR: Cannot read from <path>" (with
// the reason, when `messages` asks for it), when it cannot be opened or read, or is a folder.
std::optional<std::vector<std::uint8_t>> readWholeInput(
    const char* path, FileMessages messages = FileMessages::kPathOnly);

// The same, in one block that `arena` keeps: the text is viewed there, with no copy of its own.
std::optional<std::string_view> readWholeInput(const char* path, text::Arena& arena,
                                               FileMessages messages = FileMessages::kPathOnly);

// The files a run reads: the files its arguments name and every further file it opens, such as
// the pictures a CSF names. Each is known by its device and inode, so that an output is
// recognised as one of them through a symbolic link, a hard link or another spelling of its path.
class RunInputs {
 public:
  RunInputs() = default;
  RunInputs(std::initializer_list<const char*> paths);

  // Notes the file at `path`, its links followed; a path that names no file adds nothing.
  void add(const char* path);
  // Notes the file `file` reads.
  void add(std::FILE* file);
  // Whether the file known by `device` and `inode` is one of them.
  bool holds(dev_t device, ino_t inode) const;

 private:
  void note(const struct stat& info);

  std::vector<std::pair<dev_t, ino_t>> files_;
};

// Whether `output` names one of `inputs`, its links followed. Prints "ERROR: Output file
// <output> is also an input file" when it does: the run must then write nothing there.
[[nodiscard]] bool outputIsAnInput(const char* output, const RunInputs& inputs);

}  // namespace carousix::io
