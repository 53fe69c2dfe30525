// The real carousix binary on hostile input: nesting a million blocks deep, single lines of
// 50 MB, NUL bytes and bytes above 127, a hundred thousand List buttons, and paths that cannot
// be read or written. Every run ends with its clear message and exit status, and no run changes
// an input file. And the output is replaced whole or not at all: a run that fails, fills the
// disk or is killed while writing leaves the earlier output as it was, with nothing beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace carousix {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFiftyMegabytes = 50u << 20;

struct RunResult {
  int status = -1;  // the exit status, or minus the signal that ended the process
  std::string console;
};

// Starts the binary on three paths with its standard output in `consoleFile`; `prepare` runs in
// the child just before the binary, to set its limits or its user.
template <typename Prepare>
pid_t startCarousix(const fs::path& cdList, const fs::path& base, const fs::path& output,
                    const fs::path& consoleFile, Prepare prepare) {
  std::string args[] = {CAROUSIX_BINARY, cdList.string(), base.string(), output.string()};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
  const pid_t child = fork();
  if (child == 0) {
    const int console = open(consoleFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (console < 0 || dup2(console, STDOUT_FILENO) < 0 || !prepare()) _exit(127);
    execv(argv[0], argv);
    _exit(127);
  }
  return child;
}

// The exit status of the child, or minus the signal that ended it.
int waitForEnd(pid_t child) {
  int status = 0;
  if (child <= 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Runs the binary on three paths with its standard output in `consoleFile`; a non-zero
// `stackBytes` limits the stack as `ulimit -s` would.
RunResult runCarousix(const fs::path& cdList, const fs::path& base, const fs::path& output,
                      const fs::path& consoleFile, rlim_t stackBytes) {
  const pid_t child = startCarousix(cdList, base, output, consoleFile, [stackBytes] {
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    if (stackBytes != 0) stack.rlim_cur = stackBytes;
    return setrlimit(RLIMIT_STACK, &stack) == 0;
  });
  RunResult run;
  run.status = waitForEnd(child);
  run.console = testing::readWholeFile(consoleFile);
  return run;
}

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string repeat(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text.append(piece);
  return text;
}

std::string tabs(std::size_t depth) { return std::string(depth, '\t'); }

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != text.npos; at = text.find(from, start)) {
    result.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  return result.append(text.substr(start));
}

std::size_t countOf(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != text.npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// A button of the changer's Main panel, written as the tool writes it.
std::string cdButton(std::string_view name, unsigned number, std::string_view action) {
  const std::string t = tabs(3);
  return t + "Button(\"" + std::string(name) + "\",0,0,80,30," + std::to_string(number) + ")\n" +
         t + "{\n" + t + "\tAction()\n" + t + "\t{\n" + t + "\t\t" + std::string(action) + "\n" +
         t + "\t}\n" + t + "}\n";
}

// A base CSF, tab-indented as the tool writes it: a CD device whose Main panel holds Disc,
// Enter and 0 to 9 (Disc's action is `discAction`), then `cdPanels` inside the CD device and
// `devices` after it. Nothing in it changes on the way through the tool.
std::string baseCsf(std::string_view cdPanels = "", std::string_view devices = "",
                    std::string_view discAction = "IR(\"0000 0001\");") {
  std::string main = "\t\tPanel(\"Main\")\n\t\t{\n" + cdButton("Disc", 1, discAction) +
                     cdButton("Enter", 2, "IR(\"0000 0002\");");
  for (unsigned digit = 0; digit <= 9; ++digit) {
    main += cdButton(std::to_string(digit), 3 + digit, "IR(\"000" + std::to_string(digit) + "\");");
  }
  main += "\t\t}\n";
  return "Pronto(\"Hostile\")\n{\n\tDevice(\"CD\")\n\t{\n" + main + std::string(cdPanels) +
         "\t}\n" + std::string(devices) + "}\n";
}

// `levels` blocks, each inside the one before, from tab depth `depth` on.
std::string nestedBlocks(std::size_t levels, std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) {
    text += tabs(depth + i) + "Level" + std::to_string(i) + "\n" + tabs(depth + i) + "{\n";
  }
  for (std::size_t i = levels; i-- > 0;) text += tabs(depth + i) + "}\n";
  return text;
}

// Each line cut at its first NUL byte, its line end kept.
std::string cutLinesAtNul(std::string_view text) {
  std::string result;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    result.append(line.substr(0, line.find('\0')));
    if (end < text.size()) result.push_back('\n');
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return result;
}

std::string bytesFrom128To255() {
  std::string bytes;
  for (unsigned byte = 128; byte <= 255; ++byte) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

constexpr std::string_view kProgressToLayout = "CD list read\nBase CSF read\nLayout done\n";
constexpr std::string_view kNoListButton =
    "WARNING: No inactive or non-alias CD \"List\" buttons, no link to CD List.\n";
constexpr std::string_view kMergedAndWritten = "Merge done\nCSF output\nCompleted.\n";

class HostileInputTest : public ::testing::Test {
 protected:
  // Writes an input file and remembers its bytes: no run may change them.
  fs::path input(std::string_view name, std::string content) {
    const fs::path path = dir_.write(name, content);
    inputs_.emplace_back(path, std::move(content));
    return path;
  }

  fs::path path(std::string_view name) const { return dir_.path() / name; }

  RunResult run(const fs::path& cdList, const fs::path& base, const fs::path& output,
                rlim_t stackBytes = 0) const {
    return runCarousix(cdList, base, output, path("console.txt"), stackBytes);
  }

  // The output of a run that completed, checked against the console of a full run.
  std::string completedOutput(const fs::path& cdList, const fs::path& base,
                              std::string_view mergeLines, rlim_t stackBytes = 0) const {
    const fs::path output = path("out.csf");
    const RunResult result = run(cdList, base, output, stackBytes);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, std::string(kProgressToLayout) + std::string(mergeLines) +
                                  std::string(kMergedAndWritten));
    return testing::readWholeFile(output);
  }

  void TearDown() override {
    for (const auto& [file, content] : inputs_) {
      EXPECT_TRUE(testing::readWholeFile(file) == content) << file << " was changed";
    }
  }

  testing::TempDir dir_;
  std::vector<std::pair<fs::path, std::string>> inputs_;
};

TEST_F(HostileInputTest, MillionNestedBlocksAreReadSearchedAndDestroyed) {
  const fs::path cdList = input("cdlist.txt", "1~Blue Harbour~BH~Tides\n");
  const fs::path base = input("deep.csf", "Pronto(\"Deep\")\n{\n" + repeat("Level\n{\n", 1000000) +
                                              repeat("}\n", 1000000) + "}\n");
  const fs::path output = path("out.csf");
  const RunResult result = run(cdList, base, output);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, std::string(kProgressToLayout) +
                                "WARNING: No \"CD\" device, no button linked to CD list\n"
                                "ERROR: No \"CD\" device, cannot alias to number buttons\n");
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(HostileInputTest, ThousandsOfNestedBlocksAreWrittenUnderSmallStack) {
  const fs::path cdList = input("cdlist.txt", "1~Blue Harbour~BH~Tides\n~~~Live at Dawn\n");
  const std::string plainBase = baseCsf();
  const std::string deepBase =
      baseCsf("", "\tDevice(\"Other\")\n\t{\n" + nestedBlocks(3000, 2) + "\t}\n");
  const std::string plain = completedOutput(cdList, input("plain.csf", plainBase), kNoListButton);
  // The deep base comes out as it went in, followed by the same CD List device.
  const std::size_t plainEnd = plainBase.size() - 2;
  ASSERT_EQ(plain.compare(0, plainEnd, plainBase, 0, plainEnd), 0);
  const std::string expected = deepBase.substr(0, deepBase.size() - 2) + plain.substr(plainEnd);
  const std::string deep =
      completedOutput(cdList, input("deep.csf", deepBase), kNoListButton, 256 * 1024);
  EXPECT_TRUE(deep == expected) << "the deep base was not written back whole";
}

TEST_F(HostileInputTest, FiftyMegabyteArtistNameIsWrittenWhole) {
  const std::string name = "Zq" + std::string(kFiftyMegabytes, 'q');
  const fs::path base = input("base.csf", baseCsf());
  const std::string shortName =
      completedOutput(input("short.txt", "1~Zq~~Title\n"), base, kNoListButton);
  ASSERT_GE(countOf(shortName, "\"Zq\""), 2u);
  const std::string longName =
      completedOutput(input("long.txt", "1~" + name + "~~Title\n"), base, kNoListButton);
  EXPECT_TRUE(longName == replaceAll(shortName, "\"Zq\"", "\"" + name + "\""))
      << "the long artist name was not written whole wherever the short one stands";
}

TEST_F(HostileInputTest, FiftyMegabyteStatementIsWrittenWhole) {
  const fs::path cdList = input("cdlist.txt", "1~Blue Harbour~BH~Tides\n");
  const std::string longStatement = "IR(\"" + std::string(kFiftyMegabytes, 'y') + "\");";
  const std::string shortOutput =
      completedOutput(cdList, input("short.csf", baseCsf("", "", "IR(\"y\");")), kNoListButton);
  ASSERT_EQ(countOf(shortOutput, "IR(\"y\");"), 1u);
  const std::string longOutput =
      completedOutput(cdList, input("long.csf", baseCsf("", "", longStatement)), kNoListButton);
  EXPECT_TRUE(longOutput == replaceAll(shortOutput, "IR(\"y\");", longStatement))
      << "the long statement was not written whole";
}

TEST_F(HostileInputTest, LinesEndAtTheirFirstNulAndHighBytesStay) {
  const std::string high = bytesFrom128To255();
  const std::string cdListText = bytes(
                                     "// comment \x80\xff\0 1~Hidden~~Comment\n"
                                     "\0"
                                     "1~Hidden~~Line\n"
                                     "1~Caf\xe9 \xff\x80~Caf\xe9~T\xeftle \xa0\xfe\0~ignored~x\n"
                                     "2~\xe9"
                                     "cole~~Le\xe7on\0\n"
                                     "3~") +
                                 high + "~~" + high + "\r\n";
  const std::string other = bytes("\tDevice(\"Other\")\n\t{\0 after a NUL\n\t\tNote(\"") + high +
                            bytes("\")\0Hidden()\n\t\t\0Hidden()\n\t\t// \xff\0\n\t}\0}\n");
  const std::string baseText = baseCsf("", other);
  const std::string dirty =
      completedOutput(input("cdlist.txt", cdListText), input("base.csf", baseText), kNoListButton);
  const std::string clean =
      completedOutput(input("clean.txt", cutLinesAtNul(cdListText)),
                      input("clean.csf", cutLinesAtNul(baseText)), kNoListButton);
  EXPECT_TRUE(dirty == clean) << "a NUL byte did not end its line";
  EXPECT_EQ(dirty.find("Hidden"), dirty.npos);
  EXPECT_NE(dirty.find("\t\tNote(\"" + high + "\")\n"), dirty.npos);
  for (const std::string& text : {bytes("Caf\xe9 \xff\x80"), bytes("T\xeftle \xa0\xfe"),
                                  bytes("\xe9"
                                        "cole"),
                                  bytes("Le\xe7on"), high}) {
    EXPECT_NE(dirty.find("(\"" + text + "\","), dirty.npos) << text;
  }
}

TEST_F(HostileInputTest, HundredThousandListButtonsAreAllLinked) {
  constexpr unsigned kButtons = 100000;
  constexpr unsigned kFirstNumber = 100;
  std::string panel = "\t\tPanel(\"Lists\")\n\t\t{\n";
  std::string linked = panel;
  for (unsigned i = 0; i < kButtons; ++i) {
    const std::string button =
        "\t\t\tButton(\"List\",0,0,10,10," + std::to_string(kFirstNumber + i) + ")\n";
    panel += button;
    linked += button + "\t\t\t{\n\t\t\t\tAction()\n\t\t\t\t{\n" +
              "\t\t\t\t\tJumpDevicePanel(\"CD List\", \"Alphabet\");\n\t\t\t\t}\n\t\t\t}\n";
  }
  panel += "\t\t}\n";
  linked += "\t\t}\n";
  const std::string output = completedOutput(input("cdlist.txt", "1~Blue Harbour~BH~Tides\n"),
                                             input("base.csf", baseCsf(panel)),
                                             "Linked inactive CD \"List\" buttons to CD List\n");
  EXPECT_NE(output.find(linked), output.npos) << "not every List button was linked";
  // The generated buttons start above the largest number of the base.
  const std::size_t device = output.find("\tDevice(\"CD List\")\n");
  ASSERT_NE(device, output.npos);
  const std::string first = " /* Button " + std::to_string(kFirstNumber + kButtons) + " */";
  EXPECT_EQ(output.find(" /* Button ", device), output.find(first, device));
}

// Paths that cannot be used: one clear message, status 1, and no output file made.
TEST_F(HostileInputTest, UnusablePathsAreReported) {
  const fs::path cdList = input("cdlist.txt", "1~Blue Harbour~BH~Tides\n");
  const fs::path base = input("base.csf", baseCsf());
  const fs::path folder = path("folder");
  fs::create_directory(folder);
  const fs::path output = path("out.csf");
  const fs::path inMissingFolder = path("missing") / "out.csf";
  const struct {
    const char* name;
    fs::path cdList, base, output;
    std::string console;
  } cases[] = {
      {"CD list is a folder", folder, base, output, "ERROR: Cannot read from " + folder.string()},
      {"base is a folder", cdList, folder, output, "ERROR: Cannot read from " + folder.string()},
      {"output in a missing folder", cdList, base, inMissingFolder,
       "ERROR: Cannot create new file " + inMissingFolder.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult result = run(c.cdList, c.base, c.output);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, c.console + "\n");
    EXPECT_FALSE(fs::exists(c.output));
  }
  EXPECT_FALSE(fs::exists(path("missing")));
}

TEST_F(HostileInputTest, UnreadableInputIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
  const fs::path cdList = input("cdlist.txt", "1~Blue Harbour~BH~Tides\n");
  const fs::path base = input("base.csf", baseCsf());
  const fs::path output = path("out.csf");
  for (const fs::path& unreadable : {cdList, base}) {
    SCOPED_TRACE(unreadable.filename().string());
    fs::permissions(unreadable, fs::perms::none);
    const RunResult result = run(cdList, base, output);
    fs::permissions(unreadable, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, "ERROR: Cannot read from " + unreadable.string() + "\n");
    EXPECT_FALSE(fs::exists(output));
  }
}

// A full device: the error appears whether the stream fails while writing (an output larger
// than its buffer) or only when it is flushed and closed.
TEST_F(HostileInputTest, OutputOnFullDeviceIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string manyDiscs;
  for (unsigned disc = 1; disc <= 3000; ++disc) {
    manyDiscs += std::to_string(disc) + "~Artist " + std::to_string(disc % 40) + "~~Title\n";
  }
  const fs::path base = input("base.csf", baseCsf());
  for (const fs::path& cdList :
       {input("small.txt", "1~Blue Harbour~BH~Tides\n"), input("large.txt", manyDiscs)}) {
    SCOPED_TRACE(cdList.filename().string());
    const RunResult result = run(cdList, base, "/dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console, std::string(kProgressToLayout) + std::string(kNoListButton) +
                                  "Merge done\nERROR: Cannot write to /dev/full\n");
  }
}

TEST_F(HostileInputTest, OutputNamingAnInputIsRefused) {
  const fs::path cdList = input("cdlist.txt", "1~Blue Harbour~BH~Tides\n");
  const fs::path base = input("base.csf", baseCsf());
  fs::create_symlink(cdList, path("to-cdlist.csf"));
  fs::create_symlink(base, path("to-base.csf"));
  fs::create_symlink(path("to-base.csf"), path("to-link.csf"));
  fs::create_hard_link(base, path("base-again.csf"));
  for (const char* name : {"to-cdlist.csf", "to-base.csf", "to-link.csf", "base-again.csf"}) {
    SCOPED_TRACE(name);
    const RunResult result = run(cdList, base, path(name));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.console,
              "ERROR: Output file " + path(name).string() + " is also an input file\n");
  }
  EXPECT_TRUE(fs::is_symlink(path("to-cdlist.csf")));
}

// --- The output: replaced whole or not at all ---------------------------------------------------

constexpr std::string_view kEarlierOutput = "an earlier output\n";

// `count` discs by a few hundred artists whose names begin with `artist`.
std::string manyDiscs(unsigned count, std::string_view artist = "Artist ") {
  std::string list;
  for (unsigned disc = 1; disc <= count; ++disc) {
    list += std::to_string(disc) + "~" + std::string(artist) + std::to_string(disc % 300) +
            "~~Title " + std::to_string(disc) + "\n";
  }
  return list;
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The size of the regular file that the running `child` has open in `folder` (its new output),
// or -1 while it has none.
long long newFileSize(pid_t child, const fs::path& folder) {
  const std::string prefix = fs::canonical(folder).string() + "/";
  std::error_code error;
  for (const auto& entry :
       fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
    std::error_code linkError;
    const std::string target = fs::read_symlink(entry.path(), linkError).string();
    struct stat info {};
    if (!linkError && target.starts_with(prefix) && stat(entry.path().c_str(), &info) == 0 &&
        S_ISREG(info.st_mode)) {
      return info.st_size;
    }
  }
  return -1;
}

bool noPreparation() { return true; }

// The console of a run that is writing its output: the CD List device is drawn straight into
// the output, so "Merge done" comes once the whole text is written.
const std::string kWhileWriting = std::string(kProgressToLayout) + std::string(kNoListButton);
// The console of a run that has written its whole output.
const std::string kUpToTheWrite = kWhileWriting + "Merge done\n";

// A pipe takes what is written at once: a run whose merge fails (the last button numbers are
// taken) writes nothing into it, and a run that succeeds the text a file would get.
TEST_F(HostileInputTest, PipeOutputGetsNothingFromAFailedMerge) {
  const std::string amplifier =
      "\tDevice(\"Amplifier\")\n\t{\n\t\tPanel(\"Main\")\n\t\t{\n"
      "\t\t\tButton(\"Mute\",0,0,80,30,4294967294)\n\t\t}\n\t}\n";
  const fs::path cdList = input("cdlist.txt", manyDiscs(20));
  const fs::path good = input("good.csf", baseCsf());
  const fs::path full = input("full.csf", baseCsf("", amplifier));
  const std::string expected = completedOutput(cdList, good, kNoListButton);
  struct Case {
    const char* name;
    fs::path base;
    int status;
    std::string console;
    std::string piped;
  };
  const Case cases[] = {
      {"merge fails", full, 1,
       std::string(kProgressToLayout) + std::string(kNoListButton) +
           "ERROR: No free button numbers left for the CD List device\n",
       ""},
      {"merge succeeds", good, 0,
       std::string(kProgressToLayout) + std::string(kNoListButton) + std::string(kMergedAndWritten),
       expected},
  };
  const fs::path fifo = path("out.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t child = startCarousix(cdList, c.base, fifo, path("console.txt"), noPreparation);
    std::FILE* reader = std::fopen(fifo.c_str(), "rb");
    ASSERT_NE(reader, nullptr);
    std::string piped;
    char piece[4096];
    for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, reader)) > 0;) {
      piped.append(piece, got);
    }
    std::fclose(reader);
    EXPECT_EQ(waitForEnd(child), c.status);
    EXPECT_EQ(testing::readWholeFile(path("console.txt")), c.console);
    EXPECT_TRUE(piped == c.piped) << piped.size() << " bytes came through the pipe";
  }
}

TEST_F(HostileInputTest, FailedWriteOnAFullDiskLeavesTheOldOutput) {
  const fs::path cdList = input("cdlist.txt", manyDiscs(3000));
  const fs::path base = input("base.csf", baseCsf());
  const fs::path old = input("old.csf", std::string(kEarlierOutput));
  const fs::path disk = path("disk");
  fs::create_directory(disk);
  // A small disk of the run's own, which only the run sees; 77 when it cannot be had here.
  const char* script = R"(mount -t tmpfs -o size=256k carousix-test "$1" || exit 77
cp "$2" "$1/out.csf" || exit 77
"$3" "$4" "$5" "$1/out.csf" > "$6"
status=$?
ls -A "$1" > "$7"
cp "$1/out.csf" "$8"
exit $status)";
  const fs::path console = path("console.txt");
  const fs::path listing = path("listing.txt");
  const fs::path after = path("after.csf");
  const std::string args[] = {disk.string(), old.string(),     CAROUSIX_BINARY,  cdList.string(),
                              base.string(), console.string(), listing.string(), after.string()};
  const pid_t child = fork();
  if (child == 0) {
    execlp("unshare", "unshare", "-rm", "sh", "-c", script, "sh", args[0].c_str(), args[1].c_str(),
           args[2].c_str(), args[3].c_str(), args[4].c_str(), args[5].c_str(), args[6].c_str(),
           args[7].c_str(), nullptr);
    _exit(77);
  }
  const int status = waitForEnd(child);
  if (status == 77) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_EQ(status, 1);
  const std::string output = (disk / "out.csf").string();
  EXPECT_EQ(testing::readWholeFile(console),
            kUpToTheWrite + "ERROR: Cannot write to " + output + "\n");
  EXPECT_EQ(testing::readWholeFile(listing), "out.csf\n");
  EXPECT_EQ(testing::readWholeFile(after), kEarlierOutput);
}

// Waits until the running `child` has written a megabyte of its new output in `folder`; false
// when it ended before that.
bool waitUntilWriting(pid_t child, const fs::path& folder) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (newFileSize(child, folder) < (1 << 20)) {
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        ended.si_pid != 0 || std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// SIGKILL and SIGTERM while the new output is written: the earlier output stands, nothing is left
// beside it, and the console shows how far the run got.
TEST_F(HostileInputTest, RunKilledWhileWritingLeavesTheOldOutput) {
  const fs::path cdList = input("cdlist.txt", manyDiscs(50000));
  const fs::path base = input("base.csf", baseCsf());
  const fs::path folder = path("out");
  fs::create_directory(folder);
  const fs::path output = folder / "out.csf";
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal == SIGKILL ? "SIGKILL" : "SIGTERM");
    dir_.write("out/out.csf", kEarlierOutput);
    // The signal goes once a megabyte of the new output is written; a run that ends first (it
    // never has so far) is tried again.
    int status = 0;
    for (int attempt = 0; attempt < 3 && status != -signal; ++attempt) {
      const pid_t child = startCarousix(cdList, base, output, path("console.txt"), noPreparation);
      if (waitUntilWriting(child, folder)) kill(child, signal);
      status = waitForEnd(child);
    }
    EXPECT_EQ(status, -signal);
    EXPECT_EQ(testing::readWholeFile(path("console.txt")), kWhileWriting);
    EXPECT_EQ(testing::readWholeFile(output), kEarlierOutput);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"out.csf"});
  }
}

// The second run starts while the first is writing a large output, and ends first.
TEST_F(HostileInputTest, TwoRunsAtOnceEachLeaveAWholeOutput) {
  const fs::path base = input("base.csf", baseCsf());
  const fs::path large = input("large.txt", manyDiscs(50000));
  const fs::path small = input("small.txt", "1~Blue Harbour~BH~Tides\n");
  const std::string largeOutput = completedOutput(large, base, kNoListButton);
  const std::string smallOutput = completedOutput(small, base, kNoListButton);
  const fs::path folder = path("out");
  fs::create_directory(folder);
  const fs::path output = folder / "out.csf";
  const pid_t first = startCarousix(large, base, output, path("first.txt"), noPreparation);
  EXPECT_TRUE(waitUntilWriting(first, folder));
  const pid_t second = startCarousix(small, base, output, path("second.txt"), noPreparation);
  EXPECT_EQ(waitForEnd(second), 0);
  EXPECT_EQ(waitForEnd(first), 0);
  const std::string complete = kUpToTheWrite + "CSF output\nCompleted.\n";
  EXPECT_EQ(testing::readWholeFile(path("first.txt")), complete);
  EXPECT_EQ(testing::readWholeFile(path("second.txt")), complete);
  const std::string written = testing::readWholeFile(output);
  EXPECT_TRUE(written == largeOutput || written == smallOutput) << "the output is a mix";
  EXPECT_EQ(namesIn(folder), std::set<std::string>{"out.csf"});
}

TEST_F(HostileInputTest, SymbolicLinkOutputReplacesTheFileItNames) {
  const fs::path cdList = input("cdlist.txt", "1~Blue Harbour~BH~Tides\n");
  const fs::path base = input("base.csf", baseCsf());
  const std::string expected = completedOutput(cdList, base, kNoListButton);
  fs::create_directory(path("real"));
  dir_.write("real/config.csf", kEarlierOutput);
  fs::permissions(path("real/config.csf"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real/config.csf", path("link.csf"));
  const RunResult result = run(cdList, base, path("link.csf"));
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(fs::is_symlink(path("link.csf")));
  EXPECT_TRUE(testing::readWholeFile(path("real/config.csf")) == expected);
  EXPECT_EQ(fs::status(path("real/config.csf")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(namesIn(path("real")), std::set<std::string>{"config.csf"});
}

// A read-only output, or a folder the user cannot write: refused before anything is read.
TEST_F(HostileInputTest, OutputTheUserCannotReplaceIsRefusedAtOnce) {
  // Root may write whatever the permissions say, so root makes the runs as the user nobody.
  constexpr uid_t kNobody = 65534;
  const bool asNobody = geteuid() == 0;
  const auto asUser = [asNobody] {
    return !asNobody || (setgid(kNobody) == 0 && setuid(kNobody) == 0);
  };
  fs::permissions(dir_.path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  const fs::path cdList = input("cdlist.txt", "1~Blue Harbour~BH~Tides\n");
  const fs::path base = input("base.csf", baseCsf());
  fs::create_directory(path("open"));
  fs::permissions(path("open"), fs::perms::all);
  dir_.write("open/read-only.csf", kEarlierOutput);
  fs::permissions(path("open/read-only.csf"), fs::perms::owner_read | fs::perms::others_read);
  fs::create_directory(path("locked"));
  dir_.write("locked/writable.csf", kEarlierOutput);
  fs::permissions(path("locked/writable.csf"), fs::perms::all);
  fs::permissions(path("locked"),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  if (!asNobody && access(path("locked").c_str(), W_OK) == 0) {
    GTEST_SKIP() << "this user writes whatever the permissions say";
  }
  for (const fs::path& output :
       {path("open/read-only.csf"), path("locked/writable.csf"), path("locked/new.csf")}) {
    SCOPED_TRACE(output);
    const std::set<std::string> before = namesIn(output.parent_path());
    const pid_t child = startCarousix(cdList, base, output, path("console.txt"), asUser);
    EXPECT_EQ(waitForEnd(child), 1);
    EXPECT_EQ(testing::readWholeFile(path("console.txt")),
              "ERROR: Cannot create new file " + output.string() + "\n");
    EXPECT_EQ(namesIn(output.parent_path()), before);
    if (fs::exists(output)) {
      EXPECT_EQ(testing::readWholeFile(output), kEarlierOutput);
    }
  }
}

// A UTF-8 byte order mark at the start of either input is no part of its first line.
TEST_F(HostileInputTest, ByteOrderMarkAtTheStartOfAnInputIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string list = "1~Blue Harbour~BH~Tides\n~~~Live at Dawn\n";
  const std::string plain =
      completedOutput(input("plain.txt", list), input("plain.csf", baseCsf()), kNoListButton);
  ASSERT_NE(plain.find("Tides"), plain.npos);
  const fs::path bomList = input("bom.txt", bom + list);
  const fs::path bomBase = input("bom.csf", bom + baseCsf());
  const struct {
    const char* name;
    fs::path cdList, base;
  } cases[] = {
      {"in the CD list", bomList, path("plain.csf")},
      {"in the base", path("plain.txt"), bomBase},
      {"in both", bomList, bomBase},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(completedOutput(c.cdList, c.base, kNoListButton) == plain);
  }
}

// A quoted name holding quotes, commas and ")" hides no number from the counter.
TEST_F(HostileInputTest, ButtonNamedWithQuotesAndCommasKeepsItsNumber) {
  const std::string panel =
      "\t\tPanel(\"Extra\")\n\t\t{\n\t\t\tButton(\"Say \"Hi\", there\",0,0,80,30,40)\n"
      "\t\t\tButton(\"a \"b) c\", d\",0,0,80,30,39)\n\t\t}\n";
  const std::string output = completedOutput(input("cdlist.txt", "1~Blue Harbour~BH~Tides\n"),
                                             input("base.csf", baseCsf(panel)), kNoListButton);
  EXPECT_NE(output.find(panel), output.npos);
  const std::size_t device = output.find("\tDevice(\"CD List\")\n");
  ASSERT_NE(device, output.npos);
  EXPECT_EQ(output.find(" /* Button ", device), output.find(" /* Button 41 */", device));
}

}  // namespace
}  // namespace carousix
