// carousix-ccf compile on real files: the carousix example compiled, written and read back; a
// CCF given as input; a configuration too large for its model, refused and then forced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/ccf_tool.h"
#include "ccf/ccf_reader.h"
#include "ccf/configuration_equal.h"
#include "mapping/ccf_from_csf.h"
#include "mapping/mapping_testing.h"
#include "tests/support/test_support.h"

namespace carousix::bridge {

using io::kExitFailure;
using io::kExitSuccess;
using io::kExitUsage;

namespace {

using carousix::testing::readWholeFile;
using carousix::testing::TempDir;

// The exit status of one run, and the text captured from the console while it ran.
struct ToolRun {
  int status = 0;
  std::string console;
};

// Runs the tool in this process through runCarousixCcf, as its main() would, and collects what it
// prints.
ToolRun runTool(std::vector<std::string> arguments) {
  // The program name goes in before the pointers are taken: argv points into these strings, and a
  // later insertion would leave it dangling.
  arguments.insert(arguments.begin(), "carousix-ccf");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  // Opened before the run so that it catches all of the output; the ERROR and WARNING lines come
  // back in the same text as the rest.
  text::ConsoleCapture console;
  ToolRun run;
  run.status = runCarousixCcf(static_cast<int>(argv.size()), argv.data());
  run.console = console.text();
  return run;
}

// Inserts commas from the right, so the positions still to come are not shifted: 1234567 becomes
// 1234,567 and then 1,234,567. Three digits or fewer stay as they are.
std::string grouped(std::size_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

TEST(CompileCommand, WritesTheCarousixExampleAndReadsBackTheSame) {
  TempDir folder;
  // The CSF names its pictures relative to its own folder, so the BMP folder has to lie beside the
  // copy for the compile to find them.
  std::filesystem::copy(CAROUSIX_BMP_DIR, folder.path() / "BMP");
  const std::string csf = folder.path() / "home.csf";
  const std::string ccf = folder.path() / "home.ccf";
  std::filesystem::copy_file(CAROUSIX_README_CSF, csf);
  const ToolRun run = runTool({"compile", csf, ccf});
  ASSERT_EQ(run.status, kExitSuccess) << run.console;
  const std::string bytes = readWholeFile(ccf);
  char share[32];
  // Worked out from the size of the file on disk, not taken from the tool's report, so the printed
  // size and share are both checked against what was really written. 983,040 is 960 times 1024.
  std::snprintf(share, sizeof share, "%.1f%%", 100.0 * static_cast<double>(bytes.size()) / 983040);
  EXPECT_EQ(run.console, "Wrote " + ccf + ": " + grouped(bytes.size()) + " bytes, " + share +
                             " of the 983,040 bytes of a TSU2000\n");

  // The file is read back and compared with a second compile of the same CSF made directly in
  // memory: a difference means that writing or reading lost something.
  const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
  const std::optional<ccf::Configuration> read = ccf::readCcf(file, ccf);
  ASSERT_TRUE(read);
  mapping::CompiledCsf compiled;
  {
    // Keeps the messages of this extra compile off the test's output; the block ends the capture
    // before the next run opens its own.
    text::ConsoleCapture quiet;
    ASSERT_TRUE(testing::compileCsfFile(csf, {}, compiled));
  }
  std::string difference;
  EXPECT_TRUE(ccf::configurationsEqual(compiled.configuration, *read, &difference)) << difference;

  // The same input gives the same bytes.
  const std::string again = folder.path() / "again.ccf";
  ASSERT_EQ(runTool({"compile", csf, again}).status, kExitSuccess);
  EXPECT_EQ(readWholeFile(again), bytes);

  // A CCF given as the input: one line, and the output is left alone.
  const ToolRun wrong = runTool({"compile", ccf, again});
  // `again` holds a good file from the run before, so the comparison below shows that a refused
  // input leaves an existing output untouched.
  EXPECT_EQ(wrong.status, kExitFailure);
  EXPECT_EQ(wrong.console,
            "ERROR: " + ccf + " is a CCF file, not CSF: run carousix-ccf decompile first\n");
  EXPECT_EQ(readWholeFile(again), bytes);

  // The CSF named as the output too: refused, the CSF left as it was.
  const ToolRun itself = runTool({"compile", csf, csf});
  EXPECT_EQ(itself.status, kExitFailure);
  EXPECT_EQ(itself.console, "ERROR: Output file " + csf + " is also an input file\n");
  EXPECT_EQ(readWholeFile(csf), readWholeFile(CAROUSIX_README_CSF));
}

// A CD List device with seven IR codes of 32,000 words: 448,042 bytes of IR codes, more than a
// TS1000 holds.
std::string largeCsf() {
  // Each code is one word that differs from code to code (0000 to 0006) and 31,999 times 0015. At
  // two bytes a word the seven come to 448,000 bytes; the other 42 in the reported figure are 6
  // for each code.
  std::string text = "Pronto(\"big\")\n{\n\tDevice(\"CD List\")\n\t{\n\t\tPanel(\"Main\")\n\t\t{\n";
  for (int code = 0; code < 7; ++code) {
    text += "\t\t\tButton(\"b\",0,0,10,10," + std::to_string(code + 1) + ")\n\t\t\t{\n";
    text += "\t\t\t\tAction()\n\t\t\t\t{\n\t\t\t\t\tIR(\"000" + std::to_string(code);
    for (int word = 1; word < 32000; ++word) text += " 0015";
    text += "\");\n\t\t\t\t}\n\t\t\t}\n";
  }
  text += "\t\t}\n\t}\n}\n";
  return text;
}

// The same CSF is compiled twice for a TS1000, first without --force and then with it. The
// expected report is shared, as only the lead word and the closing line differ.
TEST(CompileCommand, ATooLargeConfigurationIsRefusedUnlessForced) {
  TempDir folder;
  const std::string csf = folder.write("big.csf", largeCsf());
  const std::string ccf = folder.path() / "big.ccf";
  const ToolRun refused = runTool({"compile", csf, ccf, "--model", "TS1000"});
  EXPECT_EQ(refused.status, kExitFailure);
  // The figures hang together: the kinds add up to the 448,636 bytes of the file, and the three
  // parts of the device to its 448,538. A change to largeCsf or to the file layout shifts several
  // of them at once.
  const std::string report =
      ": 448,636 bytes, 115.3% of the 389,120 bytes of a TS1000: it does not fit\n"
      "  by kind: IR codes 448,042, buttons 266, panels 83, header and checksum 78, action lists "
      "77, devices 65, texts 25\n"
      "  device \"CD List\": 448,538 bytes (IR codes 448,042, records 481, texts 15)\n"
      "The generated CD List device takes 448,538 bytes, 115.3% of the TS1000's memory\n";
  EXPECT_EQ(refused.console,
            "ERROR: " + ccf + report + "Nothing written: --force writes it anyway\n");
  // A refusal must not leave even a partial file behind.
  EXPECT_FALSE(std::filesystem::exists(ccf));

  // --force stands before the files here and --model after them, which also checks that options
  // may come anywhere.
  const ToolRun forced = runTool({"compile", "--force", csf, ccf, "--model", "TS1000"});
  EXPECT_EQ(forced.status, kExitSuccess);
  EXPECT_EQ(
      forced.console,
      "WARNING: " + ccf + report + "Wrote " + ccf +
          ": 448,636 bytes, 115.3% of the 389,120 bytes of a TS1000 (forced: it does not fit)\n");
  // Ties the reported size to the file on disk.
  EXPECT_EQ(std::filesystem::file_size(ccf), 448636u);
}

// Each case is turned down while its arguments are parsed, so a.csf does not have to exist.
TEST(CompileCommand, UsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string firstLine;
  };
  // The first case has one file too few, which has no message of its own, so the usage comes
  // first; the others start with the message about the option.
  const std::vector<Case> cases{
      {{"compile", "a.csf"}, "usage:\n"},
      {{"compile", "a.csf", "b.ccf", "--encoding", "latin9"},
       "ERROR: Unknown encoding latin9: utf-8 or cp1252\n"},
      {{"compile", "a.csf", "b.ccf", "--model"}, "ERROR: --model needs a value\n"},
      {{"compile", "a.csf", "b.ccf", "--fast"}, "ERROR: Unknown option --fast\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const ToolRun run = runTool(c.arguments);
    EXPECT_EQ(run.status, kExitUsage);
    // Only the first line is compared, as the usage follows it. Output without a line break gives
    // an empty string here, since npos + 1 wraps to 0, and the comparison fails.
    EXPECT_EQ(run.console.substr(0, run.console.find('\n') + 1), c.firstLine);
  }
}

}  // namespace
}  // namespace carousix::bridge
