// The real carousix binary on hostile input: nesting a million blocks deep, single lines of
// 50 MB, NUL bytes and bytes above 127, a hundred thousand List buttons, and paths that cannot
// be read or written. Every run ends with its clear message and exit status, and no run changes
// an input file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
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

// Runs the binary on three paths with its standard output in `consoleFile`; a non-zero
// `stackBytes` limits the stack as `ulimit -s` would.
RunResult runCarousix(const fs::path& cdList, const fs::path& base, const fs::path& output,
                      const fs::path& consoleFile, rlim_t stackBytes) {
  std::string args[] = {CAROUSIX_BINARY, cdList.string(), base.string(), output.string()};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
  const pid_t child = fork();
  if (child == 0) {
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    if (stackBytes != 0) stack.rlim_cur = stackBytes;
    const int console = open(consoleFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (console < 0 || dup2(console, STDOUT_FILENO) < 0 || setrlimit(RLIMIT_STACK, &stack) != 0) {
      _exit(127);
    }
    execv(argv[0], argv);
    _exit(127);
  }
  RunResult run;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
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
  EXPECT_TRUE(fs::exists(output));
  EXPECT_EQ(fs::file_size(output), 0u);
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

}  // namespace
}  // namespace carousix
