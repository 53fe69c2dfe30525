#include "io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "io/signal_cleanup.h"

namespace carousix::io {
namespace {

// Symbolic links followed before a chain counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;
// The hidden name keeps this much of the output's own name at most, so that it stays within the
// length a name may have.
constexpr std::size_t kMaxNameKept = 200;
// Names tried before giving up, each taken already by another file.
constexpr int kMaxNameAttempts = 1000;
// startWriteback hands the text to the disk in steps of this size.
[[maybe_unused]] constexpr off_t kWritebackStep = off_t{8} << 20;
// and takes the disk space ahead of the text in steps of this size.
[[maybe_unused]] constexpr off_t kAllocationStep = off_t{32} << 20;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string_view nameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool readLink(const std::string& path, std::string& link) {
  std::string buffer(256, '\0');
  while (true) {
    const ssize_t size = readlink(path.c_str(), buffer.data(), buffer.size());
    if (size <= 0) return false;
    if (static_cast<std::size_t>(size) < buffer.size()) {
      link.assign(buffer.data(), static_cast<std::size_t>(size));
      return true;
    }
    buffer.resize(2 * buffer.size());
  }
}

// The file `path` names once the symbolic links that it is are followed; it need not exist yet.
// False for a chain of links that does not end.
bool followLinks(std::string path, std::string& target) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    std::string link;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || !readLink(path, link)) {
      target = std::move(path);
      return true;
    }
    const bool fromHere = link.front() == '/' || path.find('/') == std::string::npos;
    path = fromHere ? std::move(link) : folderOf(path) + "/" + link;
  }
  return false;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `info` is the file the console goes to: replacing it would lose the console's lines.
bool isStandardOutput(const struct stat& info) {
  struct stat console {};
  return fstat(STDOUT_FILENO, &console) == 0 && sameFile(info, console);
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const char* path, NewFile newFile) {
  discard();
  path_ = path;
  prepareSignalsForOutput();
  if (replacesLink()) {
    // The link goes, and the new file takes its name: nothing it names is touched.
    target_ = path_;
    return createAndOpen(newFile, nullptr);
  }
  struct stat info {};
  const bool exists = stat(path, &info) == 0;
  if (!followLinks(path_, target_) || (exists && !replaceable(info))) return openInPlace();
  if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    return cannotCreate(errno);
  }
  return createAndOpen(newFile, exists ? &info : nullptr);
}

bool OutputFile::replacesLink() const {
  struct stat info {};
  return links_ == Links::kReplace && lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool OutputFile::createAndOpen(NewFile newFile, const struct stat* replaced) {
  int fd = -1;
  if (!createNewFile(newFile, fd)) return cannotCreate(errno);
  if (replaced && fchmod(fd, replaced->st_mode & 0777) != 0) {
    const int error = errno;
    close(fd);
    return cannotCreate(error);
  }
  stream_.reset(fdopen(fd, "wb"));
  if (!stream_) {
    const int error = errno;
    close(fd);
    return cannotCreate(error);
  }
  return true;
}

bool OutputFile::replaceable(const struct stat& info) const {
  struct stat targetInfo {};
  return S_ISREG(info.st_mode) && !isStandardOutput(info) &&
         stat(target_.c_str(), &targetInfo) == 0 && sameFile(info, targetInfo);
}

bool OutputFile::createNewFile([[maybe_unused]] NewFile newFile, int& fd) {
#ifdef O_TMPFILE
  if (newFile == NewFile::kAnonymous) {
    fd = ::open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return true;
    // A file system without anonymous files refuses them with one of these.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
#endif
  return createHidden(fd);
}

// Early writeback and space taken ahead are Linux calls. Other C libraries may declare their flags
// without the calls (emscripten's does); there the text goes out the plain way.
void OutputFile::startWriteback() {
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
  if (!stream_ || inPlace_ || std::fflush(stream_.get()) != 0) return;
  const int fd = fileno(stream_.get());
  const off_t written = lseek(fd, 0, SEEK_CUR);
  allocateAhead(fd, written);
  if (written - writebackFrom_ < kWritebackStep) return;
  // Only a request: a failure here leaves the writing to the fsync, which reports any error.
  sync_file_range(fd, writebackFrom_, written - writebackFrom_, SYNC_FILE_RANGE_WRITE);
  writebackFrom_ = written;
#endif
}

void OutputFile::allocateAhead(int fd, off_t written) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
  if (!allocating_ || written + kWritebackStep <= allocatedTo_) return;
  // Blocks taken in one go spare the file system reserving them one by one as the text comes.
  // Only a request, past the end of the file: commit() gives back what the text did not fill.
  const off_t from = std::max(written, allocatedTo_);
  allocating_ = fallocate(fd, FALLOC_FL_KEEP_SIZE, from, written + kAllocationStep - from) == 0;
  if (allocating_) allocatedTo_ = written + kAllocationStep;
#else
  (void)fd;
  (void)written;
#endif
}

bool OutputFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_.get()) == bytes.size()) return true;
  if (writeError_ == 0) writeError_ = errno;
  return false;
}

bool OutputFile::commit() {
  int error = 0;
  // The first step that fails gives the reason.
  const auto step = [&error](bool done) {
    if (!done && error == 0) error = errno != 0 ? errno : EIO;
    return done;
  };
  bool ok = stream_ != nullptr;
  if (ok) {
    std::FILE* stream = stream_.get();
    ok = step(std::fflush(stream) == 0);
    if (ok && std::ferror(stream) != 0) {
      error = writeError_ != 0 ? writeError_ : EIO;
      ok = false;
    }
    // The file ends where the text ends: space taken ahead goes back to the file system.
    if (allocatedTo_ > 0) {
      const int fd = fileno(stream);
      ok = ok && step(ftruncate(fd, lseek(fd, 0, SEEK_CUR)) == 0);
    }
    // The text reaches the disk before it takes the output's name, so that not even a crash of
    // the system can leave the name to a file that is not whole.
    if (!inPlace_) {
      ok = ok && step(fsync(fileno(stream)) == 0) && step(linkHidden(fileno(stream)));
    }
    ok = step(std::fclose(stream_.release()) == 0) && ok;
    ok = ok && (inPlace_ || step(renameOver()));
  }
  if (!ok) {
    removeHidden();
    printFileError("Cannot write to", path_.c_str(), error != 0 ? error : EIO, messages_);
  }
  forget();
  return ok;
}

void OutputFile::discard() {
  stream_.reset();
  removeHidden();
  forget();
}

void OutputFile::forget() {
  inPlace_ = false;
  writebackFrom_ = 0;
  allocatedTo_ = 0;
  allocating_ = true;
  writeError_ = 0;
}

bool OutputFile::openInPlace() {
  inPlace_ = true;
  stream_.reset(std::fopen(path_.c_str(), "wb"));
  return stream_ ? true : cannotCreate(errno);
}

std::string OutputFile::hiddenName(int attempt) const {
  const std::string_view name = nameOf(target_);
  return folderOf(target_) + "/." + std::string(name.substr(0, kMaxNameKept)) + "." +
         std::to_string(getpid()) + "-" + std::to_string(attempt);
}

bool OutputFile::createHidden(int& fd) {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    std::string name = hiddenName(attempt);
    const SignalHold hold;
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      keepHidden(std::move(name));
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool OutputFile::linkHidden([[maybe_unused]] int fd) {
  if (!hidden_.empty()) return true;
#ifdef O_TMPFILE
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    std::string name = hiddenName(attempt);
    const SignalHold hold;
    int linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc, the file itself; that needs more rights.
    if (linked != 0 && errno == ENOENT)
      linked = linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      keepHidden(std::move(name));
      return true;
    }
    if (errno != EEXIST) return false;
  }
#endif
  return false;
}

void OutputFile::keepHidden(std::string name) {
  hidden_ = std::move(name);
  removeOnSignal(hidden_.c_str());
}

bool OutputFile::renameOver() {
  const SignalHold hold;
  if (std::rename(hidden_.c_str(), target_.c_str()) != 0) return false;
  removeOnSignal(nullptr);
  hidden_.clear();
  return true;
}

void OutputFile::removeHidden() {
  if (hidden_.empty()) return;
  const SignalHold hold;
  unlink(hidden_.c_str());
  removeOnSignal(nullptr);
  hidden_.clear();
}

bool OutputFile::cannotCreate(int error) {
  stream_.reset();
  removeHidden();
  inPlace_ = false;
  printFileError("Cannot create new file", path_.c_str(), error, messages_);
  return false;
}

bool writeWholeOutput(const char* path, std::string_view bytes, FileMessages messages,
                      OutputFile::Links links) {
  OutputFile file(messages, links);
  if (!file.open(path)) return false;
  const bool written = file.write(bytes);
  return file.commit() && written;
}

}  // namespace carousix::io
