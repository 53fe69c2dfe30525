// A simulated remote for the tests: it makes a pseudo-terminal pair, prints the path of the
// end a program opens as its serial port (one line on standard output), and answers on the
// other end as the remote does: `!` or `*` to an ACK (or nothing), `q ccf` from the
// configuration it holds, and `ul ccf` and `dl ccf` by running lrzsz's `sb --ymodem` and
// `rb --ymodem` on a second pseudo-terminal, relaying their bytes. A file received becomes the
// configuration it holds.
//
// remote_sim --file CCF [--answer '!'|'*'|none] [--dirty] [--malformed] [--echo] [--prompt]
//            [--pace] [--cut-ul N] [--cut-dl N] [--received PATH] [--commands PATH]
//
// --pace sends no faster than 115,200 baud would in either direction; --cut-ul N and --cut-dl N
// end the remote (both ends closed) once N bytes of a file sent by ul ccf or taken by dl ccf
// have passed; --received writes the file a dl ccf
// brought; --commands appends every command line received, and "data" when bytes arrived
// during a dl ccf.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
  std::string file;
  char answer = '*';  // 0: never
  bool dirty = false;
  bool malformed = false;
  bool echo = false;
  bool prompt = false;
  bool pace = false;
  long cutUl = -1;  // the remote's sending (ul ccf) ended after this many bytes
  long cutDl = -1;  // its taking (dl ccf)
  std::string received;
  std::string commands;
};

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "remote_sim: %s: %s\n", what, std::strerror(errno));
  std::exit(3);
}

std::optional<Settings> parse(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--file" && hasValue) {
      settings.file = argv[++i];
    } else if (option == "--answer" && hasValue) {
      const std::string value = argv[++i];
      settings.answer = value == "none" ? '\0' : value[0];
    } else if (option == "--dirty") {
      settings.dirty = true;
    } else if (option == "--malformed") {
      settings.malformed = true;
    } else if (option == "--echo") {
      settings.echo = true;
    } else if (option == "--prompt") {
      settings.prompt = true;
    } else if (option == "--pace") {
      settings.pace = true;
    } else if (option == "--cut-ul" && hasValue) {
      settings.cutUl = std::atol(argv[++i]);
    } else if (option == "--cut-dl" && hasValue) {
      settings.cutDl = std::atol(argv[++i]);
    } else if (option == "--received" && hasValue) {
      settings.received = argv[++i];
    } else if (option == "--commands" && hasValue) {
      settings.commands = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  return settings;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void makeRaw(int fd) {
  struct termios settings {};
  if (tcgetattr(fd, &settings) != 0) die("tcgetattr");
  cfmakeraw(&settings);
  tcsetattr(fd, TCSANOW, &settings);
}

// A pseudo-terminal pair, raw; the master's descriptor and the slave's path.
int openPty(std::string& slavePath) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) die("posix_openpt");
  slavePath = ptsname(master);
  const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) die("open slave");
  makeRaw(slave);
  close(slave);
  return master;
}

void writeAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = write(fd, bytes, count);
    if (done < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (done <= 0) return;
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
}

void writeText(int fd, const std::string& text) { writeAll(fd, text.data(), text.size()); }

// Holds a direction of the line to 115,200 baud: ten bit times a byte.
class Pacer {
 public:
  explicit Pacer(bool on) : on_(on) {}
  void take(std::size_t bytes) {
    if (!on_) return;
    sent_ += bytes;
    const auto due = start_ + std::chrono::microseconds(sent_ * 10'000'000 / 115'200);
    std::this_thread::sleep_until(due);
  }

 private:
  bool on_;
  Clock::time_point start_ = Clock::now();
  std::size_t sent_ = 0;
};

class Remote {
 public:
  Remote(Settings settings, int line) : settings_(std::move(settings)), line_(line) {
    configuration_ = readFile(settings_.file);
  }

  void serve() {
    std::string command;
    char byte = 0;
    const auto end = Clock::now() + std::chrono::seconds(120);
    bool seen = false;
    while (Clock::now() < end) {
      struct pollfd wait {
        line_, POLLIN, 0
      };
      poll(&wait, 1, 50);
      const ssize_t got = read(line_, &byte, 1);
      if (got < 0 && errno == EIO && seen) return;  // the program closed its end
      if (got <= 0) continue;
      seen = true;
      if (byte == 0x06) {
        if (settings_.answer != '\0') writeAll(line_, &settings_.answer, 1);
      } else if (byte == '\r') {
        run(command);
        command.clear();
      } else if (byte != '\n') {
        command += byte;
      }
    }
  }

 private:
  void note(const std::string& text) {
    if (settings_.commands.empty()) return;
    std::ofstream(settings_.commands, std::ios::app) << text << "\n";
  }

  void run(const std::string& command) {
    note(command);
    if (settings_.echo) writeText(line_, command + "\r\n");
    if (command == "q ccf") {
      writeText(line_, settings_.malformed ? "ERR 7\r\n" : inquiry());
    } else if (command == "ul ccf") {
      upload();
    } else if (command == "dl ccf") {
      download();
    }
    if (settings_.prompt) writeText(line_, "> ");
  }

  std::string inquiry() const {
    return std::string(settings_.dirty ? "1" : "0") + " " + std::to_string(configuration_.size()) +
           " 20240102 131415\r\n";
  }

  void upload() {
    const std::string path = scratch_ + "/remote.ccf";
    std::ofstream(path, std::ios::binary) << configuration_;
    transfer({"sb", "--ymodem", "-k", "-q", path}, true);
  }

  void download() {
    const std::string folder = scratch_ + "/in";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    transfer({"rb", "--ymodem", "-b", "-q"}, false, folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      configuration_ = readFile(entry.path());
      if (!settings_.received.empty()) {
        std::ofstream(settings_.received, std::ios::binary) << configuration_;
      }
      break;
    }
  }

  // Runs lrzsz on a second pseudo-terminal and relays its bytes until it ends; `sending` when
  // the file goes from it to the program.
  void transfer(const std::vector<std::string>& command, bool sending,
                const std::string& folder = {}) {
    std::string slavePath;
    const int pty = openPty(slavePath);
    // The slave held open here too, so that what lrzsz writes just before it ends stays readable
    // on the master after it has closed its end.
    const int held = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    const pid_t child = fork();
    if (child == 0) runChild(command, slavePath, folder);
    relay(pty, child, sending);
    close(held);
    close(pty);
  }

  [[noreturn]] static void runChild(const std::vector<std::string>& command,
                                    const std::string& slavePath, const std::string& folder) {
    // no controlling terminal
    const int slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) _exit(127);
    // lrzsz puts back the mode it found between files: raw, so that an EOT is never taken as
    // the end of a line's input.
    makeRaw(slave);
    dup2(slave, 0);
    dup2(slave, 1);
    if (!std::getenv("REMOTE_SIM_DEBUG")) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& each : command) argv.push_back(const_cast<char*>(each.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }

  void relay(int pty, pid_t child, bool sending) {
    Pacer toProgram(settings_.pace);
    Pacer toLrzsz(settings_.pace);
    long fileBytes = 0;
    char buffer[1024];
    for (;;) {
      struct pollfd waits[2] = {{pty, POLLIN, 0}, {line_, POLLIN, 0}};
      poll(waits, 2, 50);
      int status = 0;
      const bool ended = waitpid(child, &status, WNOHANG) == child;
      if (waits[0].revents & POLLIN) {
        const ssize_t got = read(pty, buffer, sizeof buffer);
        if (got > 0) {
          toProgram.take(static_cast<std::size_t>(got));
          if (sending) fileBytes += got;
          cutIfDue(fileBytes, sending, child);
          writeAll(line_, buffer, static_cast<std::size_t>(got));
        }
      }
      if (waits[1].revents & POLLIN) {
        const ssize_t got = read(line_, buffer, sizeof buffer);
        if (got > 0) {
          toLrzsz.take(static_cast<std::size_t>(got));
          if (!sending && fileBytes == 0) note("data");
          if (!sending) fileBytes += got;
          cutIfDue(fileBytes, sending, child);
          writeAll(pty, buffer, static_cast<std::size_t>(got));
        }
      }
      if (ended && std::getenv("REMOTE_SIM_DEBUG"))
        std::fprintf(stderr, "lrzsz status %d\n", status);
      if (ended) return drain(pty);
    }
  }

  // What lrzsz wrote just before it ended.
  void drain(int pty) {
    char buffer[1024];
    for (;;) {
      struct pollfd wait {
        pty, POLLIN, 0
      };
      if (poll(&wait, 1, 20) <= 0) return;
      const ssize_t got = read(pty, buffer, sizeof buffer);
      if (got <= 0) return;
      writeAll(line_, buffer, static_cast<std::size_t>(got));
    }
  }

  void cutIfDue(long fileBytes, bool sending, pid_t child) {
    const long cut = sending ? settings_.cutUl : settings_.cutDl;
    if (cut < 0 || fileBytes < cut) return;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(line_);
    std::exit(0);
  }

  Settings settings_;
  int line_;
  std::string configuration_;
  std::string scratch_ = makeScratch();

  static std::string makeScratch() {
    std::string folder = (std::filesystem::temp_directory_path() / "remote_sim.XXXXXX").string();
    if (!mkdtemp(folder.data())) die("mkdtemp");
    return folder;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Settings> settings = parse(argc, argv);
  if (!settings || settings->file.empty()) {
    std::fprintf(stderr, "usage: remote_sim --file CCF [options] (see the source)\n");
    return 2;
  }
  std::string slavePath;
  const int line = openPty(slavePath);
  std::printf("%s\n", slavePath.c_str());
  std::fflush(stdout);
  Remote(*settings, line).serve();
  return 0;
}
