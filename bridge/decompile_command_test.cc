#include "bridge/decompile_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/ccf_tool.h"
#include "ccf/ccf_reader.h"
#include "mapping/csf_from_ccf.h"
#include "tests/support/test_support.h"

namespace carousix::bridge {
namespace {

using carousix::testing::readWholeFile;
using carousix::testing::TempDir;

const std::string kTestData = CAROUSIX_CCF_TESTDATA;

// Runs "carousix-ccf decompile <arguments>".
int decompile(std::vector<std::string> arguments) {
  // The program name and the command come first, as main would get them. This insert may move the
  // strings, so the pointers are taken only after it.
  arguments.insert(arguments.begin(), {"carousix-ccf", "decompile"});
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return runCarousixCcf(static_cast<int>(argv.size()), argv.data());
}

// The sample's pictures, as decompiling it makes them.
std::vector<mapping::PictureFile> picturesOf(const std::string& sample) {
  const std::string bytes = readWholeFile(kTestData + "/" + sample + ".ccf");
  const auto config = ccf::readCcf(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), sample);
  // The CSF tree is needed only as a place for csfFromCcf to write to; just the pictures are kept.
  csf::CsfNode root;
  // A sample that cannot be read gives an empty list, which the size checks in the tests then
  // report.
  return config ? mapping::csfFromCcf(*config, root) : std::vector<mapping::PictureFile>{};
}

TEST(DecompileCommand, WritesTheCsfAndEveryPictureBesideIt) {
  TempDir dir;
  const std::string output = (dir.path() / "home.csf").string();
  text::ConsoleCapture console;
  ASSERT_EQ(decompile({kTestData + "/gray-icons.ccf", output}), 0) << console.text();
  EXPECT_EQ(readWholeFile(output), readWholeFile(kTestData + "/decompiled/gray-icons.csf"));
  const std::vector<mapping::PictureFile> pictures = picturesOf("gray-icons");
  ASSERT_EQ(pictures.size(), 9U);
  std::size_t files = 0;
  // Counting the entries finds surplus files, which the comparison by picture name below would
  // miss.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "BMP")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, pictures.size());
  for (const mapping::PictureFile& picture : pictures) {
    EXPECT_EQ(readWholeFile(dir.path() / "BMP" / picture.name), picture.bytes) << picture.name;
  }
  // The BMP folder did not exist, so all 9 pictures count as new.
  EXPECT_EQ(console.text(), "Wrote " + output + " and 9 pictures in " +
                                (dir.path() / "BMP").string() + " (9 new or replaced)\n");
}

TEST(DecompileCommand, APictureWithOtherBytesNeedsForceAndOneWithTheSameIsLeftAlone) {
  TempDir dir;
  const std::string output = (dir.path() / "home.csf").string();
  const std::string input = kTestData + "/gray-frames.ccf";
  // The folder must exist beforehand: when it is missing, picturesToWrite takes every picture
  // without comparing any file.
  std::filesystem::create_directory(dir.path() / "BMP");
  const std::vector<mapping::PictureFile> pictures = picturesOf("gray-frames");
  // ASSERT rather than EXPECT, since pictures[0] to pictures[2] are indexed below.
  ASSERT_EQ(pictures.size(), 5U);
  const std::filesystem::path same = dir.path() / "BMP" / pictures[0].name;
  const std::filesystem::path other = dir.path() / "BMP" / pictures[1].name;
  dir.write("BMP/" + pictures[0].name, pictures[0].bytes);
  dir.write("BMP/" + pictures[1].name, "not this picture");
  // Rewriting the file with equal bytes would not show in its content, so its time is kept as
  // well.
  const auto sameTime = std::filesystem::last_write_time(same);
  {
    text::ConsoleCapture console;
    EXPECT_EQ(decompile({input, output}), 1);
    EXPECT_EQ(console.text(),
              "ERROR: " + other.string() + " holds another picture: use --force to replace it\n");
    EXPECT_FALSE(std::filesystem::exists(output));
    // Every picture is checked before the first is written, so one conflict also holds back
    // pictures[2], whose file is merely missing.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "BMP" / pictures[2].name));
    EXPECT_EQ(readWholeFile(other), "not this picture");
  }
  {
    text::ConsoleCapture console;
    EXPECT_EQ(decompile({input, "--force", output}), 0) << console.text();
    EXPECT_EQ(readWholeFile(other), pictures[1].bytes);
    EXPECT_EQ(readWholeFile(output), readWholeFile(kTestData + "/decompiled/gray-frames.csf"));
    // Of the 5 pictures one has the same bytes and is skipped; the replaced one and the 3 missing
    // ones make 4.
    EXPECT_NE(console.text().find("(4 new or replaced)"), std::string::npos) << console.text();
  }
  EXPECT_EQ(std::filesystem::last_write_time(same), sameTime);
  EXPECT_EQ(readWholeFile(same), pictures[0].bytes);
}

TEST(DecompileCommand, RefusesWhatIsNoCcfInOneLineAndKeepsTheOldOutput) {
  TempDir dir;
  const std::string output = dir.write("out.csf", "old").string();
  // A byte order mark, a comment and an empty line stand before the first node, and the file must
  // still be recognised as CSF to get the hint about compile.
  const std::string csf =
      dir.write("home.csf", "\xEF\xBB\xBF// note\n\nPronto(\"x\")\n{\n}\n").string();
  const std::string text = dir.write("notes.txt", "hello\n").string();
  // Half of a real file still begins like a CCF, so it passes the check of the file kind and fails
  // only in the reader.
  std::string cut = readWholeFile(kTestData + "/gray-timers.ccf");
  cut.resize(cut.size() / 2);
  const std::string truncated = dir.write("cut.ccf", cut).string();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // the start of the console text
  };
  const std::vector<Case> cases = {
      {{csf, output},
       "ERROR: " + csf + " is a CSF file, not CCF: run carousix-ccf compile to make a CCF of it\n"},
      {{text, output}, "ERROR: " + text + " is not a CCF file\n"},
      {{(dir.path() / "missing.ccf").string(), output},
       "ERROR: Cannot read from " + (dir.path() / "missing.ccf").string() +
           ": No such file or directory\n"},
      {{truncated, output}, "ERROR: " + truncated + ": "},
      {{truncated, truncated}, "ERROR: Output file " + truncated + " is also an input file\n"},
      {{kTestData + "/gray-icons.ccf", (dir.path() / "none" / "out.csf").string()},
       "ERROR: Cannot create new file " + (dir.path() / "none" / "out.csf").string() +
           ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    text::ConsoleCapture console;
    EXPECT_EQ(decompile(c.arguments), 1);
    EXPECT_EQ(console.text().substr(0, c.message.size()), c.message);
    // Only the start of the message is compared, so the newline count is what proves that nothing
    // more was printed.
    EXPECT_EQ(std::count(console.text().begin(), console.text().end(), '\n'), 1);
    EXPECT_EQ(readWholeFile(output), "old");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "BMP"));
  }
  const std::string sample = kTestData + "/gray-icons.ccf";
  // A wrong number of files or an unknown option gives status 2, and no file is opened or changed.
  const std::vector<Case> usages = {
      {{sample}, "usage:\n"},
      {{sample, output, output}, "usage:\n"},
      {{sample, output, "--forse"}, "ERROR: Unknown option --forse\nusage:\n"},
  };
  for (const Case& c : usages) {
    SCOPED_TRACE(c.message);
    text::ConsoleCapture console;
    EXPECT_EQ(decompile(c.arguments), 2);
    EXPECT_EQ(console.text().substr(0, c.message.size()), c.message);
    EXPECT_EQ(readWholeFile(output), "old");
  }
}

}  // namespace
}  // namespace carousix::bridge
