// The file a tool writes, replaced whole or not at all.
//
// An output path that names a regular file, or nothing yet, is written to a new file in the
// same folder, which takes the output's name only once commit() has found every byte written
// and the file closed without error. Until then the old file stands as it was, and a run that
// fails, or ends by SIGINT, SIGTERM or SIGHUP, leaves nothing beside it. On Linux the new file
// has no name at all while it is written (O_TMPFILE), so that not even SIGKILL leaves anything
// behind; it gets a hidden name beside the output just before the rename. Elsewhere it has that
// hidden name from the start. Two runs writing the same output each put a whole file in place,
// the last to finish winning.
//
// The new file takes the permission bits of the file it replaces. A path that is a symbolic link
// replaces the file the link names, and the link stays; or, where the output must stay inside its
// folder (the pictures of a decompiled configuration), the link itself is replaced and its target
// left alone. A device, a pipe or any other file that is not a regular file is written in place.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "io/file_message.h"
#include "text/file.h"

namespace carousix::io {

class OutputFile {
 public:
  // How the new file of a regular output is made: without a name where the system allows it,
  // falling back to a hidden name; or under a hidden name from the start.
  enum class NewFile { kAnonymous, kHiddenName };
  // What a symbolic link at the output's path stands for: the file it names, replaced while the
  // link stays; or only itself, replaced by the new file, whatever it names.
  enum class Links { kFollow, kReplace };

  explicit OutputFile(FileMessages messages = FileMessages::kPathOnly, Links links = Links::kFollow)
      : messages_(messages), links_(links) {}
  // Discards what was not committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path` for writing. Prints "ERROR: Cannot create new file <path>" (with the reason,
  // when the messages ask for it) and gives false when the file cannot be made: the folder is
  // missing or cannot be written, or the existing file cannot be written by the user.
  [[nodiscard]] bool open(const char* path, NewFile newFile = NewFile::kAnonymous);

  // The stream to write to, while the file is open.
  std::FILE* stream() const { return stream_.get(); }
  // Whether the output is written in place (a device, a pipe, a terminal): what goes to the
  // stream reaches it at once, and nothing can be taken back.
  bool writesInPlace() const { return inPlace_; }

  // Starts the disk's writing of what the stream has taken so far, once that is a few
  // megabytes more than at the last start, and does not wait for it: the disk then writes while
  // the rest of the text is made, and the fsync of commit() finds little left to wait for. It
  // also takes the disk space of the next few megabytes in one request, which commit() trims
  // to the text. Does nothing for an output written in place, and where the system has no such
  // request.
  void startWriteback();

  // Writes `bytes` to the stream; false when not all of them were taken, whose reason commit()
  // then gives.
  [[nodiscard]] bool write(std::string_view bytes);

  // Puts what was written in place of the output. Prints "ERROR: Cannot write to <path>" (with
  // the reason, when the messages ask for it) and gives false when the stream met an error or
  // flushing, closing or renaming fails; the old file then stands.
  [[nodiscard]] bool commit();

  // Drops what was written; the old file stands and nothing is left beside it.
  void discard();

 private:
  bool openInPlace();
  // Where a path that is a symbolic link is replaced itself: whether `path_` is one.
  bool replacesLink() const;
  // Whether the existing output `info` is a file to replace: a regular file, not the console's
  // own, and the file that target_ names (the links of /proc lead the system elsewhere than
  // their names say).
  bool replaceable(const struct stat& info) const;
  // Makes the new file and its stream; `replaced` is the file it replaces, if any.
  bool createAndOpen(NewFile newFile, const struct stat* replaced);
  // The new file beside target_, without a name or under a hidden one.
  bool createNewFile(NewFile newFile, int& fd);
  // The hidden name beside the output, unique among the runs at work at once.
  std::string hiddenName(int attempt) const;
  bool createHidden(int& fd);
  // Gives the anonymous file `fd` its hidden name, if it has none yet.
  bool linkHidden(int fd);
  // Records the hidden name, for removal when the run fails or a signal ends it.
  void keepHidden(std::string name);
  bool renameOver();
  // Takes disk space ahead of the text written so far, `written` bytes.
  void allocateAhead(int fd, off_t written);
  void removeHidden();
  bool cannotCreate(int error);
  // Resets the state of one file, after a commit or a discard.
  void forget();

  FileMessages messages_;
  Links links_;
  std::string path_;    // as given: the messages name it
  std::string target_;  // the file replaced, symbolic links followed
  std::string hidden_;  // the new file's hidden name, while it has one
  text::File stream_;
  bool inPlace_ = false;
  // How far the file has been handed to the disk by startWriteback.
  off_t writebackFrom_ = 0;
  // How far disk space is taken ahead of the text (none once the file system refuses).
  off_t allocatedTo_ = 0;
  bool allocating_ = true;
  // The reason the first write that failed gave, or 0.
  int writeError_ = 0;
};

// Writes `bytes` as the whole new content of `path` through an OutputFile: the file is replaced
// whole or not at all, with its messages (see open and commit). `links` says what a symbolic
// link at `path` stands for.
[[nodiscard]] bool writeWholeOutput(const char* path, std::string_view bytes,
                                    FileMessages messages = FileMessages::kPathOnly,
                                    OutputFile::Links links = OutputFile::Links::kFollow);

}  // namespace carousix::io
