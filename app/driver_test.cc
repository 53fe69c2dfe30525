/*
 * Runs the driver on small files in a scratch folder and checks three things after a run: the exit
 * status, the exact console text and what became of the output file. The expected output is built
 * by mergedText, which calls the catalogue, layout and merge code directly and bypasses the
 * driver. Failures are tried both with and without an earlier output in place, since a failed run
 * must neither change an old file nor create a new one. Console and merge share one capture, so
 * console text has to be read before mergedText is called.
 */
#include "app/driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/cd_list.h"
#include "csf/csf_line_list.h"
#include "layout/cd_list_layout.h"
#include "merge/cd_list_device.h"
#include "tests/support/base_csf_text.h"
#include "tests/support/test_support.h"
#include "text/file.h"
#include "version/program_version.h"

namespace carousix::app {
namespace {

using testing::ConsoleCapture;
using testing::readWholeFile;
using testing::TempDir;

// Covers a row whose first three columns are blank, a row with a blank short artist, gaps between
// the disc numbers (1, 4, 11) and an artist name that starts with an apostrophe.
constexpr char kCdList[] =
    "// disc ~ artist ~ short artist ~ title\n"
    "1~Blue Harbour~BH~Tides\n"
    "~~~Live at Dawn\n"
    "4~Grey Owls~~Stone\n"
    "11~'74 Jazz Ensemble~74 Jazz~First Takes\n";

// Kept apart from the rest of the progress text because a warning about the base is printed
// between the two.
constexpr char kCdListRead[] = "CD list read\n";
constexpr char kProgressAfterCdList[] =
    "Base CSF read\n"
    "Layout done\n"
    "Linked inactive CD \"List\" button to CD List\n"
    "Merge done\n"
    "CSF output\n"
    "Completed.\n";

// Differs from anything a run writes, so a touched output shows at once.
constexpr char kEarlierContent[] = "an earlier output\n";

// The version is spelled out here while the contact lines come from the version constants, so a
// new version number needs this text changed too.
std::string banner() {
  return std::string(
             "\n"
             "Carousix CD Megachanger list creator for Pronto\n"
             "Copyright (C) 2000 the Carousix authors. Free software under the MIT licence.\n"
             "Version 1.1.0.1\n"
             "\n"
             "usage:\n"
             "carousix <cd list> <base input csf> <output csf>\n"
             "\n"
             "Mail comments and suggestions to ") +
         version::kContactEmail + "\nUpdates appear at " + version::kHomePage +
         "\nUpdates are also posted at " + version::kUpdatesSite + "\n";
}

// What a complete run writes: the base with the merged CD List device, tab-indented. What the
// merge prints goes to the test's console capture.
std::string mergedText(std::string_view cdListText, std::string_view baseText) {
  // Both sides of a comparison with this text use the same layout and merge code. It therefore
  // shows that the driver passes the data through correctly, not that the layout itself is right.
  catalogue::CdList list;
  list.addText(cdListText);
  catalogue::ArtistCatalogue catalogue;
  EXPECT_TRUE(list.parseAll());
  EXPECT_TRUE(list.groupInto(catalogue));
  layout::CdListLayout layout;
  layout.layOut(catalogue);
  const auto root = testing::readCsfTree(baseText);
  EXPECT_TRUE(merge::mergeCdListDevice(layout, *root));
  return root->toText();
}

// A run on files in a scratch folder: the CD list and base CSF written from texts, the output
// path beside them.
class DriverTest : public ::testing::Test {
 protected:
  DriverTest()
      : cdList_(dir_.write("cdlist.txt", kCdList)),
        base_(dir_.write("base.csf", testing::typicalBaseCsf())),
        output_(dir_.path() / "out.csf") {}

  // The pointers in argv borrow from `arguments`, which outlives the call. The closing null is
  // left out of argc, as for a real main(), and the capture is cleared so that it holds this run's
  // text alone.
  int run(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    console_.clear();
    return runCarousix(static_cast<int>(arguments.size()), argv.data());
  }
  int run(const std::filesystem::path& cdList, const std::filesystem::path& base,
          const std::filesystem::path& output) {
    return run({"carousix", cdList.string(), base.string(), output.string()});
  }
  int run() { return run(cdList_, base_, output_); }

  // Must stay the first member: members are built in the order of declaration, and the paths below
  // are made from this folder.
  TempDir dir_;
  text::ConsoleCapture console_;
  std::filesystem::path cdList_;
  std::filesystem::path base_;
  std::filesystem::path output_;
};

TEST_F(DriverTest, CompleteRunWritesTheMergedTree) {
  EXPECT_EQ(run(), 0);
  // Compared before mergedText is called, because the merge in there prints to the same capture.
  EXPECT_EQ(console_.text(), std::string(kCdListRead) + kProgressAfterCdList);
  EXPECT_EQ(readWholeFile(output_), mergedText(kCdList, testing::typicalBaseCsf()));
}

// The stages on a tree that another reader fills (as carousix-ccf does from a CCF file): the
// same progress lines and the same merged tree, and a loader that fails ends the stages.
TEST_F(DriverTest, StagesRunOnTheTreeTheLoaderFills) {
  const text::File cdList(std::fopen(cdList_.c_str(), "rb"));
  ASSERT_TRUE(cdList);
  const std::string base = testing::typicalBaseCsf();
  // Notes no button numbers, so run.baseNumbers stays empty and attach is given null, the path
  // that the command line does not take.
  const auto loadBase = [&base](csf::CsfNode& root) {
    csf::CsfLineList lines;
    lines.addText(base);
    std::size_t cursor = 0;
    return root.parse(lines.lines(), cursor);
  };
  csf::CsfNode root;
  console_.clear();
  ASSERT_TRUE(addCdListDevice(cdList.get(), loadBase, root));
  // Copied now, since mergedText adds its own merge messages to the capture.
  const std::string progress = console_.text();
  const std::string expected = mergedText(kCdList, base);
  EXPECT_EQ(root.toText(), expected);
  // addCdListDevice ends with the merge, so the two lines that the job prints after writing are
  // added by hand.
  EXPECT_EQ(progress + "CSF output\nCompleted.\n", std::string(kCdListRead) + kProgressAfterCdList);

  // The first pass has read the list to its end; without going back, the second would find no
  // rows.
  std::rewind(cdList.get());
  csf::CsfNode untouched;
  console_.clear();
  EXPECT_FALSE(addCdListDevice(
      cdList.get(), [](csf::CsfNode&) { return false; }, untouched));
  // The failing loader prints nothing itself, so the text stops after the stage before it.
  EXPECT_EQ(console_.text(), kCdListRead);
  EXPECT_TRUE(untouched.children().empty());
}

TEST_F(DriverTest, WrongArgumentCountShowsBannerAndUsage) {
  const std::string list = cdList_.string();
  const std::string base = base_.string();
  const std::string out = output_.string();
  // Argument counts 0, 1, 3, 4 and 6 around the valid 4 words, then help options with a word too
  // many, then single words that only resemble an option. Case and both dashes matter: --HELP and
  // -help are refused.
  const std::vector<std::vector<std::string>> commandLines = {
      {},
      {"carousix"},
      {"carousix", list},
      {"carousix", list, base},
      {"carousix", list, base, out, out + ".2"},
      {"carousix", "--help", list},
      {"carousix", "-h", "--version"},
      {"carousix", "--HELP"},
      {"carousix", "-help"},
      {"carousix", "help"},
  };
  for (const auto& commandLine : commandLines) {
    std::string shown = std::to_string(commandLine.size()) + " words:";
    for (const std::string& word : commandLine) shown += " " + word;
    SCOPED_TRACE(shown);
    // The literal 2 pins the value of kExitUsage, which scripts calling the tool can see.
    EXPECT_EQ(run(commandLine), 2);
    EXPECT_EQ(console_.text(), banner());
    EXPECT_FALSE(std::filesystem::exists(output_));
  }
}

TEST_F(DriverTest, AskingForHelpShowsBannerAndUsageAndSucceeds) {
  for (const char* option : {"--help", "-h", "--version"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(run({"carousix", option}), 0);
    EXPECT_EQ(console_.text(), banner());
  }
}

TEST_F(DriverTest, InputThatCannotBeReadEndsTheRunBeforeTheOutputIsTouched) {
  const std::filesystem::path missing = dir_.path() / "missing.txt";
  struct Case {
    const char* name;
    std::filesystem::path cdList;
    std::filesystem::path base;
    std::filesystem::path named;
  };
  // `named` is the path the message must show. With both inputs missing it is the CD list, which
  // is opened first, and the base is not reported.
  const std::vector<Case> cases = {
      {"CD list missing", missing, base_, missing},
      {"both missing", missing, dir_.path() / "missing.csf", missing},
      {"CD list is a folder", dir_.path(), base_, dir_.path()},
      {"base missing", cdList_, missing, missing},
      {"base is a folder", cdList_, dir_.path(), dir_.path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool outputExists : {false, true}) {
      if (outputExists) dir_.write("out.csf", kEarlierContent);
      EXPECT_EQ(run(c.cdList, c.base, output_), 1);
      EXPECT_EQ(console_.text(), "ERROR: Cannot read from " + c.named.string() + "\n");
      if (outputExists) {
        EXPECT_EQ(readWholeFile(output_), kEarlierContent);
        // The next case begins with a pass that expects no output to exist.
        std::filesystem::remove(output_);
      } else {
        EXPECT_FALSE(std::filesystem::exists(output_));
      }
    }
  }
}

TEST_F(DriverTest, OutputThatCannotBeCreated) {
  // One path lies in a folder that does not exist, the other is itself a folder.
  for (const std::filesystem::path& output :
       {dir_.path() / "no such folder" / "out.csf", std::filesystem::path(dir_.path())}) {
    SCOPED_TRACE(output);
    EXPECT_EQ(run(cdList_, base_, output), 1);
    // No "CD list read" comes first: the output is opened before any stage runs.
    EXPECT_EQ(console_.text(), "ERROR: Cannot create new file " + output.string() + "\n");
  }
}

TEST_F(DriverTest, OutputThatIsAnInputIsRefused) {
  // The same file under other names: a symbolic link, a hard link and a path with a "." in it.
  // Comparing path texts would miss them.
  const std::filesystem::path baseLink = dir_.path() / "base-link.csf";
  std::filesystem::create_symlink(base_, baseLink);
  const std::filesystem::path listLink = dir_.path() / "cdlist-hard-link.txt";
  std::filesystem::create_hard_link(cdList_, listLink);
  const std::filesystem::path dotted = dir_.path() / "." / "base.csf";
  for (const std::filesystem::path& output : {cdList_, base_, baseLink, listLink, dotted}) {
    SCOPED_TRACE(output);
    EXPECT_EQ(run(cdList_, base_, output), 1);
    EXPECT_EQ(console_.text(),
              "ERROR: Output file " + output.string() + " is also an input file\n");
    // Both inputs are read back after each try, since opening one of them for writing could
    // already have emptied it.
    EXPECT_EQ(readWholeFile(cdList_), kCdList);
    EXPECT_EQ(readWholeFile(base_), testing::typicalBaseCsf());
  }
}

TEST_F(DriverTest, FailingStageKeepsTheEarlierOutput) {
  using testing::baseCsf;
  using testing::csfBlock;
  const std::string goodBase = testing::typicalBaseCsf();
  struct Case {
    const char* name;
    std::string cdList;
    std::string base;
    std::string console;
  };
  // The failures come in stage order: the CD list, then the base, then three after the layout. A
  // base cut off inside two open blocks gives its error twice, once for each block. 4294967295 is
  // the largest 32-bit unsigned number, which leaves none above it for the new device's buttons.
  const std::vector<Case> cases = {
      {"a CD list line without artist", "1~Blue Harbour~~Tides\n12\n", goodBase,
       "ERROR: Invalid line in input file (no artist column):\n12\n"},
      {"a base ending inside two blocks", kCdList,
       "Pronto(\"Living Room\")\n{\nDevice(\"CD\")\n{\n",
       "CD list read\n"
       "ERROR: End of input CSF file reached unexpectedly\n"
       "ERROR: End of input CSF file reached unexpectedly\n"},
      {"a base without CD device", kCdList, baseCsf(testing::amplifierDevice()),
       "CD list read\nBase CSF read\nLayout done\n"
       "WARNING: No \"CD\" device, no button linked to CD list\n"
       "ERROR: No \"CD\" device, cannot alias to number buttons\n"},
      {"a base whose Enter key is missing", kCdList,
       baseCsf(testing::cdDevice(csfBlock("Panel(\"Main\")", testing::changerKeypad({"Enter"})))),
       "CD list read\nBase CSF read\nLayout done\n"
       "WARNING: No inactive or non-alias CD \"List\" buttons, no link to CD List.\n"
       "ERROR: \"CD\" device has no alias-free \"Enter\" button\n"},
      {"a base using button number 4294967295", kCdList,
       baseCsf(testing::cdDevice(
           csfBlock("Panel(\"Main\")",
                    testing::changerKeypad() + testing::inactiveButton("List", 4294967295u)))),
       "CD list read\nBase CSF read\nLayout done\n"
       "Linked inactive CD \"List\" button to CD List\n"
       "ERROR: No free button numbers left for the CD List device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Overwrites the files that the fixture wrote, so run() without arguments picks up this case's
    // texts.
    dir_.write("cdlist.txt", c.cdList);
    dir_.write("base.csf", c.base);
    for (const bool outputExists : {false, true}) {
      if (outputExists) dir_.write("out.csf", kEarlierContent);
      EXPECT_EQ(run(), 1);
      EXPECT_EQ(console_.text(), c.console);
      if (outputExists) {
        EXPECT_EQ(readWholeFile(output_), kEarlierContent);
      } else {
        EXPECT_FALSE(std::filesystem::exists(output_));
      }
      // Nothing is left beside the output.
      std::size_t files = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        ++files;
      }
      // Two inputs, plus the earlier output if there was one; a temporary file left behind would
      // make it one more.
      EXPECT_EQ(files, outputExists ? 3u : 2u);
    }
    std::filesystem::remove(output_);
  }
}

TEST_F(DriverTest, LinesAfterTheRootStatementAreCountedAndIgnored) {
  struct Case {
    const char* trailer;
    const char* warning;
  };
  // Comments and blank lines do not count as lines, while a block counts its braces: Device, { and
  // } make 3. The single } checks the singular wording.
  const std::vector<Case> cases = {
      {"", ""},
      {"// a comment and a blank line are not counted\n\n", ""},
      {"}\n", "WARNING: 1 line after the end of the root statement ignored\n"},
      {"Device(\"Late\")\n{\n}\n",
       "WARNING: 3 lines after the end of the root statement ignored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trailer);
    dir_.write("base.csf", testing::typicalBaseCsf() + c.trailer);
    EXPECT_EQ(run(), 0);
    // The warning belongs to reading the base, so it stands between "CD list read" and "Base CSF
    // read".
    EXPECT_EQ(console_.text(), kCdListRead + std::string(c.warning) + kProgressAfterCdList);
    EXPECT_EQ(readWholeFile(output_), mergedText(kCdList, testing::typicalBaseCsf()));
  }
}

TEST_F(DriverTest, WriteErrorIsReported) {
  // On Linux this device opens normally and fails each write as if the disk were full.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(run(cdList_, base_, "/dev/full"), 1);
  // The merge succeeds and is reported; the error surfaces only when the text is written, so "CSF
  // output" and "Completed." are absent.
  EXPECT_EQ(console_.text(),
            "CD list read\nBase CSF read\nLayout done\n"
            "Linked inactive CD \"List\" button to CD List\nMerge done\n"
            "ERROR: Cannot write to /dev/full\n");
}

}  // namespace
}  // namespace carousix::app
