/*
 * Checks how input files are recognised, opened and read, against real files in a temporary
 * folder. A table of cases drives each test, and a case passes only if both the result and the
 * exact console text match, so a changed message fails just as a changed result does. The refusals
 * come from a path that was never created and from the folder itself given as a file.
 */
#include "io/input_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"

namespace carousix::io {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleCapture;
using testing::TempDir;

// An output is known as an input under any name: another spelling of its path, a symbolic link,
// a hard link, a link to a link. A file of the same bytes, or one not there yet, is not one.
TEST(RunInputs, KnowAnOutputUnderAnyName) {
  TempDir dir;
  const std::string input = dir.write("home.csf", "Pronto(\"x\")\n").string();
  const std::string picture = dir.write("Play.bmp", "BM").string();
  // Same bytes as home.csf in a separate file: a comparison by content instead of by file identity
  // would wrongly report it.
  dir.write("copy.csf", "Pronto(\"x\")\n");
  // The link targets are relative, so they resolve from the folder that holds the link, not from
  // the working directory.
  fs::create_symlink("home.csf", dir.path() / "link.csf");
  fs::create_symlink("link.csf", dir.path() / "link-to-link.csf");
  fs::create_hard_link(dir.path() / "Play.bmp", dir.path() / "hard.bmp");
  RunInputs inputs{input.c_str(), (dir.path() / "missing.csf").c_str()};
  inputs.add(picture.c_str());
  struct Case {
    fs::path output;
    bool isInput;
  };
  // missing.csf is spelled exactly as a listed input and still expects false, so an equal path is
  // not enough. hard.bmp shares its file with Play.bmp, which only add() put in the list, so that
  // row also covers inputs noted later.
  const Case cases[] = {
      {dir.path() / "home.csf", true},     {dir.path() / "." / "home.csf", true},
      {dir.path() / "link.csf", true},     {dir.path() / "link-to-link.csf", true},
      {dir.path() / "hard.bmp", true},     {dir.path() / "copy.csf", false},
      {dir.path() / "missing.csf", false}, {dir.path() / "new.ccf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    text::ConsoleCapture console;
    EXPECT_EQ(outputIsAnInput(c.output.c_str(), inputs), c.isInput);
    EXPECT_EQ(
        console.text(),
        c.isInput ? "ERROR: Output file " + c.output.string() + " is also an input file\n" : "");
  }
}

TEST(OpenInput, GivesTheReasonWhereTheMessagesAskForIt) {
  TempDir dir;
  const std::string missing = (dir.path() / "missing.txt").string();
  struct Case {
    std::string path;
    FileMessages messages;
    std::string message;
  };
  // On Linux a folder can be opened for reading and only the read fails, so the folder row needs
  // openInput to find out more than whether the open worked.
  const Case cases[] = {
      {missing, FileMessages::kPathOnly, "ERROR: Cannot read from " + missing + "\n"},
      {missing, FileMessages::kWithReason,
       "ERROR: Cannot read from " + missing + ": No such file or directory\n"},
      {dir.path().string(), FileMessages::kWithReason,
       "ERROR: Cannot read from " + dir.path().string() + ": Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    text::ConsoleCapture console;
    EXPECT_FALSE(openInput(c.path.c_str(), c.messages));
    EXPECT_EQ(console.text(), c.message);
  }
}

// Both forms give every byte of the file, NUL bytes and pieces beyond the first 64 KiB included,
// and refuse what openInput refuses, with its message.
TEST(ReadWholeInput, GivesEveryByteOrTheMessage) {
  TempDir dir;
  std::string large(200'000, 'x');
  // A leading NUL would make the text look empty to anything that treats it as a C string. Offset
  // 65'536 is the first byte after 64 KiB, and its value above 0x7F shows up a wrong sign
  // conversion. The length is three pieces of 64 KiB and 3'392 bytes more, so the last piece is a
  // partial one.
  large[0] = '\0';
  large[65'536] = '\xEF';
  large.back() = '\n';
  const std::string missing = (dir.path() / "missing.txt").string();
  struct Case {
    std::string path;
    std::optional<std::string> bytes;
    std::string message;
  };
  // The empty file must give a value that holds no bytes; nullopt is kept for files that could not
  // be read.
  const Case cases[] = {
      {dir.write("large.bin", large).string(), large, ""},
      {dir.write("empty.txt", "").string(), "", ""},
      {missing, std::nullopt,
       "ERROR: Cannot read from " + missing + ": No such file or directory\n"},
      {dir.path().string(), std::nullopt,
       "ERROR: Cannot read from " + dir.path().string() + ": Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    text::ConsoleCapture console;
    const std::optional<std::vector<std::uint8_t>> own =
        readWholeInput(c.path.c_str(), FileMessages::kWithReason);
    // An assertion, not an expectation: if only one side had a value, the comparison below would
    // read an empty optional.
    ASSERT_EQ(own.has_value(), c.bytes.has_value());
    if (own) {
      EXPECT_EQ(std::string(own->begin(), own->end()), *c.bytes);
    }
    // Declared before the view, so that the arena is still alive while the view is compared.
    text::Arena arena;
    const std::optional<std::string_view> kept =
        readWholeInput(c.path.c_str(), arena, FileMessages::kWithReason);
    ASSERT_EQ(kept.has_value(), c.bytes.has_value());
    if (kept) {
      EXPECT_EQ(*kept, *c.bytes);
    }
    // Both forms ran under the one capture, so a refused file has its message twice and a file
    // that was read has none.
    EXPECT_EQ(console.text(), c.message + c.message);
  }
}

}  // namespace
}  // namespace carousix::io
