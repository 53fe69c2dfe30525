// The everyday slips of carousix-ccf, on the real binaries and small files made here: each
// message compared whole, and where it gives advice, the advice followed to see that it works.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cdlist/tool_run.h"
#include "tests/support/test_support.h"

namespace carousix {
namespace {

using testing::ToolRun;

const std::filesystem::path kSource = CAROUSIX_SOURCE_DIR;
const std::string kExampleList = (kSource / "examples/cdlist.txt").string();
const std::string kExampleHome = (kSource / "examples/base.ccf").string();

ToolRun runCcfTool(const std::vector<std::string>& arguments) {
  return testing::runBinary(CAROUSIX_CCF_TOOL, arguments);
}

std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// examples/base.csf compiled, with `from` replaced by `to` first.
std::filesystem::path homeWith(const testing::TempDir& dir, const std::string& from,
                               const std::string& to) {
  const std::string base = testing::readWholeFile(kSource / "examples/base.csf");
  const std::filesystem::path csf = dir.write("home.csf", replacedOnce(base, from, to));
  const std::filesystem::path ccf = dir.path() / "home.ccf";
  const ToolRun compiled = runCcfTool({"compile", csf.string(), ccf.string()});
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  return ccf;
}

// The stages carousix prints before its merge.
const std::string kStages = "CD list read\nBase CSF read\nLayout done\n";

// What the check of examples/cdlist.txt warns of, before the stages.
const std::string kExampleFinding = "WARNING: " + kExampleList +
                                    ": line 32: the artist \"Amber lane\" differs only in case "
                                    "from \"Amber Lane\" on line 13: one artist to carousix, "
                                    "named \"Amber Lane\"\n";

TEST(CdListMessages, AChangerDeviceUnderAnotherNameIsNamedWithTheOthers) {
  const testing::TempDir dir;
  const std::filesystem::path home = homeWith(dir, "Device(\"CD\")", "Device(\"CD Changer\")");
  const std::string out = (dir.path() / "out.ccf").string();
  const ToolRun run = runCcfTool({"cdlist", kExampleList, home.string(), out});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kStages);
  // The advice goes with the error it follows.
  EXPECT_EQ(run.err, kExampleFinding +
                         "WARNING: No \"CD\" device, no button linked to CD list\n"
                         "ERROR: No \"CD\" device, cannot alias to number buttons\n"
                         "cdlist plays the discs through the changer's device, which must be "
                         "named \"CD\"; the devices of " +
                         home.string() +
                         " are \"CD Changer\", \"Amplifier\": rename the changer's to CD in "
                         "the editor and run cdlist again\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(CdListMessages, AListWithoutDiscsIsWarnedOf) {
  const testing::TempDir dir;
  const std::string out = (dir.path() / "out.ccf").string();
  for (const std::string text : {"", "// only a comment\n\n   \n"}) {
    SCOPED_TRACE(text);
    const std::string list = dir.write("cds.txt", text).string();
    const ToolRun run = runCcfTool({"cdlist", list, kExampleHome, out});
    EXPECT_EQ(run.status, 0);
    // Said once, by the check of the list.
    EXPECT_EQ(run.err, "WARNING: " + list +
                           ": no disc: carousix would make a CD List device without a disc "
                           "button\n");
    EXPECT_EQ(run.out.substr(0, kStages.size()), kStages);
  }
  // A list of discs says nothing of the kind.
  const ToolRun discs = runCcfTool({"cdlist", kExampleList, kExampleHome, out});
  EXPECT_EQ(discs.err, kExampleFinding);
}

// A CSF whose first line holds "~" three times could be a CD list, and is read as one.
TEST(CdListMessages, ACsfFileThatReadsAsDiscLinesIsTakenAsAList) {
  const testing::TempDir dir;
  const std::string list = dir.write("cds.txt", "Pronto(\"1~2~3~4\")\n").string();
  const ToolRun run = runCcfTool({"cdlist", list, kExampleHome, (dir.path() / "out.ccf").string()});
  EXPECT_EQ(run.status, 0) << run.err;
}

// Lines of discs, one artist each, that make a file larger than a RAV2000 holds.
std::string manyDiscs(std::size_t count) {
  std::string list;
  for (std::size_t disc = 1; disc <= count; ++disc) {
    list += std::to_string(disc) + "~Artist " + std::to_string(disc % 250) + "~~Title " +
            std::to_string(disc) + "\n";
  }
  return list;
}

TEST(CdListMessages, AListTooLargeSaysHowManyDiscsFitAndWhichModelsHoldIt) {
  const testing::TempDir dir;
  const std::string list = dir.write("cds.txt", manyDiscs(3000)).string();
  const std::string out = (dir.path() / "out.ccf").string();
  const ToolRun run = runCcfTool({"cdlist", list, kExampleHome, out});
  EXPECT_EQ(run.status, 1);
  const std::string advice =
      "The first 2,406 of the 3,000 discs of " + list +
      " fit the RAV2000\n"
      "The whole list fits the USR5, RAV2000Z, TSU2000, RC5200, RC5000i, RU940, RU970, TSU6000, "
      "RC9200: --model NAME compiles for one of them\n"
      "Nothing written: --force writes it anyway\n";
  // The advice ends the error's message, on standard error with it.
  ASSERT_GE(run.err.size(), advice.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - advice.size()), advice);
  EXPECT_EQ(run.err.rfind("ERROR: "), 0u) << run.err;
  EXPECT_EQ(run.out.find(" fit"), std::string::npos) << run.out;

  // The advice holds: the first 2,406 discs fit, one more does not; the smallest model named
  // takes the whole list.
  dir.write("cds.txt", manyDiscs(2406));
  EXPECT_EQ(runCcfTool({"cdlist", list, kExampleHome, out}).status, 0);
  dir.write("cds.txt", manyDiscs(2407));
  EXPECT_EQ(runCcfTool({"cdlist", list, kExampleHome, out}).status, 1);
  dir.write("cds.txt", manyDiscs(3000));
  const ToolRun larger = runCcfTool({"cdlist", list, kExampleHome, out, "--model", "USR5"});
  EXPECT_EQ(larger.status, 0) << larger.err;
}

TEST(CompileMessages, AModelOfAnotherKindIsNoted) {
  const std::string csf = (kSource / "examples/base.csf").string();
  const testing::TempDir dir;
  const std::string out = (dir.path() / "out.ccf").string();
  // examples/base.csf names no model: compiled for a TSU2000, then for a TS1000 below.
  const std::filesystem::path home = homeWith(
      dir, "Pronto(\"Living Room\")\n{\n", "Pronto(\"Living Room\")\n{\n\tModel(\"TSU2000\");\n");
  const std::string tsu = (dir.path() / "home.csf").string();
  const std::string note = "Note: " + tsu +
                           " is made for a remote of capability 0x00060001 (TSU2000, RAV2000, "
                           "RAV2000Z); it is compiled for the TS1000 (0x00020001), another "
                           "kind, as --model asks\n";
  const ToolRun other = runCcfTool({"compile", tsu, out, "--model", "TS1000"});
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(other.out.substr(0, other.out.find('\n') + 1), note);
  EXPECT_EQ(other.err, "");
  // The same kind, or no model named: nothing to note.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"compile", tsu, out, "--model", "RAV2000"},
        std::vector<std::string>{"compile", csf, out, "--model", "TS1000"}}) {
    const ToolRun run = runCcfTool(arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("Note:"), std::string::npos) << run.out;
  }
  // cdlist decompiles the CCF file, whose model it then names.
  const ToolRun cdlist =
      runCcfTool({"cdlist", kExampleList, home.string(), out, "--model", "TS1000"});
  EXPECT_NE(cdlist.out.find("Merge done\nNote: " + home.string() +
                            " is made for a remote of capability 0x00060001"),
            std::string::npos)
      << cdlist.out;
}

TEST(CompileMessages, ACsfOfTwoCharacterSetsIsRefusedWithTheLinesOfBoth) {
  const testing::TempDir dir;
  const std::string csf =
      dir.write("mixed.csf",
                "Pronto(\"K\xFC"
                "che\")\n{\n\tDevice(\"Bj\xC3\xB6rk\")\n\t{\n\t}\n"
                "\tDevice(\"Caf\xE9\")\n\t{\n\t}\n\tDevice(\"Sigur R\xC3\xB3s\")\n"
                "\t{\n\t}\n}\n")
          .string();
  const std::string out = (dir.path() / "out.ccf").string();
  const ToolRun run = runCcfTool({"compile", csf, out});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "ERROR: " + csf +
                " mixes two character sets: lines 3 and 9 hold UTF-8, lines 1 and 6 hold other "
                "bytes (Windows-1252, it seems), and no one reading shows them all right; convert "
                "the file the UTF-8 texts came from (a CD list?) to Windows-1252 and make this "
                "one again, or say how to read it with --encoding cp1252 or --encoding utf-8\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  const ToolRun asked = runCcfTool({"compile", csf, out, "--encoding", "cp1252"});
  EXPECT_EQ(asked.status, 0) << asked.err;

  // A CD list of both kinds, the same.
  const std::string list =
      dir.write("cds.txt", "1~Bj\xC3\xB6rk~~Homogenic\n2~Caf\xE9~~Noir\n").string();
  const ToolRun cdlist = runCcfTool({"cdlist", list, kExampleHome, out});
  EXPECT_EQ(cdlist.status, 1);
  // Refused before the list is checked or read.
  EXPECT_EQ(cdlist.out, "");
  EXPECT_EQ(cdlist.err.substr(0, cdlist.err.find(" and no one")),
            "ERROR: " + list +
                " mixes two character sets: line 1 holds UTF-8, line 2 holds other bytes "
                "(Windows-1252, it seems),");
}

TEST(CompileMessages, CarousixsOutputWithoutItsPicturesSaysWhereTheyAre) {
  const testing::TempDir dir;
  const std::string csf = (dir.path() / "out.csf").string();
  const ToolRun carousix = testing::runBinary(
      CAROUSIX_TOOL, {kExampleList, (kSource / "examples/base.csf").string(), csf});
  ASSERT_EQ(carousix.status, 0) << carousix.out;
  const std::string out = (dir.path() / "out.ccf").string();
  const ToolRun run = runCcfTool({"compile", csf, out});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // The compiler's error, then where the pictures are, on standard error with it.
  EXPECT_EQ(run.err.rfind("ERROR: " + csf, 0), 0u) << run.err;
  const std::string folders =
      std::filesystem::is_directory(CAROUSIX_INSTALLED_BMP_DIR)
          ? std::string(CAROUSIX_INSTALLED_BMP_DIR) + " or " + CAROUSIX_BUILD_BMP_DIR
          : std::string(CAROUSIX_BUILD_BMP_DIR);
  EXPECT_EQ(run.err.substr(run.err.find('\n') + 1),
            csf +
                " names default pictures of carousix's CD List device that are not beside it "
                "(BMP\\TwoDiscLeftButton.bmp, BMP\\TwoDiscLeftStrip.bmp, "
                "BMP\\TwoDiscRightButton.bmp and 9 more): they are in " +
                folders + "; copy that BMP folder beside " + csf +
                ". carousix-ccf cdlist, which goes from the CD list and the editor's CCF file to "
                "the remote's in one run, adds them by itself\n");
  // As it says: with the folder copied, it compiles.
  std::filesystem::copy(CAROUSIX_BUILD_BMP_DIR, dir.path() / "BMP");
  const ToolRun copied = runCcfTool({"compile", csf, out});
  EXPECT_EQ(copied.status, 0) << copied.err;
}

}  // namespace
}  // namespace carousix
