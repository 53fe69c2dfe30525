// Our sender and receiver against lrzsz's `rb` and `sb`, a YMODEM of another hand, over a
// pseudo-terminal pair: lrzsz runs on the terminal's side in a scratch folder, we on the other.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fd_channel.h"
#include "tests/support/memory_channel.h"
#include "tests/support/test_support.h"
#include "ymodem/block.h"
#include "ymodem/ymodem.h"

namespace carousix::ymodem {
namespace {

namespace fs = std::filesystem;
using serial::Milliseconds;

std::optional<fs::path> onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// A pseudo-terminal pair: our end and lrzsz's end, in raw mode.
class Terminal {
 public:
  Terminal() {
    ours_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (ours_ < 0 || ::grantpt(ours_) != 0 || ::unlockpt(ours_) != 0) return;
    const char* name = ::ptsname(ours_);
    if (name == nullptr) return;
    theirs_ = ::open(name, O_RDWR | O_NOCTTY);
    termios mode{};
    if (theirs_ < 0 || ::tcgetattr(theirs_, &mode) != 0) return;
    ::cfmakeraw(&mode);
    ::tcsetattr(theirs_, TCSANOW, &mode);
  }
  ~Terminal() {
    if (theirs_ >= 0) ::close(theirs_);
    if (ours_ >= 0) ::close(ours_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool open() const { return ours_ >= 0 && theirs_ >= 0; }
  int ours() const { return ours_; }
  int theirs() const { return theirs_; }

 private:
  int ours_ = -1;
  int theirs_ = -1;
};

// lrzsz's program run in `folder` with its standard input and output on `terminal`, its
// messages into `log`.
class Peer {
 public:
  Peer(const fs::path& program, std::vector<std::string> arguments, const Terminal& terminal,
       const fs::path& folder, const fs::path& log) {
    arguments.insert(arguments.begin(), program.string());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(terminal.theirs(), 0);
      ::dup2(terminal.theirs(), 1);
      if (logFd >= 0) ::dup2(logFd, 2);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (logFd >= 0) ::close(logFd);
  }
  ~Peer() { (void)finish(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Whether the program has ended, its status left for finish().
  bool ended() const {
    if (pid_ <= 0) return true;
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid != 0;
  }

  // The program's exit status, after waiting for it (a bound on a failure, well past any
  // session's length on a loaded machine); -1 when it had to be killed.
  int finish() {
    if (pid_ <= 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int raw = 0;
    while (::waitpid(pid_, &raw, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &raw, 0);
        pid_ = 0;
        return status_ = -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = 0;
    return status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

 private:
  pid_t pid_ = 0;
  int status_ = -1;
};

// lrzsz empties its input just after each answer it writes, so that a block we send at once can
// be lost in between (often, on a loaded machine); lrzsz asks for it again when its timeout runs
// out: 1 s (`-t 10`, its shortest) inside a file, 10 s for block 0 and the first data block
// whatever `-t` says. Ours are longer than both, so that a block is sent again on lrzsz's
// answer only, never also on our timeout, whose late double answer would be taken for the
// answer to the next block. The empty block 0 that ends the batch, lost so, is asked for again
// after 10 s: the wait for its answer spans that. Ours only bound a failure: the line ends a
// wait once lrzsz has ended.
const std::vector<std::string> kQuickTimeout{"-t", "10"};

// The line to lrzsz, whose reads end as a timeout at once when lrzsz has ended and nothing more
// is waiting: no wait of ours outlasts the other side, so a generous one costs nothing.
class PeerLine final : public serial::ByteChannel {
 public:
  PeerLine(int fd, const Peer& peer) : line_(fd), peer_(peer) {}

  serial::ReadResult read(std::span<unsigned char> buffer, Milliseconds timeout) override {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const bool ended = peer_.ended();
      const auto left =
          std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
      const Milliseconds slice = ended ? Milliseconds{0} : std::min(left, Milliseconds{20});
      const serial::ReadResult result = line_.read(buffer, std::max(slice, Milliseconds{0}));
      if (result.status != serial::ReadStatus::kTimeout || ended || left <= Milliseconds{0}) {
        return result;
      }
    }
  }
  bool write(std::span<const unsigned char> bytes) override { return line_.write(bytes); }
  void discardInput() override { line_.discardInput(); }
  bool stopRequested() const override { return false; }
  std::string lastError() const override { return line_.lastError(); }

 private:
  testing::FdChannel line_;
  const Peer& peer_;
};

Options patientOptions() {
  Options options;
  options.answerTimeout = Milliseconds{20'000};
  options.endOfBatchTimeout = Milliseconds{12'000};
  return options;
}

std::vector<std::string> lrzszArguments(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin() + 1, kQuickTimeout.begin(), kQuickTimeout.end());
  return arguments;
}

File patterned(std::size_t size, const std::string& name) {
  File file{name, {}};
  file.bytes.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    file.bytes.push_back(static_cast<unsigned char>((i * 131) ^ (i >> 9)));
  }
  return file;
}

// lrzsz's programs, found on the path; without them the cases are skipped.
class Lrzsz : public ::testing::Test {
 protected:
  void SetUp() override {
    rb_ = onPath("rb");
    sb_ = onPath("sb");
    if (!rb_ || !sb_) GTEST_SKIP() << "lrzsz is missing (rb and sb): install Debian's lrzsz";
  }

  std::optional<fs::path> rb_;
  std::optional<fs::path> sb_;
};

// Each size is a case of its own, so that the cases run side by side: lrzsz waits a second at
// a few steps of every session.
class AgainstLrzsz : public Lrzsz, public ::testing::WithParamInterface<std::size_t> {
 protected:
  File file() const { return patterned(GetParam(), "sent-" + std::to_string(GetParam()) + ".ccf"); }
};

using AgainstLrzszFaults = Lrzsz;

TEST_P(AgainstLrzsz, RbReceivesWhatWeSend) {
  const testing::TempDir folder;
  const fs::path log = folder.path() / "rb.log";
  fs::create_directory(folder.path() / "in");
  Terminal terminal;
  ASSERT_TRUE(terminal.open());
  const File sent = file();
  Peer rb(*rb_, lrzszArguments({"--ymodem", "-b", "-q"}), terminal, folder.path() / "in", log);
  PeerLine line(terminal.ours(), rb);
  const Result result = sendFile(line, sent, patientOptions(), {});
  EXPECT_EQ(rb.finish(), 0) << testing::readWholeFile(log);
  EXPECT_EQ(result.outcome, Outcome::kDone) << result.detail << testing::readWholeFile(log);
  EXPECT_EQ(result.bytesDone, sent.bytes.size());
  const fs::path arrived = folder.path() / "in" / sent.name;
  ASSERT_TRUE(fs::exists(arrived)) << testing::readWholeFile(log);
  EXPECT_TRUE(testing::readWholeFile(arrived) == std::string(sent.bytes.begin(), sent.bytes.end()));
}

TEST_P(AgainstLrzsz, WeReceiveWhatSbSends) {
  for (const bool longBlocks : {true, false}) {
    SCOPED_TRACE(longBlocks ? "in 1024-byte blocks" : "in 128-byte blocks");
    const testing::TempDir folder;
    const fs::path log = folder.path() / "sb.log";
    const File sent = file();
    folder.write(sent.name, std::string(sent.bytes.begin(), sent.bytes.end()));
    Terminal terminal;
    ASSERT_TRUE(terminal.open());
    std::vector<std::string> arguments{"--ymodem", "-q"};
    if (longBlocks) arguments.emplace_back("-k");
    arguments.push_back(sent.name);
    Peer sb(*sb_, lrzszArguments(arguments), terminal, folder.path(), log);
    PeerLine line(terminal.ours(), sb);
    File got;
    const Result result = receiveFile(line, got, patientOptions(), {});
    EXPECT_EQ(sb.finish(), 0) << testing::readWholeFile(log);
    EXPECT_EQ(result.outcome, Outcome::kDone) << result.detail << testing::readWholeFile(log);
    EXPECT_EQ(got.name, sent.name);
    EXPECT_TRUE(got.bytes == sent.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AgainstLrzsz,
                         ::testing::Values(0, 1, 127, 128, 1023, 1024, 1025, std::size_t{1} << 20U),
                         [](const ::testing::TestParamInfo<std::size_t>& size) {
                           return "bytes" + std::to_string(size.param);
                         });

// The line to lrzsz with a hook on what we write, and a stop the hook can ask for.
class HookedLine final : public serial::ByteChannel {
 public:
  HookedLine(serial::ByteChannel& line, testing::WriteHook hook)
      : line_(line), hook_(std::move(hook)) {}

  serial::ReadResult read(std::span<unsigned char> buffer, Milliseconds timeout) override {
    return line_.read(buffer, timeout);
  }
  bool write(std::span<const unsigned char> bytes) override {
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    return !hook_(copy) || line_.write(copy);
  }
  void discardInput() override { line_.discardInput(); }
  bool stopRequested() const override { return stop_; }
  std::string lastError() const override { return line_.lastError(); }
  void requestStop() { stop_ = true; }

 private:
  serial::ByteChannel& line_;
  testing::WriteHook hook_;
  bool stop_ = false;
};

bool isDataBlock(const std::vector<unsigned char>& bytes, unsigned char number) {
  return bytes.size() == kFrameHead + kLongBlock + kFrameTail && bytes[0] == kStx &&
         bytes[1] == number;
}

// lrzsz's own cancel is not among them: it empties the terminal's buffers as it exits, so that
// its CANs never reach this end of a pseudo-terminal (the in-memory tests cover a cancel).
enum class Fault { kCorrupt, kLose, kStop };

struct FaultCase {
  const char* id;
  const char* name;
  Fault fault;
  Outcome outcome;
  bool peerSucceeds;
};

const std::vector<FaultCase> kSendFaults{
    {"corrupt", "a block corrupted once is NAKed and sent again", Fault::kCorrupt, Outcome::kDone,
     true},
    {"lose", "a block lost once is asked for again", Fault::kLose, Outcome::kDone, true},
    {"stop", "our stop cancels rb", Fault::kStop, Outcome::kStopped, false},
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

// One case each, side by side: every session with rb takes a few seconds.
class RbFaults : public Lrzsz, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RbFaults, RbThroughAFault) {
  const File sent = patterned(10'000, "faulty.ccf");
  const FaultCase& c = GetParam();
  SCOPED_TRACE(c.name);
  const testing::TempDir folder;
  const fs::path log = folder.path() / "rb.log";
  Terminal terminal;
  ASSERT_TRUE(terminal.open());
  Peer rb(*rb_, lrzszArguments({"--ymodem", "-b", "-q"}), terminal, folder.path(), log);
  PeerLine fd(terminal.ours(), rb);
  int sendsOfBlock3 = 0;
  HookedLine* self = nullptr;
  HookedLine line(fd, [&](std::vector<unsigned char>& bytes) {
    if (!isDataBlock(bytes, 3)) return true;
    ++sendsOfBlock3;
    if (sendsOfBlock3 > 1) return true;
    switch (c.fault) {
      case Fault::kCorrupt:
        bytes[100] ^= 0x01;
        return true;
      case Fault::kLose:
        return false;
      case Fault::kStop:
        self->requestStop();
        return true;
    }
    return true;
  });
  self = &line;
  const Result result = sendFile(line, sent, patientOptions(), {});
  const int status = rb.finish();
  EXPECT_EQ(result.outcome, c.outcome) << result.detail << testing::readWholeFile(log);
  EXPECT_EQ(status == 0, c.peerSucceeds) << testing::readWholeFile(log);
  if (c.peerSucceeds) {
    EXPECT_EQ(sendsOfBlock3, 2);
    EXPECT_TRUE(testing::readWholeFile(folder.path() / sent.name) ==
                std::string(sent.bytes.begin(), sent.bytes.end()));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, RbFaults, ::testing::ValuesIn(kSendFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& fault) {
                           return std::string(fault.param.id);
                         });

const std::vector<FaultCase> kReceiveFaults{
    {"lose", "our ACK lost: sb sends the block again, kept once", Fault::kLose, Outcome::kDone,
     true},
    {"stop", "our stop cancels sb", Fault::kStop, Outcome::kStopped, false},
};

TEST_F(AgainstLrzszFaults, SbThroughAFault) {
  const File sent = patterned(10'000, "faulty.ccf");
  for (const FaultCase& c : kReceiveFaults) {
    SCOPED_TRACE(c.name);
    const testing::TempDir folder;
    const fs::path log = folder.path() / "sb.log";
    folder.write(sent.name, std::string(sent.bytes.begin(), sent.bytes.end()));
    Terminal terminal;
    ASSERT_TRUE(terminal.open());
    Peer sb(*sb_, lrzszArguments({"--ymodem", "-q", "-k", sent.name}), terminal, folder.path(),
            log);
    PeerLine fd(terminal.ours(), sb);
    int acks = 0;
    HookedLine* self = nullptr;
    // ACKs: block 0, then blocks 1, 2 and 3.
    HookedLine line(fd, [&](std::vector<unsigned char>& bytes) {
      if (bytes.size() != 1 || bytes[0] != kAck || ++acks != 4) return true;
      switch (c.fault) {
        case Fault::kStop:
          self->requestStop();
          return true;
        default:
          return false;
      }
    });
    self = &line;
    File got;
    const Result result = receiveFile(line, got, patientOptions(), {});
    const int status = sb.finish();
    EXPECT_EQ(result.outcome, c.outcome) << result.detail << testing::readWholeFile(log);
    EXPECT_EQ(status == 0, c.peerSucceeds) << testing::readWholeFile(log);
    if (c.peerSucceeds) {
      EXPECT_TRUE(got.bytes == sent.bytes);
    } else {
      EXPECT_EQ(result.bytesDone, 3072U);
    }
  }
}

}  // namespace
}  // namespace carousix::ymodem
