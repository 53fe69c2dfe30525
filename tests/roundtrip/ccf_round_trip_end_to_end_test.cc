// decompile then compile, end to end: the real carousix-ccf on CCF files the test makes from the
// samples by patching their bytes. A file the reader accepts comes back from its CSF as the
// configuration read, whatever its fields hold; a file the reader refuses is refused by every
// command quickly, with the offset of the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ccf/ccf_model.h"
#include "ccf/ccf_reader.h"
#include "ccf/ccf_writer.h"
#include "ccf/configuration_equal.h"
#include "ccf/crc16.h"
#include "tests/support/test_support.h"
#include "text/text_format.h"

namespace carousix {
namespace {

using Bytes = std::vector<std::uint8_t>;
using carousix::testing::readWholeFile;
using carousix::testing::TempDir;

const std::filesystem::path kSource = CAROUSIX_SOURCE_DIR;

struct ToolRun {
  int status = -1;
  std::string console;
};

// Runs `tool` with `arguments` (each single-quoted for the shell), its standard error joined to
// the console text.
ToolRun runProgram(const char* tool, const std::vector<std::string>& arguments) {
  const testing::CommandRun command =
      testing::runShellCommand(testing::shellCommand(tool, arguments) + " 2>&1");
  ToolRun run;
  run.status = command.status;
  run.console = command.out;
  return run;
}

// Runs the real binary with `arguments` (each single-quoted for the shell), its standard error
// joined to the console text.
ToolRun runTool(const std::vector<std::string>& arguments) {
  return runProgram(CAROUSIX_CCF_TOOL, arguments);
}

Bytes bytesOf(const std::filesystem::path& path) {
  const std::string text = readWholeFile(path);
  return Bytes(text.begin(), text.end());
}

void set1(Bytes& bytes, std::size_t at, std::uint8_t value) { bytes.at(at) = value; }
void set2(Bytes& bytes, std::size_t at, std::uint16_t value) {
  set1(bytes, at, static_cast<std::uint8_t>(value >> 8));
  set1(bytes, at + 1, static_cast<std::uint8_t>(value));
}
void set4(Bytes& bytes, std::size_t at, std::uint32_t value) {
  set2(bytes, at, static_cast<std::uint16_t>(value >> 16));
  set2(bytes, at + 2, static_cast<std::uint16_t>(value));
}
std::uint32_t get4(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

// A sample with its CRC taken off, to be patched and grown; finish() gives the file.
class PatchedSample {
 public:
  explicit PatchedSample(const std::string& name)
      : bytes_(bytesOf(kSource / "ccf" / "testdata" / name)) {
    bytes_.erase(bytes_.end() - std::min<std::ptrdiff_t>(2, std::ssize(bytes_)), bytes_.end());
  }
  Bytes& bytes() { return bytes_; }
  // Appends an object before the CRC; its offset.
  std::uint32_t add(const Bytes& object) {
    const auto at = static_cast<std::uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), object.begin(), object.end());
    return at;
  }
  Bytes finish() const {
    Bytes file = bytes_;
    if (file.size() % 2 != 0) file.push_back(0);
    const auto crcPos = static_cast<std::uint32_t>(file.size());
    set4(file, 0x10, crcPos);
    set4(file, 0x28, crcPos);
    const std::uint16_t crc = ccf::crc16Xmodem(file);
    file.push_back(static_cast<std::uint8_t>(crc >> 8));
    file.push_back(static_cast<std::uint8_t>(crc));
    return file;
  }

 private:
  Bytes bytes_;
};

std::optional<ccf::Configuration> readQuietly(const Bytes& bytes) {
  text::ConsoleCapture console;
  return ccf::readCcf(bytes, "file.ccf");
}

struct RoundTripCase {
  const char* name;
  const char* sample;
  void (*patch)(Bytes&);
  std::string csfLine;         // a line the decompiled CSF holds (after its tabs)
  std::string decompileNote;   // a line decompile prints, or empty
  std::string compileWarning;  // what compile warns of (after "WARNING: <file>:<line>: "), or empty
};

TEST(CcfRoundTripEndToEnd, WhatTheReaderAcceptsComesBackFromItsCsf) {
  const std::vector<RoundTripCase> cases = {
      {"a month and an hour past the calendar", "gray-timers.ccf",
       [](Bytes& b) {
         set1(b, 0x16, 13);
         set1(b, 0x19, 24);
       },
       "Date(2025,13,14,24,9,26);", "", "Date: the month 13 is above 12"},
      {"an RF extender id above 15", "color.ccf",
       [](Bytes& b) { set1(b, 0xA7F + 81, 200); },  // device "Colour", extender 5
       "RfExtender(200);", "", "RfExtender: the extender id 200 is above 15"},
      {"a beep duty above 100 %", "gray-actions.ccf",
       [](Bytes& b) { set1(b, 0x252 + 8, 150); },  // the beep of 2550 ms, 65535 Hz, 100 %
       "Beep(2550,65535,150);", "", "Beep: the duty 150 is above 100"},
      {"timer times past 23:59", "gray-timers.ccf",
       [](Bytes& b) {
         set2(b, 0x670 + 6, 25 * 60);  // timer 2, 22:00 to 23:45
         set2(b, 0x670 + 10, 0xFFFF);
       },
       "Start(0xE0,\"25:00\")", "", "Start: the time \"25:00\" is past 23:59"},
      {"a NUL byte in a device name", "gray-timers.ccf",
       [](Bytes& b) { set1(b, get4(b, 0x5F3 + 4) + 2, 0); },  // "TV" becomes "T", then a NUL
       "Device(\"T\")", "a text is cut at its NUL byte", ""},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    PatchedSample sample(c.sample);
    c.patch(sample.bytes());
    const Bytes patched = sample.finish();
    const std::filesystem::path in =
        folder.write("in.ccf", std::string(patched.begin(), patched.end()));
    const std::filesystem::path csf = folder.path() / "in.csf";
    const std::filesystem::path back = folder.path() / "back.ccf";

    const ToolRun decompiled = runTool({"decompile", in.string(), csf.string()});
    ASSERT_EQ(decompiled.status, 0) << decompiled.console;
    EXPECT_EQ(decompiled.console.find("ERROR"), std::string::npos) << decompiled.console;
    if (!c.decompileNote.empty()) {
      EXPECT_NE(decompiled.console.find("WARNING: " + in.string() + ": " + c.decompileNote),
                std::string::npos)
          << decompiled.console;
    }
    EXPECT_NE(readWholeFile(csf).find("\t" + c.csfLine + "\n"), std::string::npos);

    const ToolRun compiled = runTool({"compile", csf.string(), back.string()});
    ASSERT_EQ(compiled.status, 0) << compiled.console;
    if (!c.compileWarning.empty()) {
      EXPECT_NE(compiled.console.find(": " + c.compileWarning +
                                      ", which the remote does not define; written as it is\n"),
                std::string::npos)
          << compiled.console;
    }

    const std::optional<ccf::Configuration> original = readQuietly(patched);
    const std::optional<ccf::Configuration> again = readQuietly(bytesOf(back));
    ASSERT_TRUE(original && again);
    std::string difference;
    EXPECT_TRUE(ccf::configurationsEqual(*original, *again, &difference)) << difference;
  }
}

// The one command's output decompiled and compiled again is the very same file.
TEST(CcfRoundTripEndToEnd, TheOneCommandsOutputIsAFixedPoint) {
  TempDir folder;
  const std::string out = (folder.path() / "cdlist.ccf").string();
  const std::string csf = (folder.path() / "out.csf").string();
  const std::string back = (folder.path() / "back.ccf").string();
  const ToolRun cdlist = runTool({"cdlist", (kSource / "examples" / "cdlist.txt").string(),
                                  (kSource / "examples" / "base.ccf").string(), out});
  ASSERT_EQ(cdlist.status, 0) << cdlist.console;
  const ToolRun decompiled = runTool({"decompile", out, csf});
  ASSERT_EQ(decompiled.status, 0) << decompiled.console;
  const ToolRun compiled = runTool({"compile", csf, back});
  ASSERT_EQ(compiled.status, 0) << compiled.console;
  EXPECT_TRUE(readWholeFile(out) == readWholeFile(back));
}

struct RefusedCase {
  const char* name;
  Bytes file;
  std::string message;  // after "ERROR: <file>: "
};

// 100,000 frames, each inside the one before it, in place of the first element of the panel of
// gray-frames.ccf; the frame at level 65 is the one refused.
RefusedCase deepFrames() {
  PatchedSample sample("gray-frames.ccf");
  constexpr std::uint32_t kLevels = 100000;
  constexpr std::uint32_t kFrameBytes = 20 + 9;  // a gray frame with one child
  const auto first = static_cast<std::uint32_t>(sample.bytes().size());
  for (std::uint32_t level = 0; level < kLevels; ++level) {
    const bool innermost = level + 1 == kLevels;
    Bytes frame(innermost ? 20 : kFrameBytes, 0);
    set2(frame, 0, 10);
    set2(frame, 2, 10);
    if (!innermost) {
      frame[18] = frame[19] = 1;
      set4(frame, 24, first + (level + 1) * kFrameBytes);
    }
    sample.add(frame);
  }
  set4(sample.bytes(), 0x945 + 10 + 4, first);  // the panel's first child record
  return {
      "frames nested 100,000 deep", sample.finish(),
      text::formatText("frame nested more than %zu levels deep at offset 0x%X", ccf::kMaxFrameDepth,
                       first + static_cast<std::uint32_t>(ccf::kMaxFrameDepth) * kFrameBytes)};
}

// VCR's panel chain cut off: its panel "Main" is reached only by timer 2's jump.
RefusedCase orphanPanel() {
  PatchedSample sample("gray-timers.ccf");
  set4(sample.bytes(), 0x5B2 + 60, 0);
  return {"a panel only a jump reaches", sample.finish(),
          "a jump leads to this panel, which is in no device's panel chain at offset 0x41F"};
}

TEST(CcfRoundTripEndToEnd, WhatTheReaderRefusesEveryCommandRefusesQuickly) {
  for (const RefusedCase& c : {deepFrames(), orphanPanel()}) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    const std::string in = folder.write("in.ccf", std::string(c.file.begin(), c.file.end()));
    const std::string expected = "ERROR: " + in + ": " + c.message + "\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"info", in},
          std::vector<std::string>{"decompile", in, (folder.path() / "out.csf").string()}}) {
      SCOPED_TRACE(arguments.front());
      const auto start = std::chrono::steady_clock::now();
      const ToolRun run = runTool(arguments);
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.console, expected);
      EXPECT_LT(took, std::chrono::seconds(5));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.csf"));
  }
}

// Device "Amplifier" with the panels "Main", "A1" and "A1" (a copy that kept its name), the
// button "Tuner" on "Main" jumping to the second "A1"; device "Tuner" with a panel "A1".
Bytes secondPanelOfOneName() {
  ccf::Configuration config;
  config.header.capability = 0x00020001u;  // TS1000
  config.header.version = "copied panel";
  config.panels.resize(4);
  config.panels[0].name = "Main";
  config.panels[1].name = "A1";
  config.panels[2].name = "A1";
  config.panels[3].name = "A1";
  ccf::Button tuner;
  tuner.width = 60;
  tuner.height = 20;
  tuner.label = "Tuner";
  ccf::Action jump;
  jump.type = ccf::ActionType::kJump;
  jump.device = 0;
  jump.panel = 2;
  tuner.actions = ccf::ActionList{jump};
  config.buttons = {tuner};
  config.panels[0].children = {{10, 10, ccf::Child::Kind::kButton, 0}};
  config.devices.resize(2);
  config.devices[0].name = "Amplifier";
  config.devices[0].panels = {0, 1, 2};
  config.devices[1].name = "Tuner";
  config.devices[1].panels = {3};
  config.deviceList = {0, 1};
  ccf::CcfImage image;
  text::ConsoleCapture console;
  ccf::WriterOptions options;
  options.capability = config.header.capability;
  EXPECT_TRUE(ccf::writeCcf(config, options, image)) << console.text();
  return image.bytes;
}

// A CSF names panels by name: the jump to the second of two panels named alike is written by
// the name, with a warning, by every command that decompiles; compiled back, it leads to the
// first.
TEST(CcfRoundTripEndToEnd, AJumpToTheSecondPanelOfOneNameIsWrittenByItsNameWithAWarning) {
  TempDir folder;
  const Bytes file = secondPanelOfOneName();
  const std::string in = folder.write("copied.ccf", std::string(file.begin(), file.end())).string();
  const std::string csf = (folder.path() / "copied.csf").string();
  const std::string warning =
      "WARNING: device \"Amplifier\", panel \"Main\", button \"Tuner\": its jump leads to the "
      "second panel named \"A1\" of device \"Amplifier\"; a CSF names panels by name, so "
      "compiled back it leads to the first\n";

  const ToolRun decompiled = runTool({"decompile", in, csf});
  EXPECT_EQ(decompiled.status, 0);
  EXPECT_EQ(decompiled.console, warning + "Wrote " + csf + " and 0 pictures in " +
                                    (folder.path() / "BMP").string() + " (0 new or replaced)\n");
  EXPECT_NE(readWholeFile(csf).find("\t\t\t\tJumpDevicePanel(\"this\", \"A1\");\n"),
            std::string::npos);

  const ToolRun preview =
      runProgram(CAROUSIX_PREVIEW_TOOL, {in, (folder.path() / "page.html").string()});
  EXPECT_EQ(preview.status, 0);
  EXPECT_EQ(preview.console.find(warning), 0U) << preview.console;
  const ToolRun cdlist = runTool({"cdlist", (kSource / "examples" / "cdlist.txt").string(), in,
                                  (folder.path() / "out.ccf").string()});
  EXPECT_NE(cdlist.console.find("CD list read\n" + warning + "Base CSF read\n"), std::string::npos)
      << cdlist.console;

  const std::string back = (folder.path() / "back.ccf").string();
  const ToolRun compiled = runTool({"compile", csf, back});
  ASSERT_EQ(compiled.status, 0) << compiled.console;
  const std::optional<ccf::Configuration> again = readQuietly(bytesOf(back));
  ASSERT_TRUE(again);
  const ccf::Action& jump = again->buttons.at(0).actions.value().at(0);
  EXPECT_EQ(again->panels.at(jump.panel).name, "A1");
  EXPECT_EQ(jump.panel, again->devices.at(0).panels.at(1));
}

}  // namespace
}  // namespace carousix
