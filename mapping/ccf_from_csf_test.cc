// The compiler: every sample decompiled and compiled back, the carousix example compiled, and
// one error for each rule (limits, references, pictures, encoding) with its exact message.
#include "mapping/ccf_from_csf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/ccf_writer.h"
#include "ccf/configuration_equal.h"
#include "csf/csf_node.h"
#include "mapping/csf_from_ccf.h"
#include "mapping/mapping_testing.h"
#include "picture/bmp_writer.h"
#include "tests/support/test_support.h"
#include "text/text_format.h"

namespace carousix::mapping {

using picture::BmpColour;
using picture::encodeArgbBmp;
using picture::encodeIndexedBmp;
using picture::grayPalette;

using ccf::Action;
using ccf::ActionList;
using ccf::ActionType;
using ccf::Button;
using ccf::CcfImage;
using ccf::Child;
using ccf::ColourPair;
using ccf::Configuration;
using ccf::configurationsEqual;
using ccf::Device;
using ccf::Frame;
using ccf::HardKey;
using ccf::Icon;
using ccf::IconEncoding;
using ccf::Index;
using ccf::kMaxFrameDepth;
using ccf::kNone;
using ccf::Panel;
using ccf::readCcf;
using ccf::SpecialJump;
using ccf::writeCcf;
using ccf::WriterOptions;

namespace {

using carousix::testing::TempDir;

// Reads a sample whole from the folder that the CAROUSIX_CCF_TESTDATA macro names and hands it
// over as unsigned bytes, the form readCcf takes.
std::vector<std::uint8_t> sampleBytes(const std::string& name) {
  const std::string text =
      carousix::testing::readWholeFile(std::string(CAROUSIX_CCF_TESTDATA) + "/" + name);
  // The braces choose the vector's constructor from two iterators, because string iterators do not
  // convert to bytes. The result is a copy, so it outlives `text`.
  return {text.begin(), text.end()};
}

// The sample decompiled into `folder` (home.csf and its BMP folder); its configuration in `read`.
std::string decompileInto(const std::string& name, const TempDir& folder, Configuration& read) {
  // Reads the sample, turns it into a CSF tree plus its pictures, and writes both to `folder` so
  // that the compiler can be run on home.csf there. The text is returned as well, for failure
  // messages and for compiling from memory.
  const std::vector<std::uint8_t> bytes = sampleBytes(name);
  std::optional<Configuration> configuration = readCcf(bytes, name);
  EXPECT_TRUE(configuration);
  // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a string;
  // hence the EXPECT above and this return. On failure the caller gets an empty text, and `read`
  // stays as it was.
  if (!configuration) return {};
  read = *configuration;
  csf::CsfNode root;
  // One call gives both halves: the tree goes into `root`, the pictures come back as names and
  // bytes. They must be written under kPictureFolder, since the CSF refers to them by path and the
  // compiler looks them up beside home.csf.
  const std::vector<PictureFile> pictures = csfFromCcf(read, root);
  std::filesystem::create_directories(folder.path() / std::string(kPictureFolder));
  for (const PictureFile& picture : pictures) {
    folder.write(std::string(kPictureFolder) + "/" + picture.name, picture.bytes);
  }
  const std::string text = root.toText();
  folder.write("home.csf", text);
  return text;
}

// Runs each sample through three checks: the CSF text must compile to a configuration equal to the
// one read, the file written from it must read back equal, and two further compilations, from the
// folder and from memory, must write identical bytes. A sample added to the list gets all three.
TEST(CompileRoundTrip, EverySampleComesBackEqual) {
  for (const char* name : {"gray-timers.ccf", "gray-notimers.ccf", "gray-frames.ccf",
                           "gray-actions.ccf", "gray-icons.ccf", "gray-ir.ccf", "gray-ir-udb.ccf",
                           "color.ccf", "gallery-color.ccf", "marantz.ccf"}) {
    SCOPED_TRACE(name);
    TempDir folder;
    Configuration original;
    const std::string text = decompileInto(name, folder, original);
    text::ConsoleCapture console;
    CompiledCsf compiled;
    ASSERT_TRUE(testing::compileCsfFile(folder.path() / "home.csf", CompileOptions{}, compiled))
        << console.text() << text;
    // Filled by configurationsEqual with what differs, so a failure tells more than that two
    // configurations are unequal.
    std::string difference;
    EXPECT_TRUE(configurationsEqual(original, compiled.configuration, &difference, {}))
        << difference << "\n"
        << text;

    // Written, read again and compiled once more: equal again, and the very same bytes.
    WriterOptions options;
    // The writer takes the capability as an option, so it is copied from the compiled header. The
    // same options serve all three writes below, which leaves the configurations as the one thing
    // that could make their bytes differ.
    options.capability = compiled.configuration.header.capability;
    CcfImage image;
    ASSERT_TRUE(writeCcf(compiled.configuration, options, image)) << console.text();
    const std::optional<Configuration> reread = readCcf(image.bytes, name);
    ASSERT_TRUE(reread) << console.text();
    EXPECT_TRUE(configurationsEqual(original, *reread, &difference, {})) << difference;
    // A fresh result and a second compile of the same home.csf: comparing bytes also catches what
    // an equality check on configurations could pass over, such as an unstable order of icons or
    // buttons.
    CompiledCsf again;
    ASSERT_TRUE(testing::compileCsfFile(folder.path() / "home.csf", CompileOptions{}, again));
    CcfImage second;
    ASSERT_TRUE(writeCcf(again.configuration, options, second));
    EXPECT_EQ(image.bytes, second.bytes);

    // The pictures held in memory instead of a folder give the same file.
    PictureFiles pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "BMP")) {
      pictures.emplace("BMP/" + entry.path().filename().string(),
                       carousix::testing::readWholeFile(entry.path()));
    }
    // The folder does not exist on purpose. A compiler that went to the disk for a picture,
    // despite the map given as the fourth member, would find nothing and fail.
    const CsfSource inMemory{text, "home.csf", "/nonexistent", &pictures};
    CompiledCsf fromMemory;
    ASSERT_TRUE(compileCsf(inMemory, CompileOptions{}, fromMemory)) << console.text();
    CcfImage third;
    ASSERT_TRUE(writeCcf(fromMemory.configuration, options, third));
    EXPECT_EQ(image.bytes, third.bytes);
  }
}

}  // namespace
}  // namespace carousix::mapping

namespace carousix::mapping {
namespace {

// A device "TV" with panel "Main" holding button 1 "On" whose Action() block holds `action`
// (line 11); `panel` goes into the panel after the button, `root` after the device.
std::string csfWith(std::string_view action, std::string_view panel = "",
                    std::string_view root = "") {
  std::string text =
      "Pronto(\"t\")\n{\n\tDevice(\"TV\")\n\t{\n\t\tPanel(\"Main\")\n\t\t{\n"
      "\t\t\tButton(\"On\",0,0,40,20,1)\n\t\t\t{\n\t\t\t\tAction()\n\t\t\t\t{\n\t\t\t\t\t";
  text += action;
  text += "\n\t\t\t\t}\n\t\t\t}\n";
  text += panel;
  text += "\t\t}\n\t}\n";
  text += root;
  text += "}\n";
  return text;
}

// What one call of compileText gives: whether it succeeded, all it printed, and the configuration.
// The console text is kept beside the result because the tests compare it whole, warnings of
// successful compilations included.
struct Compiled {
  bool ok = false;
  std::string console;
  CompiledCsf result;
};

// Compiles a text as if it were home.csf in `folder`, without writing it there; the folder serves
// to find pictures. With default options the messages show the TSU2000 as the model, so tests for
// other models set `options.model`.
Compiled compileText(std::string_view text, const TempDir& folder, CompileOptions options = {}) {
  Compiled compiled;
  // A new capture for each call, so messages of an earlier compilation cannot mix into the text
  // compared. It has to be alive during compileCsf and is read before it goes out of scope.
  text::ConsoleCapture console;
  // The member for pictures in memory is left out, so picture names are looked up on disk under
  // `folder`.
  const CsfSource source{text, "home.csf", folder.path()};
  compiled.ok = compileCsf(source, options, compiled.result);
  compiled.console = console.text();
  return compiled;
}

std::string repeated(std::string_view line, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += line;
  return text;
}

// Makes `count` button lines for a panel. Numbers start at 100 to stay clear of button 1 of
// csfWith and are all different, for example 100 to 354 for 255 buttons; a number used twice would
// be an error of its own and hide the limit under test.
std::string buttons(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += "\t\t\tButton(\"b\",0,0,10,10," + std::to_string(100 + i) + ")\n";
  }
  return text;
}

// One CSF text that must be refused. `what` names the case in a failure's trace; `message` is the
// entire console output expected, not a part of it.
struct ErrorCase {
  const char* what;
  std::string text;
  std::string message;
};

// Compiles each text and compares the whole output, so a second error or a stray warning fails the
// case just as a wrong message does. The checks are EXPECTs, which lets the remaining cases run
// after one fails.
void expectErrors(const std::vector<ErrorCase>& cases, const TempDir& folder) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Compiled compiled = compileText(c.text, folder);
    EXPECT_FALSE(compiled.ok);
    EXPECT_EQ(compiled.console, c.message);
  }
}

// An alias gives its target twice, by names and by number. The cases show that the number is
// looked up first and the names are then checked against what it finds: alias ("VCR", "On", 1) is
// reported as a mismatch with button 1, not as a missing device. The other cases cover jumps,
// timers, hard keys and "this" outside a device.
TEST(CompileErrors, ReferencesThatDoNotResolve) {
  // Stays empty: none of these texts names a picture.
  TempDir folder;
  expectErrors(
      {
          {"alias names another button", csfWith("AliasDeviceButton(\"TV\",\"Main\",\"Off\",1);"),
           "ERROR: home.csf:11: the alias names button \"Off\" of panel \"Main\" of device "
           "\"TV\", but button 1 (line 7) is \"On\" of panel \"Main\" of device \"TV\"\n"},
          {"alias to another device's number",
           csfWith("AliasDeviceButton(\"VCR\",\"Main\",\"On\",1);"),
           "ERROR: home.csf:11: the alias names button \"On\" of panel \"Main\" of device "
           "\"VCR\", but button 1 (line 7) is \"On\" of panel \"Main\" of device \"TV\"\n"},
          {"alias to a missing number",
           csfWith("AliasDeviceButton(\"TV\",\"Main\",\"On\",7); /* Reference to Button 7 */"),
           "ERROR: home.csf:11: button 7 (\"On\" of panel \"Main\" of device \"TV\") does not "
           "exist\n"},
          {"jump to a missing device", csfWith("JumpDevicePanel(\"VCR\", \"Main\");"),
           "ERROR: home.csf:11: there is no device \"VCR\"\n"},
          {"jump to a missing panel", csfWith("JumpDevicePanel(\"this\", \"Setup\");"),
           "ERROR: home.csf:11: device \"TV\" has no panel \"Setup\"\n"},
          {"key the model lacks", csfWith("AliasDeviceKey(\"TV\",\"FarLeft\");"),
           "ERROR: home.csf:11: the TSU2000 has no key \"FarLeft\"\n"},
          {"missing timer", csfWith("SetTimer(3);"),
           "ERROR: home.csf:11: SetTimer(3): there is no Timer(3)\n"},
          {"this in a timer",
           csfWith("Delay(1);", "",
                   "\tTimer(1)\n\t{\n\t\tStart(0x1F,\"07:30\")\n\t\t{\n"
                   "\t\t\tJumpDevicePanel(\"this\", \"Main\");\n\t\t}\n\t}\n"),
           "ERROR: home.csf:20: \"this\" names the device holding the statement, and this one "
           "stands in no device\n"},
          {"button number twice", csfWith("Delay(1);", "\t\t\tButton(\"Off\",0,0,40,20,1)\n"),
           "ERROR: home.csf:14: button number 1 is taken already, by the button of line 7\n"},
          {"hard key the model lacks",
           csfWith("Delay(1);", "", "\tDevice(\"VCR\")\n\t{\n\t\tMenu()\n\t}\n"),
           "ERROR: home.csf:18: the TSU2000 has no Menu key\n"},
      },
      folder);
}

// A message is printed whole, however long the names it quotes: a device name of 3,000 bytes
// makes a message of three kilobytes, with its line and the name complete.
TEST(CompileErrors, LongMessagesAreNotCut) {
  TempDir folder;
  // Far above the 255 bytes the remote stores for a text. The name stands in a jump, which is
  // looked up by name, so the error is the missing device and not the length of the text.
  const std::string name(3000, 'V');
  const Compiled jump =
      compileText(csfWith("JumpDevicePanel(\"" + name + "\", \"Main\");"), folder);
  EXPECT_FALSE(jump.ok);
  EXPECT_EQ(jump.console, "ERROR: home.csf:11: there is no device \"" + name + "\"\n");
}

// What would replace a part given before, and with it the targets still to be set in it, is an
// error naming both lines.
TEST(CompileErrors, APartGivenTwiceNamesBothLines) {
  TempDir folder;
  const std::string twoKeys =
      "\tDevice(\"VCR\")\n\t{\n\t\tVol+()\n\t\t{\n"
      "\t\t\tAliasDeviceButton(\"TV\",\"Main\",\"On\",1);\n\t\t}\n\t\tvol+()\n\t\t{\n\t\t}\n\t}\n";
  // Both blocks are empty, which makes no difference: a second OnSelect is refused even when
  // neither holds an action.
  const std::string twoOnSelects =
      "\tDevice(\"VCR\")\n\t{\n\t\tOnSelect()\n\t\t{\n\t\t}\n\t\tOnSelect()\n\t\t{\n"
      "\t\t}\n\t}\n";
  // A soft key's caption and its action block are two spellings of the same part, so Left("Back")
  // followed by Left() counts as giving Left twice.
  const std::string labelThenKey =
      "\tDevice()\n\t{\n\t\tLeft(\"Back\");\n\t\tLeft()\n\t\t{\n\t\t\tJumpBack();\n\t\t}\n\t}\n";
  const std::string twoActions =
      "\t\t\tButton(\"Off\",0,0,40,20,2)\n\t\t\t{\n\t\t\t\tAction()\n\t\t\t\t{\n"
      "\t\t\t\t\tAliasDeviceButton(\"this\",\"Main\",\"On\",1);\n\t\t\t\t}\n"
      "\t\t\t\tFont(8)\n\t\t\t\tAction()\n\t\t\t\t{\n\t\t\t\t}\n\t\t\t}\n";
  const std::string twoIcons =
      "\t\t\tFrame(\"f\",0,0,2,1)\n\t\t\t{\n\t\t\t\tIcon(\"\");\n\t\t\t\tIcon(\"\");\n\t\t\t}\n";
  // The first Start holds SetTimer(4), a reference to the very timer being read. The expected
  // output is the duplicate alone, with no complaint about that reference.
  const std::string twoStarts =
      "\tTimer(4)\n\t{\n\t\tStart(0x1F,\"07:30\")\n\t\t{\n\t\t\tSetTimer(4);\n\t\t}\n"
      "\t\tStart(0x1F,\"08:30\")\n\t\t{\n\t\t\tNoAction();\n\t\t}\n\t}\n";
  expectErrors(
      {
          {"a hard key, its first block holding an alias", csfWith("Delay(1);", "", twoKeys),
           "ERROR: home.csf:22: device \"VCR\" gives Vol+ twice, on lines 18 and 22\n"},
          {"OnSelect", csfWith("Delay(1);", "", twoOnSelects),
           "ERROR: home.csf:21: device \"VCR\" gives OnSelect twice, on lines 18 and 21\n"},
          {"a soft key's caption, then its actions", csfWith("Delay(1);", "", labelThenKey),
           "ERROR: home.csf:19: device \"\" gives Left twice, on lines 18 and 19\n"},
          {"a button's actions", csfWith("Delay(1);", twoActions),
           "ERROR: home.csf:21: button \"Off\" gives Action twice, on lines 16 and 21\n"},
          {"a frame's picture", csfWith("Delay(1);", twoIcons),
           "ERROR: home.csf:17: frame \"f\" gives Icon twice, on lines 16 and 17\n"},
          {"a timer's start", csfWith("Delay(1);", "", twoStarts),
           "ERROR: home.csf:22: timer 4 gives Start twice, on lines 18 and 22\n"},
      },
      folder);
}

// Sets each value just past its limit. Numbers are stored in one or two bytes: 256 for the
// extender and the beep's duty, 65536 for a frame's x. The beep's length goes up to 2550 because
// its byte counts tens, 255 x 10. The time "1092:16" is 1092 x 60 + 16 = 65536 minutes, one more
// than two bytes hold.
TEST(CompileErrors, LimitsOfTheFormat) {
  TempDir folder;
  const std::string longName(256, 'x');
  // The button "On" of csfWith counts as an element too. So 255 added buttons make 256; in the
  // next case 254 added ones make 255, and the frame that BackColor turns into is the one too
  // many.
  expectErrors(
      {
          {"256 elements in a panel", csfWith("Delay(1);", buttons(255)),
           "ERROR: home.csf:5: panel \"Main\" holds more than 255 elements\n"},
          {"255 elements and a background",
           csfWith("Delay(1);", "\t\t\tBackColor(Black);\n" + buttons(254)),
           "ERROR: home.csf:5: panel \"Main\" holds more than 255 elements (its BackColor takes "
           "one of them)\n"},
          {"256 actions", csfWith(repeated("Delay(1);\n", 256)),
           "ERROR: home.csf:9: Action holds 256 actions; an action list holds at most 255\n"},
          {"text of 256 bytes",
           csfWith("Delay(1);", "\t\t\tButton(\"" + longName + "\",0,0,1,1)\n"),
           "ERROR: home.csf:14: text \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is 256 bytes long; "
           "the remote stores at most 255\n"},
          {"font size", csfWith("Delay(1);", "\t\t\tFont(9);\n"),
           "ERROR: home.csf:14: Font(9): the sizes are 0 (no text), 8, 10, 12, 14, 16 and 18\n"},
          {"beep too long", csfWith("Beep(2560,1000,50);"),
           "ERROR: home.csf:11: Beep: argument 1 (\"2560\") must be a number from 0 to 2550\n"},
          {"x beyond two bytes", csfWith("Delay(1);", "\t\t\tFrame(\"f\",65536,0,1,1)\n"),
           "ERROR: home.csf:14: a frame's place and size are numbers from 0 to 65535\n"},
          {"rf extender",
           csfWith("Delay(1);", "", "\tDevice(\"VCR\")\n\t{\n\t\tRfExtender(256);\n\t}\n"),
           "ERROR: home.csf:18: RfExtender: argument 1 (\"256\") must be a number from 0 to 255\n"},
          {"beep duty beyond a byte", csfWith("Beep(10,1000,256);"),
           "ERROR: home.csf:11: Beep: argument 3 (\"256\") must be a number from 0 to 255\n"},
          {"timer time beyond two bytes",
           csfWith("Delay(1);", "",
                   "\tTimer(1)\n\t{\n\t\tStart(0x1F,\"1092:16\")\n\t\t{\n\t\t\tNoAction();\n"
                   "\t\t}\n\t}\n"),
           "ERROR: home.csf:18: Start: the time \"1092:16\" must be \"hh:mm\", 00:00 to 23:59\n"},
      },
      folder);
}

// Fields editors do not check hold any value of their bytes: a value the remote does not define
// is kept, with a warning naming its line.
TEST(CompileErrors, ValuesTheRemoteDoesNotDefineAreKeptWithAWarning) {
  // The counterpart of the limits above: these values fit their bytes but have no meaning on the
  // remote, so compilation has to succeed, warn and keep them. For example "1092:15" is 65535
  // minutes, the largest time two bytes can hold.
  TempDir folder;
  const Compiled compiled = compileText(
      csfWith("Beep(2550,65535,255);", "",
              "\tDate(2002,13,32,24,60,61);\n"
              "\tDevice(\"VCR\")\n\t{\n\t\tRfExtender(255);\n\t}\n"
              "\tTimer(1)\n\t{\n\t\tStart(0x1F,\"24:00\")\n\t\t{\n\t\t\tNoAction();\n"
              "\t\t}\n\t\tEnd(0x80,\"1092:15\")\n\t\t{\n\t\t\tNoAction();\n\t\t}\n\t}\n"),
      folder);
  // An ASSERT, because the lines below index into the configuration and would read nothing useful
  // after a failed compilation.
  ASSERT_TRUE(compiled.ok) << compiled.console;
  // Builds one expected warning from its line and its middle part, so the shared wording stands in
  // one place.
  const auto undefined = [](int line, const char* what) {
    return text::formatText(
        "WARNING: home.csf:%d: %s, which the remote does not define; written as it "
        "is\n",
        line, what);
  };
  // The order matters, as the whole output is compared: warnings come in the order of the source
  // lines, and those of Date in the order of its arguments. Its year, 2002, gives none.
  EXPECT_EQ(compiled.console, undefined(11, "Beep: the duty 255 is above 100") +
                                  undefined(16, "Date: the month 13 is above 12") +
                                  undefined(16, "Date: the day 32 is above 31") +
                                  undefined(16, "Date: the hour 24 is above 23") +
                                  undefined(16, "Date: the minute 60 is above 59") +
                                  undefined(16, "Date: the second 61 is above 59") +
                                  undefined(19, "RfExtender: the extender id 255 is above 15") +
                                  undefined(23, "Start: the time \"24:00\" is past 23:59") +
                                  undefined(27, "End: the time \"1092:15\" is past 23:59"));
  const Configuration& c = compiled.result.configuration;
  EXPECT_EQ(c.header.month, 13);
  EXPECT_EQ(c.header.second, 61);
  EXPECT_EQ(c.devices.at(1).rfExtender, 255);
  // The three arguments of Beep share one 32-bit value: 2550 is stored as 255 in one byte, 65535
  // fills two bytes and the duty 255 one. With all three at their largest, every bit is set.
  EXPECT_EQ(c.buttons.at(0).actions->at(0).value, 0xFFFFFFFFu);
  EXPECT_EQ(c.timers.at(0).startMinutes, 24 * 60);
  EXPECT_EQ(c.timers.at(0).endMinutes, 65535);
}

// Positions add up through the frames: the button at 20,0 inside a frame at 200,100 stands at
// 220,100 and reaches to x 250, beyond the width of 240. The frame itself ends at 230 and gives no
// warning. The compilation still succeeds.
TEST(CompileErrors, ElementsOffTheScreenAreWarnedOf) {
  TempDir folder;
  const Compiled compiled = compileText(csfWith("Delay(1);",
                                                "\t\t\tFrame(\"f\",200,100,30,30)\n\t\t\t{\n"
                                                "\t\t\t\tButton(\"b\",20,0,30,30,2)\n\t\t\t}\n"),
                                        folder);
  EXPECT_TRUE(compiled.ok);
  EXPECT_EQ(compiled.console,
            "WARNING: home.csf:16: button at 220,100 of 30x30 lies outside the 240x220 screen of "
            "the TSU2000\n");
}

}  // namespace
}  // namespace carousix::mapping

namespace carousix::mapping {
namespace {

// A 4-bit BMP of the four grays, `pixels` gray levels row by row.
std::string grayBmp(std::uint32_t width, std::uint32_t height,
                    const std::vector<std::uint8_t>& pixels) {
  // The levels run from 0, black, to 3, white, and `pixels` holds one level per byte; the 4 is the
  // depth of the BMP written, not the number of grays.
  return encodeIndexedBmp(width, height, 4, grayPalette(), pixels);
}

std::string withIcon(std::string_view name) {
  return csfWith("Delay(1);", "\t\t\tFrame(\"f\",0,0,2,1)\n\t\t\t{\n\t\t\t\tIcon(\"" +
                                  std::string(name) + "\");\n\t\t\t}\n");
}

// Each name fails for a different reason, and the messages show which check speaks. Names with
// "..", a leading slash or a drive letter are refused from their text alone, whatever the disk
// holds; links, pipes and folders need a look at the file system.
TEST(CompileErrors, PicturesOutsideTheFolderOrUnreadable) {
  TempDir outside;
  const std::filesystem::path secret = outside.write("secret.bmp", grayBmp(2, 1, {0, 3}));
  TempDir folder;
  std::filesystem::create_directories(folder.path() / "BMP");
  // Starts with the letters BM that mark a BMP, but is 16 bytes long in all, so the error is about
  // the missing headers.
  folder.write("BMP/broken.bmp", "BM not a picture");
  // The link itself lies in the folder and has a harmless name, and its target is a valid picture.
  // The case can therefore fail for one reason alone: the place the link leads to.
  std::filesystem::create_symlink(secret, folder.path() / "BMP" / "link.bmp");
  // Opening a pipe for reading waits until something opens it for writing, so the kind of file has
  // to be checked before it is opened. Otherwise the test would hang instead of failing.
  ASSERT_EQ(mkfifo((folder.path() / "BMP" / "pipe.bmp").c_str(), 0600), 0);
  std::filesystem::create_directories(folder.path() / "BMP" / "folder.bmp");
  const std::string at = "ERROR: home.csf:16: picture ";
  expectErrors(
      {
          {"parent folder", withIcon("BMP\\..\\..\\secret.bmp"),
           at + "\"BMP\\..\\..\\secret.bmp\" leaves the CSF's folder (\"..\")\n"},
          {"absolute", withIcon("/etc/passwd"),
           at + "\"/etc/passwd\" is an absolute name; pictures are named under the CSF's folder\n"},
          {"drive", withIcon("C:\\BMP\\a.bmp"),
           at + "\"C:\\BMP\\a.bmp\" is an absolute name; pictures are named under the CSF's "
                "folder\n"},
          {"missing", withIcon("BMP\\none.bmp"), at + "\"BMP\\none.bmp\" not found\n"},
          {"link out of the folder", withIcon("BMP\\link.bmp"),
           at + "\"BMP\\link.bmp\" leads out of the CSF's folder through a symbolic link\n"},
          {"fifo", withIcon("BMP\\pipe.bmp"), at + "\"BMP\\pipe.bmp\" is not a regular file\n"},
          {"folder", withIcon("BMP\\folder.bmp"),
           at + "\"BMP\\folder.bmp\" is not a regular file\n"},
          {"not a BMP", withIcon("BMP\\broken.bmp"),
           at + "\"BMP\\broken.bmp\" is not a usable BMP file: shorter than its headers\n"},
      },
      folder);
}

// Whether a picture fits an icon is known from its header and palette, before its pixels are
// read: the icon it becomes, of two levels or four grays, decides.
TEST(CompilePictures, PicturesNoIconCanHoldAreRefusedByTheirHeader) {
  // Tries the largest height that fits and the next one. The sizes in the messages are the rows
  // plus 8 bytes: 2185 x 30 + 8 = 65558 is refused, 2184 x 30 + 8 = 65528 fits; with four grays
  // 1093 x 60 + 8 = 65588 is refused and 1092 x 60 + 8 = 65528 fits.
  TempDir folder;
  const std::vector<BmpColour> twoGrays{{0, 0, 0}, {255, 255, 255}};
  // Red and blue are neither black nor white, so this picture of one bit a pixel becomes four
  // grays and takes 60 bytes a row. At 30 bytes its 1093 rows would fit easily; the case shows
  // that the icon's encoding decides, not the depth of the BMP.
  const std::vector<BmpColour> twoColours{{255, 0, 0}, {0, 0, 255}};
  // Writes a picture 240 pixels wide with all pixels at palette entry 0. Its size, depth and
  // palette alone differ from case to case, since those are what the outcome depends on.
  const auto picture = [&](const char* name, std::uint32_t height, unsigned bits,
                           std::span<const BmpColour> palette) {
    const std::vector<std::uint8_t> pixels(std::size_t{240} * height, 0);
    folder.write(name, encodeIndexedBmp(240, height, bits, palette, pixels));
  };
  // 240 pixels a row: 30 bytes of two levels, 60 of four grays; an icon takes 65,535 bytes.
  picture("two-levels.bmp", 2184, 1, twoGrays);
  picture("two-levels-more.bmp", 2185, 1, twoGrays);
  picture("two-colours.bmp", 1093, 1, twoColours);
  picture("four-grays.bmp", 1092, 4, grayPalette());
  picture("four-grays-more.bmp", 1093, 4, grayPalette());
  const std::string at = "ERROR: home.csf:16: picture ";
  expectErrors(
      {
          {"two levels, a row too many", withIcon("two-levels-more.bmp"),
           at + "\"two-levels-more.bmp\" (240x2185) is too large: an icon takes at most 65535 "
                "bytes, this one 65558\n"},
          {"two colours, which become four grays", withIcon("two-colours.bmp"),
           at + "\"two-colours.bmp\" (240x1093) is too large: an icon takes at most 65535 "
                "bytes, this one 65588\n"},
          {"four grays, a row too many", withIcon("four-grays-more.bmp"),
           at + "\"four-grays-more.bmp\" (240x1093) is too large: an icon takes at most 65535 "
                "bytes, this one 65588\n"},
      },
      folder);
  // The same two kinds at their largest height must compile, which proves the limit is not set a
  // row too low.
  for (const char* fits : {"two-levels.bmp", "four-grays.bmp"}) {
    const Compiled compiled = compileText(withIcon(fits), folder);
    EXPECT_TRUE(compiled.ok) << compiled.console;
  }
}

// One file is named in three ways, with backslashes, doubled separators, a leading "./" and other
// capitals. All must lead to the same icon: a second copy would waste space in the remote's file.
TEST(CompilePictures, NamesMatchAnySeparatorAndCaseAndShareOneIcon) {
  TempDir folder;
  std::filesystem::create_directories(folder.path() / "Pictures");
  folder.write("Pictures/Dot.bmp", grayBmp(2, 1, {0, 3}));
  const std::string panel =
      "\t\t\tFrame(\"a\",0,0,2,1)\n\t\t\t{\n\t\t\t\tIcon(\"Pictures\\Dot.bmp\");\n\t\t\t}\n"
      "\t\t\tFrame(\"b\",0,0,2,1)\n\t\t\t{\n\t\t\t\tIcon(\"pictures//\\\\DOT.BMP\");\n\t\t\t}\n"
      "\t\t\tButton(\"c\",0,0,2,1,2)\n\t\t\t{\n\t\t\t\tActiveIcons(\"./Pictures/dot.bmp\");\n"
      "\t\t\t}\n";
  const Compiled compiled = compileText(csfWith("Delay(1);", panel), folder);
  ASSERT_TRUE(compiled.ok) << compiled.console;
  const Configuration& configuration = compiled.result.configuration;
  // Must hold before the lines below use entry 0, and is itself the check that the picture was
  // stored once.
  ASSERT_EQ(configuration.icons.size(), 1u);
  EXPECT_EQ(configuration.icons[0].pixels, (std::vector<std::uint8_t>{0, 3}));
  EXPECT_EQ(configuration.frames[0].icon, 0u);
  EXPECT_EQ(configuration.frames[1].icon, 0u);
  // Button 0 is "On" from csfWith; the button "c" of the panel text comes after it. ActiveIcons
  // with a single name fills both active places, 2 and 3, and leaves place 0 without a picture.
  const Button& button = configuration.buttons[1];
  EXPECT_EQ(button.icons[2], 0u);
  EXPECT_EQ(button.icons[3], 0u);
  EXPECT_EQ(button.icons[0], kNone);
}

// The same file compiled for two models: the gray one stores levels 0 to 3 and warns that colours
// were lost, the colour one stores palette entries and prints nothing.
TEST(CompilePictures, ColoursBecomeTheNearestGrayOrPaletteEntry) {
  TempDir folder;
  // Pure red, a gray near dark gray, and white.
  const std::vector<BmpColour> palette{{255, 0, 0}, {90, 90, 90}, {255, 255, 255}};
  // Eight bits a pixel, with pixels 0, 1 and 2 pointing at the three palette colours in turn, so
  // the results below can be read in the palette's order.
  folder.write("c.bmp", encodeIndexedBmp(3, 1, 8, palette, std::vector<std::uint8_t>{0, 1, 2}));
  const Compiled gray = compileText(withIcon("c.bmp"), folder);
  ASSERT_TRUE(gray.ok) << gray.console;
  EXPECT_EQ(gray.console,
            "WARNING: home.csf:16: picture \"c.bmp\" holds colours other than the four grays; "
            "each is shown as the nearest gray\n");
  EXPECT_EQ(gray.result.configuration.icons[0].pixels, (std::vector<std::uint8_t>{1, 1, 3}));
  EXPECT_EQ(gray.result.configuration.icons[0].encoding, IconEncoding::kGray4);

  CompileOptions colour;
  colour.model = "TSU6000";
  const Compiled coloured = compileText(withIcon("c.bmp"), folder, colour);
  ASSERT_TRUE(coloured.ok) << coloured.console;
  EXPECT_EQ(coloured.console, "");
  // Red is cube entry 5; the gray 90 is nearest to ramp entry 250 (96); white is 215.
  EXPECT_EQ(coloured.result.configuration.icons[0].pixels,
            (std::vector<std::uint8_t>{5, 250, 215}));
  EXPECT_EQ(coloured.result.configuration.icons[0].encoding, IconEncoding::kColour256);
}

// Texts are stored in Windows-1252. The cases go from a text that converts, through one that
// cannot, to bytes that are not UTF-8 at all. The note on the encoding is part of the expected
// output; the tests with plain ASCII texts show that it is not printed for those.
TEST(CompileTexts, Utf8IsConvertedAndOtherCharactersAreRefused) {
  TempDir folder;
  const std::string cafe =
      csfWith("Delay(1);", "\t\t\tButton(\"Caf\xC3\xA9 \xE2\x82\xAC\",0,0,1,1)\n");
  const Compiled converted = compileText(cafe, folder);
  ASSERT_TRUE(converted.ok) << converted.console;
  EXPECT_EQ(converted.console, "Reading home.csf as UTF-8\n");
  // Two bytes of UTF-8 become the single byte E9 and the three bytes of the euro sign become 80,
  // its place in Windows-1252.
  EXPECT_EQ(converted.result.configuration.buttons[1].label, "Caf\xE9 \x80");

  // Three characters, the first and the last the same. The message lists the repeated one once, as
  // U+4E2D.
  const std::string chinese =
      csfWith("Delay(1);", "\t\t\tButton(\"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\",0,0,1,1)\n");
  const Compiled refused = compileText(chinese, folder);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.console,
            "Reading home.csf as UTF-8\n"
            "ERROR: home.csf:14: text \"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\" holds characters "
            "the remote cannot show (not in Windows-1252): U+4E2D (\xE4\xB8\xAD), U+6587 "
            "(\xE6\x96\x87); --lossy puts \"?\" in their place\n");
  CompileOptions lossy;
  lossy.lossy = true;
  const Compiled replaced = compileText(chinese, folder, lossy);
  ASSERT_TRUE(replaced.ok);
  EXPECT_EQ(replaced.result.configuration.buttons[1].label, "???");
  EXPECT_EQ(replaced.console,
            "Reading home.csf as UTF-8\n"
            "WARNING: home.csf:14: text \"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\" holds characters "
            "the remote cannot show: U+4E2D (\xE4\xB8\xAD), U+6587 (\xE6\x96\x87), each stored as "
            "\"?\"\n");

  // Not valid UTF-8: taken as Windows-1252 bytes, unless UTF-8 is asked for.
  const std::string latin = csfWith("Delay(1);", "\t\t\tButton(\"Caf\xE9\",0,0,1,1)\n");
  const Compiled kept = compileText(latin, folder);
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.console, "Reading home.csf as Windows-1252 (it is not valid UTF-8)\n");
  EXPECT_EQ(kept.result.configuration.buttons[1].label, "Caf\xE9");
  // Naming the encoding removes the fallback to Windows-1252: the same bytes that were accepted a
  // moment ago are now an error, on the line of the text, and no note on the encoding is printed.
  CompileOptions utf8;
  utf8.encoding = TextEncoding::kUtf8;
  const Compiled invalid = compileText(latin, folder, utf8);
  EXPECT_FALSE(invalid.ok);
  EXPECT_EQ(invalid.console, "ERROR: home.csf:14: text \"Caf\xE9\" is not valid UTF-8\n");
}

// The panel's statements come after the button "On" in the text and still apply to it, so defaults
// must not depend on the order of lines. A frame's own TextColor replaces the text half of the
// pair and leaves the panel's back colour in place.
TEST(CompileLooks, PanelStatementsAreDefaultsAndItsBackColorAFrameBehind) {
  TempDir folder;
  const std::string panel =
      "\t\t\tFont(8)\n\t\t\tBackColor(DarkGray);\n\t\t\tTextColor(White);\n"
      "\t\t\tActiveUnselectedColor(LightGray,Black);\n"
      "\t\t\tFrame(\"f\",0,0,10,10)\n\t\t\t{\n\t\t\t\tTextColor(Black)\n\t\t\t}\n";
  const Compiled compiled = compileText(csfWith("Delay(1);", panel), folder);
  ASSERT_TRUE(compiled.ok) << compiled.console;
  const Configuration& configuration = compiled.result.configuration;
  const Panel& main = configuration.panels[0];
  // The text holds two elements, "On" and "f"; the third is the frame made from BackColor. It
  // comes first among the children so that it lies behind the others, covers the whole 240x220
  // screen and has no name.
  ASSERT_EQ(main.children.size(), 3u);
  const Frame& background = configuration.frames[main.children[0].index];
  EXPECT_EQ(main.children[0].kind, Child::Kind::kFrame);
  EXPECT_EQ(background.width, 240);
  EXPECT_EQ(background.height, 220);
  EXPECT_FALSE(background.name);
  // A pair holds the text colour first and the back colour second: 3 is white and 1 dark gray.
  EXPECT_EQ(background.colour, (ColourPair{3, 1}));
  const Button& on = configuration.buttons[0];
  EXPECT_EQ(on.font, 1);  // 8 points
  // Place 2 is the active, unselected look. The statement gives the back colour first,
  // (LightGray,Black), while the pair holds the text first, hence 0 for black and then 2 for light
  // gray.
  EXPECT_EQ(on.colours[2], (ColourPair{0, 2}));
  EXPECT_EQ(on.colours[0], (ColourPair{3, 1}));  // the default: white on dark gray
  const Frame& frame = configuration.frames[main.children[2].index];
  EXPECT_EQ(frame.colour, (ColourPair{0, 1}));  // its own text colour on the panel's back
  EXPECT_EQ(frame.font, 1);
}

}  // namespace
}  // namespace carousix::mapping

namespace carousix::mapping {
namespace {

// The buttons of a device's panels, through their frames.
std::vector<Index> buttonsOf(const Configuration& configuration, const Device& device) {
  // Walks the tree with a list of child lists still to visit in place of recursion. The pointers
  // lead into `configuration`, which must not change meanwhile. Lists are taken from the end, so
  // the result is not in the order of the screen; callers may use it for counting and membership,
  // not for positions.
  std::vector<Index> found;
  std::vector<const std::vector<Child>*> pending;
  for (const Index panel : device.panels) pending.push_back(&configuration.panels[panel].children);
  while (!pending.empty()) {
    const std::vector<Child>& children = *pending.back();
    pending.pop_back();
    for (const Child& child : children) {
      if (child.kind == Child::Kind::kButton) {
        found.push_back(child.index);
      } else {
        pending.push_back(&configuration.frames[child.index].children);
      }
    }
  }
  return found;
}

// Compiles the example CSF with its pictures and checks the result as the remote would use it:
// each disc button on the "CD List" device must press "Disc", then digits, then "Enter" on the CD
// device, with delays allowed between, and may end up on that device's panel.
TEST(CompileCarousixOutput, TheCdListDevicePlaysDiscsThroughTheCdDevicesButtons) {
  TempDir folder;
  // The CSF is compiled from a folder of its own, so its pictures have to be copied under the BMP
  // name it refers to them by.
  std::filesystem::copy(CAROUSIX_BMP_DIR, folder.path() / "BMP");
  const std::filesystem::path csf = folder.path() / "home.csf";
  std::filesystem::copy_file(CAROUSIX_README_CSF, csf);
  text::ConsoleCapture console;
  CompiledCsf compiled;
  ASSERT_TRUE(testing::compileCsfFile(csf, CompileOptions{}, compiled)) << console.text();
  EXPECT_EQ(console.text(), "");
  // Checked on the compiled result, since cdListDevice belongs to it; the configuration read back
  // below has to find the device by its place, last in the list.
  ASSERT_EQ(compiled.cdListDevice, compiled.configuration.deviceList.back());
  // Each default picture is stored once, however many elements show it.
  EXPECT_LE(compiled.configuration.icons.size(), 12u);

  // What the remote gets: the file written and read back.
  WriterOptions options;
  options.capability = compiled.configuration.header.capability;
  CcfImage image;
  ASSERT_TRUE(writeCcf(compiled.configuration, options, image)) << console.text();
  const std::optional<Configuration> read = readCcf(image.bytes, "home.ccf");
  ASSERT_TRUE(read) << console.text();
  const Configuration& configuration = *read;
  ASSERT_EQ(configuration.deviceList.size(), 3u);
  const Index cd = configuration.deviceList.front();
  EXPECT_EQ(configuration.devices[cd].name, "CD");
  const Device& cdList = configuration.devices[configuration.deviceList.back()];
  EXPECT_EQ(cdList.name, "CD List");
  EXPECT_EQ(cdList.labels[0], "CD");
  // Asserted because the next line looks inside the key's action list, which a key without actions
  // does not have.
  ASSERT_TRUE(cdList.keys[static_cast<std::size_t>(HardKey::kChannelUp)]);
  EXPECT_EQ(cdList.keys[static_cast<std::size_t>(HardKey::kChannelUp)]->front().special,
            SpecialJump::kScrollUp);

  std::size_t discButtons = 0;
  for (const Index index : buttonsOf(configuration, cdList)) {
    const Button& button = configuration.buttons[index];
    // A disc button is recognised by its first action being an alias. The empty check has to come
    // before front(), which must not be called on an empty list.
    if (!button.actions || button.actions->empty() ||
        button.actions->front().type != ActionType::kButtonAlias) {
      continue;
    }
    ++discButtons;
    SCOPED_TRACE(button.label.value_or(""));
    const ActionList& actions = *button.actions;
    std::vector<std::string> labels;
    for (const Action& action : actions) {
      // Delays are pauses between the presses and have no target, so they are left out of the
      // sequence compared below.
      if (action.type == ActionType::kDelay) continue;
      if (action.type == ActionType::kJump) {
        EXPECT_EQ(action.device, cd);  // back to the changer's own panel
        continue;
      }
      ASSERT_EQ(action.type, ActionType::kButtonAlias);
      EXPECT_EQ(action.device, cd);
      // action.button is an index into the buttons of the whole configuration, not of one device.
      // Membership in the CD device therefore has to be checked separately, through buttonsOf.
      const Button& target = configuration.buttons[action.button];
      const auto owned = buttonsOf(configuration, configuration.devices[cd]);
      EXPECT_NE(std::find(owned.begin(), owned.end(), action.button), owned.end());
      labels.push_back(target.label.value_or(""));
    }
    // At least "Disc", one digit and "Enter". The assertion also guards front() and back(), and
    // makes the loop below meet at least one label.
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels.front(), "Disc");
    EXPECT_EQ(labels.back(), "Enter");
    // Runs over what lies between the first and last labels. Written as i + 1 < size, it needs no
    // subtraction from an unsigned size.
    for (std::size_t i = 1; i + 1 < labels.size(); ++i) {
      EXPECT_TRUE(labels[i].size() == 1 && labels[i][0] >= '0' && labels[i][0] <= '9') << labels[i];
    }
  }
  EXPECT_EQ(discButtons, 48u);  // one for each AliasDeviceButton to "Disc" in the CSF
}

}  // namespace
}  // namespace carousix::mapping

namespace carousix::mapping {
namespace {

// Names held in memory follow the rules of names on disk: separators and case do not matter, and
// the entry found keeps its own spelling as its key. "BMP\..\BMP\Play.bmp" is refused although it
// would end at an existing entry, because any ".." is an error.
TEST(CompilePictures, PicturesHeldInMemoryResolveAsFilesDo) {
  const PictureFiles pictures{{"BMP/Play.bmp", grayBmp(2, 1, {1, 2})}};
  // Supplies the place that starts each message; the resolver itself knows no line of a CSF here.
  const Where where = [] { return std::string("home.csf:3"); };
  text::ConsoleCapture console;
  const PictureFiles::value_type* found = resolvePicture(pictures, "bmp\\\\play.BMP", where);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->first, "BMP/Play.bmp");
  EXPECT_EQ(resolvePicture(pictures, "BMP\\none.bmp", where), nullptr);
  EXPECT_EQ(resolvePicture(pictures, "BMP\\..\\BMP\\Play.bmp", where), nullptr);
  EXPECT_EQ(console.text(),
            "ERROR: home.csf:3: picture \"BMP\\none.bmp\" not found\n"
            "ERROR: home.csf:3: picture \"BMP\\..\\BMP\\Play.bmp\" leaves the CSF's folder "
            "(\"..\")\n");
}

}  // namespace
}  // namespace carousix::mapping

namespace carousix::mapping {
namespace {

TEST(CompilePictures, ThirtyTwoBitPicturesKeepTheirAlphaOnTheCustomModel) {
  TempDir folder;
  // Two pixels of four bytes each, alpha first: a half transparent colour and an opaque white. The
  // custom model must give back exactly these bytes.
  const std::vector<std::uint8_t> argb{0x80, 0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF, 0xFF};
  folder.write("a.bmp", encodeArgbBmp(2, 1, argb));
  CompileOptions custom;
  custom.model = "CUSTOM";
  const Compiled compiled = compileText(withIcon("a.bmp"), folder, custom);
  ASSERT_TRUE(compiled.ok) << compiled.console;
  const Icon& icon = compiled.result.configuration.icons[0];
  EXPECT_EQ(icon.encoding, IconEncoding::kArgb32);
  EXPECT_EQ(icon.pixels, argb);
  // Elsewhere its colours are matched as any picture's: white is palette entry 215.
  CompileOptions colour;
  // For this model an icon holds one byte a pixel, so pixels[1] is the second pixel, the white
  // one, and not a part of the first.
  colour.model = "TSU6000";
  const Compiled palette = compileText(withIcon("a.bmp"), folder, colour);
  ASSERT_TRUE(palette.ok) << palette.console;
  EXPECT_EQ(palette.result.configuration.icons[0].pixels[1], 215);
}

}  // namespace
}  // namespace carousix::mapping

namespace carousix::mapping {
namespace {

TEST(CompileErrors, BracesThatDoNotMatchAndLinesAfterTheRoot) {
  TempDir folder;
  expectErrors(
      {
          {"block not closed",
           "Pronto(\"t\")\n{\n\tDevice(\"TV\")\n\t{\n\t\tPanel(\"Main\")\n\t\t{\n}\n",
           "ERROR: home.csf:3: the block of this statement is not closed\n"},
          {"two braces", "Pronto(\"t\")\n{\n\tDevice(\"TV\")\n\t{\n\t{\n\t}\n\t}\n}\n",
           "ERROR: home.csf:5: a block opens that no statement heads\n"},
          // The mark belongs to no line: the comment after it stays a comment.
          {"byte order mark before a comment",
           "\xEF\xBB\xBF// home\nPronto(\"t\")\n{\n\tDevice(\"TV\")\n\t{\n\t{\n\t}\n\t}\n}\n",
           "ERROR: home.csf:6: a block opens that no statement heads\n"},
      },
      folder);
  const Compiled compiled =
      compileText("// a comment\nPronto(\"t\")\n{\n}\n\nDevice(\"late\")\n}\n", folder);
  EXPECT_TRUE(compiled.ok);
  EXPECT_EQ(compiled.console,
            "WARNING: home.csf:6: 2 lines after the end of the root statement ignored\n");
}

}  // namespace
}  // namespace carousix::mapping

namespace carousix::mapping {
namespace {

// Panel "Main" of device "TV" holding `depth` frames, each inside the one before, the last
// holding `inner`; the outermost frame on line 7.
std::string nestedFrames(std::size_t depth, std::string_view inner = "") {
  std::string text = "Pronto(\"t\")\n{\n\tDevice(\"TV\")\n\t{\n\t\tPanel(\"Main\")\n\t\t{\n";
  for (std::size_t i = 0; i < depth; ++i) text += "Frame(\"f\",1,1,2,2)\n{\n";
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += "}\n";
  return text + "\t\t}\n\t}\n}\n";
}

// Checks the last depth allowed and the first one refused. The limit comes from kMaxFrameDepth,
// but the messages below spell out 64 and 65, so a change of the constant needs a change of those
// texts too.
TEST(CompileLimits, FramesNestAtMostSixtyFourLevels) {
  TempDir folder;
  const Compiled deepest = compileText(nestedFrames(kMaxFrameDepth), folder);
  ASSERT_TRUE(deepest.ok) << deepest.console;
  EXPECT_EQ(deepest.result.configuration.frames.size(), kMaxFrameDepth);
  EXPECT_TRUE(deepest.result.configuration.frames.back().children.empty());

  // The element at level 65 is named, whatever lies further down.
  const std::string line = std::to_string(7 + 2 * kMaxFrameDepth);
  expectErrors(
      {
          {"a button inside the deepest frame",
           nestedFrames(kMaxFrameDepth, "Button(\"b\",0,0,1,1,1)\n"),
           "ERROR: home.csf:" + line +
               ": the button is nested 65 levels deep; frames nest at most 64 levels (a frame "
               "on a panel is level 1)\n"},
          {"a frame below it, and more frames below that", nestedFrames(kMaxFrameDepth + 10),
           "ERROR: home.csf:" + line +
               ": the frame is nested 65 levels deep; frames nest at most 64 levels (a frame on "
               "a panel is level 1)\n"},
      },
      folder);
}

}  // namespace
}  // namespace carousix::mapping

namespace carousix::mapping {
namespace {

// A root of another name and comments after statements, as carousix reads them, compile as the
// same configuration without them.
TEST(CompileTexts, AnyRootNameAndLineCommentsAreReadAsCarousixReadsThem) {
  // Compiles one CSF with and without comments and compares the results. The code name "Power //
  // on" is in both texts: two slashes between quotes are part of the text and must survive.
  TempDir folder;
  const std::string plain =
      "Pronto(\"Living room\")\n{\n\tDevice(\"TV\")\n\t{\n\t\tPanel(\"Main\")\n\t\t{\n"
      "\t\t\tFrame(\"Model\",0,0,240,20)\n\t\t\tButton(\"On\",0,40,80,30,1)\n\t\t\t{\n"
      "\t\t\t\tFont(8);\n\t\t\t\tAction()\n\t\t\t\t{\n\t\t\t\t\tIR(\"0000 006D\",\"Power // "
      "on\");\n"
      "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
  const std::string commented =
      "Configuration(\"Living room\") // the whole remote\n{\n\tDevice(\"TV\")   // the set\n\t{\n"
      "\t\tPanel(\"Main\") // first\n\t\t{\n"
      "\t\t\tFrame(\"Model\",0,0,240,20)  // model name on top\n"
      "\t\t\tButton(\"On\",0,40,80,30,1) /* Button 1 */ // switches it on\n\t\t\t{\n"
      "\t\t\t\tFont(8); // small\n\t\t\t\tAction()\n\t\t\t\t{\n"
      "\t\t\t\t\tIR(\"0000 006D\",\"Power // on\"); // the "
      "code\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
  const Compiled expected = compileText(plain, folder);
  const Compiled compiled = compileText(commented, folder);
  ASSERT_TRUE(expected.ok) << expected.console;
  ASSERT_TRUE(compiled.ok) << compiled.console;
  EXPECT_EQ(compiled.console, "");
  // Receives the first mismatch text for the message below; equality of the whole configuration
  // shows that no comment found its way into a name or an action.
  std::string difference;
  EXPECT_TRUE(configurationsEqual(expected.result.configuration, compiled.result.configuration,
                                  &difference, {}))
      << difference;
  EXPECT_EQ(compiled.result.configuration.header.version, "Living room");
  EXPECT_EQ(compiled.result.configuration.irCodes[0].name, "Power // on");

  // A root statement without an argument is accepted too. The version is then absent, which
  // differs from being an empty text.
  const Compiled untitled = compileText("Home\n{\n}\n", folder);
  ASSERT_TRUE(untitled.ok) << untitled.console;
  EXPECT_FALSE(untitled.result.configuration.header.version);
}

}  // namespace
}  // namespace carousix::mapping

namespace carousix::mapping {
namespace {

// The bytes of a compiled configuration's file.
std::vector<std::uint8_t> written(const Configuration& configuration) {
  // EXPECT and not ASSERT, as the function returns a value. If writing fails, the test is marked
  // as failed and the caller gets whatever the image holds.
  WriterOptions options;
  options.capability = configuration.header.capability;
  CcfImage image;
  EXPECT_TRUE(writeCcf(configuration, options, image));
  return image.bytes;
}

TEST(CompileTemplatePanel, AnEmptyMacroPanelWhenTheCsfNamesNone) {
  TempDir folder;
  const Compiled compiled = compileText(csfWith("Delay(1);"), folder);
  ASSERT_TRUE(compiled.ok) << compiled.console;
  const Configuration& configuration = compiled.result.configuration;
  ASSERT_EQ(configuration.templatePanels.size(), 1u);
  const Panel& macro = configuration.panels[configuration.templatePanels[0]];
  EXPECT_EQ(macro.name, "macro");
  EXPECT_TRUE(macro.children.empty());
  EXPECT_FALSE(macro.hidden);

  // Read back, decompiled and compiled again: the same file.
  const std::vector<std::uint8_t> bytes = written(configuration);
  const std::optional<Configuration> read = readCcf(bytes, "home.ccf");
  ASSERT_TRUE(read);
  csf::CsfNode root;
  // csfFromCcf returns the pictures to be written; with no icon in this configuration there are
  // none, so the text can be compiled without putting files in the folder.
  EXPECT_TRUE(csfFromCcf(*read, root).empty());
  const std::string text = root.toText();
  EXPECT_NE(text.find("\tTemplatePanel(\"macro\")\n\t{\n\t}\n"), std::string::npos) << text;
  const Compiled again = compileText(text, folder);
  ASSERT_TRUE(again.ok) << again.console;
  // Equal bytes show that the panel made by default and the same panel read from the CSF are
  // stored alike.
  EXPECT_EQ(written(again.result.configuration), bytes);

  // A template panel of the CSF's own is the only one.
  const Compiled own = compileText(
      csfWith("Delay(1);", "", "\tTemplatePanel(\"mine\")\n\t{\n\t\tHidden();\n\t}\n"), folder);
  ASSERT_TRUE(own.ok) << own.console;
  // A count of one is the point: the default must step aside, not be added after the CSF's own
  // panel.
  ASSERT_EQ(own.result.configuration.templatePanels.size(), 1u);
  EXPECT_EQ(own.result.configuration.panels[own.result.configuration.templatePanels[0]].name,
            "mine");
}

}  // namespace
}  // namespace carousix::mapping
