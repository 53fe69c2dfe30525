/*
 * Runs the tool inside the test process through runCarousixList and compares its exit status, its
 * console text and the files it leaves. The run() helper builds the argument array and captures
 * the console, where results, warnings and errors arrive in one text in the order they were
 * printed. Tests that need files make them in a temporary directory and build the expected
 * messages from the resulting paths.
 */
#include "list/list_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "version/program_version.h"

namespace carousix::list {
namespace {

struct ToolRun {
  // The tests expect 0, 1 or 2 from the tool, so -1 cannot pass for a result.
  int status = -1;
  std::string console;
};

// Puts the program name in front, because the tool looks for its command in argv[1]. The pointers
// are taken only after that insertion, which may move the strings they point into. No null pointer
// closes the array: the tool goes by argc.
ToolRun run(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "carousix-list");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  // The capture has to exist before the tool runs, and its text is fetched while it is still
  // alive.
  testing::ConsoleCapture console;
  ToolRun result;
  result.status = runCarousixList(static_cast<int>(argv.size()), argv.data());
  result.console = console.text();
  return result;
}

constexpr const char* kUsage =
    "usage:\n"
    "carousix-list import [--first N] TABLE OUT.txt\n"
    "carousix-list check CDS.txt\n"
    "carousix-list --help | -h | --version\n";

TEST(ListTool, AnswersAWrongCommandLineWithItsUsage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string console;
  };
  // Every case fails while its arguments are read, before a file is opened, so the files named
  // need not exist. The three bad values of --first are zero, a missing number and 2147483648, one
  // above the limit.
  const Case cases[] = {
      {{}, kUsage},
      {{"sort", "a"}, std::string("ERROR: Unknown command sort\n") + kUsage},
      {{"import", "a.csv"}, kUsage},
      {{"import", "a.csv", "b.txt", "c"}, kUsage},
      {{"check"}, kUsage},
      {{"check", "a", "b"}, kUsage},
      {{"import", "--first", "0", "a.csv", "b.txt"},
       std::string("ERROR: --first takes a disc number from 1 to 2147483647\n") + kUsage},
      {{"import", "a.csv", "b.txt", "--first"},
       std::string("ERROR: --first takes a disc number from 1 to 2147483647\n") + kUsage},
      {{"import", "--first", "2147483648", "a.csv", "b.txt"},
       std::string("ERROR: --first takes a disc number from 1 to 2147483647\n") + kUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments[0]);
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.console, c.console);
  }
}

TEST(ListTool, ShowsItsHelpAndVersion) {
  const std::string version = std::string("carousix-list ") + version::kProgramVersion + "\n";
  EXPECT_EQ(run({"--version"}).console, version);
  for (const char* help : {"--help", "-h"}) {
    const ToolRun result = run({help});
    EXPECT_EQ(result.status, 0);
    // Only the version, the empty line and the usage are held fast; the wording of the rest of the
    // help may change.
    EXPECT_NE(result.console.find(version + "\n" + kUsage), std::string::npos) << result.console;
  }
}

TEST(ListTool, ImportWritesTheListWholeAndOnlyOnSuccess) {
  testing::TempDir dir;
  // Both rows use slot 1. That earns a warning and not a refusal, so the list is still written
  // with both discs. Rows are counted with the header as row 1, which makes the second disc row 3.
  const std::string table = dir.write("cds.csv", "Slot,Artist,Album\n1,a,x\n1,b,y\n").string();
  // The old content shows that an import replaces the file instead of adding to it.
  const std::string output = dir.write("cds.txt", "old\n").string();
  ToolRun result = run({"import", table, output});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, "Read " + table +
                                " as a comma-separated table: Slot, Artist, Album; 2 discs\n" +
                                "WARNING: " + table + ": row 3: disc 1 again, as on row 2\n" +
                                "Wrote 2 discs to " + output + "\n");
  EXPECT_EQ(testing::readWholeFile(output),
            "// Imported by carousix-list from cds.csv\n1~a~~x\n1~b~~y\n");

  // A row without a title refuses the whole table, and the output must still hold the list of the
  // run before.
  const std::string bad = dir.write("bad.csv", "Slot,Artist,Album\n1,a,\n").string();
  result = run({"import", bad, output});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, "ERROR: " + bad + ": row 2: no title (column 3, Album, is empty)\n");
  EXPECT_EQ(testing::readWholeFile(output),
            "// Imported by carousix-list from cds.csv\n1~a~~x\n1~b~~y\n");

  // The table named as its own output is refused before it is converted, so no "Read" line comes
  // before the error.
  result = run({"import", table, table});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, "ERROR: Output file " + table + " is also an input file\n");
  result = run({"import", (dir.path() / "none.csv").string(), output});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, "ERROR: Cannot read from " + (dir.path() / "none.csv").string() + "\n");
}

TEST(ListTool, CheckSumsUpAndSaysWhetherTheListIsClean) {
  testing::TempDir dir;
  // The comment counts as a line but not as a disc: 3 lines, 2 discs.
  const std::string clean = dir.write("clean.txt", "// mine\n1~a~~x\n2~b~~y\n").string();
  ToolRun result = run({"check", clean});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, clean + ": 3 lines, 2 discs: no findings\n");

  // The finding is printed first and the tally last, and one finding turns the status to 1.
  const std::string twice = dir.write("twice.txt", "1~a~~x\n1~b~~y\n").string();
  result = run({"check", twice});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, twice + ": line 2: disc 1 again, as on line 1\n" + twice +
                                ": 2 lines, 2 discs: 1 finding\n");

  // A header naming an artist and a title is enough to be taken for a table. The message repeats
  // the path inside a command ready to be used, with only the output name to choose.
  const std::string table = dir.write("cds.csv", "Artist,Title\na,x\n").string();
  result = run({"check", table});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.console, "ERROR: " + table +
                                " is a table, not a disc list: carousix-list import " + table +
                                " CDS.txt makes one\n");
}

}  // namespace
}  // namespace carousix::list
