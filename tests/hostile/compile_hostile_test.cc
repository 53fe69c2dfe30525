// The real carousix-ccf binary compiling CSF files built to make it work without end: frames
// nested a hundred thousand deep, and a picture whose header asks for gigabytes. Each is refused
// at once with its message, in little time and memory, and no output is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"

namespace carousix {
namespace {

namespace fs = std::filesystem;

struct CompileRun {
  int status = -1;  // the exit status, or minus the signal that ended the process
  std::string console;
  double seconds = 0;
  long peakKilobytes = 0;
};

// carousix-ccf compile `csf` `ccf`, its standard output and error together in `consoleFile`,
// timed and its peak memory measured.
CompileRun compile(const fs::path& csf, const fs::path& ccf, const fs::path& consoleFile) {
  std::string args[] = {CAROUSIX_CCF_BINARY, "compile", csf.string(), ccf.string()};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int console = open(consoleFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (console < 0 || dup2(console, STDOUT_FILENO) < 0 || dup2(console, STDERR_FILENO) < 0) {
      _exit(127);
    }
    execv(argv[0], argv);
    _exit(127);
  }
  CompileRun run;
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    run.peakKilobytes = usage.ru_maxrss;
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.console = testing::readWholeFile(consoleFile);
  return run;
}

TEST(CompileHostileInput, HundredThousandNestedFramesAreRefusedAtOnce) {
  testing::TempDir dir;
  constexpr std::size_t kLevels = 100'000;
  std::string text = "Pronto(\"deep\")\n{\nDevice(\"TV\")\n{\nPanel(\"Main\")\n{\n";
  for (std::size_t i = 0; i < kLevels; ++i) text += "Frame(\"f\",0,0,1,1)\n{\n";
  for (std::size_t i = 0; i < kLevels; ++i) text += "}\n";
  text += "}\n}\n}\n";
  const fs::path csf = dir.write("deep.csf", text);
  const fs::path ccf = dir.path() / "deep.ccf";
  const CompileRun run = compile(csf, ccf, dir.path() / "console.txt");
  EXPECT_EQ(run.status, 1);
  // The 65th frame stands on line 7 + 2 * 64.
  EXPECT_EQ(run.console, "ERROR: " + csf.string() +
                             ":135: the frame is nested 65 levels deep; frames nest at most 64 "
                             "levels (a frame on a panel is level 1)\n");
  EXPECT_LT(run.seconds, 10.0);
  EXPECT_FALSE(fs::exists(ccf));
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFFu);
}

// A 1-bit BMP of 30000 by 30000 pixels of black and white: its headers and palette written, its
// 112 MB of rows a hole in a sparse file of a few kilobytes on disk.
fs::path writeSparseHugeBmp(const testing::TempDir& dir, std::string_view name) {
  constexpr std::uint32_t kSide = 30000;
  constexpr std::uint32_t kStride = (kSide + 31) / 32 * 4;
  std::string head(62, '\0');
  head[0] = 'B';
  head[1] = 'M';
  put32(head, 2, 62 + kStride * kSide);
  put32(head, 10, 62);
  put32(head, 14, 40);
  put32(head, 18, kSide);
  put32(head, 22, kSide);
  head[26] = 1;
  head[28] = 1;
  put32(head, 46, 2);
  put32(head, 58, 0xFFFFFF);  // the second palette entry, white
  const fs::path path = dir.write(name, head);
  fs::resize_file(path, 62 + std::uintmax_t{kStride} * kSide);
  return path;
}

TEST(CompileHostileInput, HugeSparsePictureIsRefusedByItsHeader) {
  testing::TempDir dir;
  fs::create_directory(dir.path() / "BMP");
  writeSparseHugeBmp(dir, "BMP/huge.bmp");
  const fs::path csf = dir.write("huge.csf",
                                 "Pronto(\"huge\")\n{\n\tDevice(\"TV\")\n\t{\n\t\tPanel(\"Main\")\n"
                                 "\t\t{\n\t\t\tFrame(\"f\",0,0,10,10)\n\t\t\t{\n"
                                 "\t\t\t\tIcon(\"BMP\\huge.bmp\");\n\t\t\t}\n\t\t}\n\t}\n}\n");
  const fs::path ccf = dir.path() / "huge.ccf";
  const CompileRun run = compile(csf, ccf, dir.path() / "console.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, "ERROR: " + csf.string() +
                             ":9: picture \"BMP\\huge.bmp\" (30000x30000) is too large: an icon "
                             "takes at most 65535 bytes, this one 112500008\n");
  // The rows alone are 112 MB, their pixels decoded 4.5 GB.
  EXPECT_LT(run.peakKilobytes, 64 * 1024);
  EXPECT_LT(run.seconds, 10.0);
  EXPECT_FALSE(fs::exists(ccf));
}

}  // namespace
}  // namespace carousix
