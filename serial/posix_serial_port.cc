// The serial line through termios (Linux, macOS and the other POSIX systems).

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "serial/serial_port.h"

namespace carousix::serial {
namespace {

// A wait is cut into slices of this length, so that a stop that arrives just before a poll is
// seen without waiting the whole timeout.
constexpr Milliseconds kWaitSlice{100};

// Copied into a string at once, because a later strerror call may overwrite the text it returned.
std::string systemReason(int error) { return std::strerror(error); }

// Empty when the path cannot be examined or its group number has no name in the group database.
std::string owningGroup(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  const struct group* owner = getgrgid(info.st_gid);
  return owner ? owner->gr_name : std::string();
}

// EWOULDBLOCK comes from flock when another holder has the lock, EBUSY from opening a terminal
// held with TIOCEXCL, and ENOTTY from tcgetattr on something that is not a terminal.
OpenFailure failureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return OpenFailure::kMissing;
    case EBUSY:
    case EWOULDBLOCK:
      return OpenFailure::kBusy;
    case EACCES:
    case EPERM:
      return OpenFailure::kForbidden;
    case ENOTTY:
      return OpenFailure::kNotSerial;
    default:
      return OpenFailure::kOther;
  }
}

// Takes the error as a value because the calls made here, such as stat, may change errno.
void fail(const std::string& path, int error, OpenError& out) {
  out.failure = failureOf(error);
  out.reason = systemReason(error);
  if (out.failure == OpenFailure::kForbidden) out.group = owningGroup(path);
}

// Closes the descriptor on every early return of openSerialPort. It cannot be copied, as two
// owners would close the same number; release() leaves -1, which the destructor skips.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// 115,200 8N1, raw, the modem lines ignored; RTS/CTS when asked.
bool setLine(int fd, bool rtsCts) {
  struct termios settings {};
  if (tcgetattr(fd, &settings) != 0) return false;
  cfmakeraw(&settings);
  // CSIZE covers all the character size bits, so it must be cleared before CS8 is set. CLOCAL
  // ignores the carrier line and CREAD turns the receiver on.
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  if (rtsCts) settings.c_cflag |= CRTSCTS;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With both at zero a read returns at once with whatever has arrived; the waiting is done by
  // poll in read().
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (cfsetispeed(&settings, B115200) != 0 || cfsetospeed(&settings, B115200) != 0) return false;
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

class PosixSerialPort final : public ByteChannel {
 public:
  PosixSerialPort(int fd, StopQuery stopQuery) : fd_(fd), stopQuery_(stopQuery) {}
  ~PosixSerialPort() override {
    // What was written goes out before the line is closed (a last command); what arrived unread
    // is dropped.
    tcdrain(fd_.get());
    // Flushing and unlocking need the descriptor still open: fd_ closes it only after this body
    // has run.
    tcflush(fd_.get(), TCIFLUSH);
    flock(fd_.get(), LOCK_UN);
  }

  // Returns as soon as some bytes are there, without waiting to fill the buffer. The deadline is
  // fixed once, so retries do not lengthen the timeout: 250 ms on a silent line become polls of
  // 100, 100 and about 50 ms, with the stop query asked before each. The buffer must not be empty,
  // since a count of zero is reported as a failure.
  ReadResult read(std::span<unsigned char> buffer, Milliseconds timeout) override {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (stopRequested()) return {ReadStatus::kStopped, 0, {}};
      const auto left =
          std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {ReadStatus::kTimeout, 0, {}};
      struct pollfd wait {
        fd_.get(), POLLIN, 0
      };
      const int ready = poll(&wait, 1, static_cast<int>(std::min(left, kWaitSlice).count()));
      // A signal cut the wait short; going round again asks for a stop at once.
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return failed(errno);
      if (ready == 0) continue;
      const ssize_t count = ::read(fd_.get(), buffer.data(), buffer.size());
      if (count > 0) return {ReadStatus::kData, static_cast<std::size_t>(count), {}};
      // The bytes poll announced may be gone by now, or a signal came first; neither is a failure
      // of the line.
      if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // Poll reported an event, yet nothing could be read: the line has hung up. A count of zero
      // sets no errno, so EIO stands in for it.
      if (count == 0 || (wait.revents & (POLLHUP | POLLERR)) != 0) return failed(EIO);
      return failed(errno);
    }
  }

  // True once the system has taken all the bytes, which may still be on their way out. A partial
  // write moves `done` forward and the rest is tried again; an empty span succeeds at once.
  bool write(std::span<const unsigned char> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::write(fd_.get(), bytes.data() + done, bytes.size() - done);
      if (count > 0) {
        done += static_cast<std::size_t>(count);
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno != EAGAIN) return (error_ = systemReason(errno), false);
      // The output queue is full. Wait up to one slice for room, then try again; a poll that times
      // out is no error.
      struct pollfd wait {
        fd_.get(), POLLOUT, 0
      };
      if (poll(&wait, 1, static_cast<int>(kWaitSlice.count())) < 0 && errno != EINTR) {
        return (error_ = systemReason(errno), false);
      }
    }
    return true;
  }

  void discardInput() override { tcflush(fd_.get(), TCIFLUSH); }

  // Without a query nothing ever asks for a stop.
  bool stopRequested() const override { return stopQuery_ && stopQuery_(); }

  std::string lastError() const override { return error_; }

 private:
  // The reason is kept for lastError() as well as returned with the result.
  ReadResult failed(int error) {
    error_ = systemReason(error);
    return {ReadStatus::kFailed, 0, error_};
  }

  FileDescriptor fd_;
  StopQuery stopQuery_;
  std::string error_;
};

}  // namespace

std::unique_ptr<ByteChannel> openSerialPort(const std::string& path, const PortOptions& options,
                                            OpenError& error) {
  // O_NONBLOCK keeps open from waiting for a carrier and makes full or empty queues report EAGAIN,
  // which read() and write() handle. O_NOCTTY keeps the line from becoming the controlling
  // terminal, and O_CLOEXEC keeps it out of programs started later.
  FileDescriptor fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return (fail(path, errno, error), nullptr);
  // The lock is taken before any setting is changed, so a line another lock holder is using is
  // left as it is. flock only stops programs that also ask for the lock; TIOCEXCL below makes
  // later opens fail as well.
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return (fail(path, errno, error), nullptr);
#ifdef TIOCEXCL
  // Anything but a terminal passes by here and is refused by setLine, whose ENOTTY becomes
  // kNotSerial.
  if (isatty(fd.get()) && ioctl(fd.get(), TIOCEXCL) != 0) {
    return (fail(path, errno, error), nullptr);
  }
#endif
  if (!setLine(fd.get(), options.rtsCts)) return (fail(path, errno, error), nullptr);
  // Drops bytes that arrived before the new settings took effect.
  tcflush(fd.get(), TCIOFLUSH);
  return std::make_unique<PosixSerialPort>(fd.release(), options.stopRequested);
}

}  // namespace carousix::serial
