// carousix-list and carousix-ccf cdlist on a table, end to end: the real binaries on a
// collection site's export (quoted fields, a line break inside one, columns the list does not
// need), their standard output and standard error compared whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace carousix {
namespace {

// The build must define both macros. The tools run after a cd into a scratch folder, so kSource
// has to be an absolute path for examples/base.ccf to be found from there.
const std::filesystem::path kSource = CAROUSIX_SOURCE_DIR;
const std::filesystem::path kCase = CAROUSIX_CASE_DIR;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `tool` with `arguments` in `folder` (each argument single-quoted for the shell).
ToolRun runTool(const char* tool, const std::vector<std::string>& arguments,
                const std::filesystem::path& folder) {
  // Standard error goes to a file of its own because the shell run hands back only standard
  // output, and the tests check which stream each message is on.
  const std::filesystem::path errors = folder / "stderr";
  // With the cd, files can be given by bare name. The messages repeat the name as given, so the
  // expected texts need no scratch path.
  const testing::CommandRun command = testing::runShellCommand(
      "cd '" + folder.string() + "' && " + testing::shellCommand(tool, arguments) + " 2>'" +
      errors.string() + "'");
  ToolRun run;
  run.status = command.status;
  run.out = command.out;
  run.err = testing::readWholeFile(errors);
  std::filesystem::remove(errors);
  return run;
}

constexpr const char* kCaseWarning =
    ": the artist \"Amber lane\" differs only in case from \"Amber Lane\" on ";

// GoogleTest builds a new fixture object for each test, so every test starts with a fresh folder
// holding only collection.csv.
class ListEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(kCase / "collection.csv", dir_.path() / "collection.csv");
  }

  testing::TempDir dir_;
};

TEST_F(ListEndToEnd, ImportWritesTheListAndTellsWhatItRecognised) {
  const ToolRun run =
      runTool(CAROUSIX_LIST_TOOL, {"import", "collection.csv", "cds.txt"}, dir_.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Read collection.csv as a comma-separated table: Slot, Artist, Short, Title; 48 discs\n"
            "Wrote 48 discs to cds.txt\n");
  // The warning does not fail the import: the status above is still 0.
  EXPECT_EQ(run.err, std::string("WARNING: collection.csv: row 31") + kCaseWarning +
                         "row 12: one artist to carousix, named \"Amber Lane\"\n");
  // The stored list is also the input of the check and cdlist tests below, so a change to it
  // reaches them too.
  EXPECT_EQ(testing::readWholeFile(dir_.path() / "cds.txt"),
            testing::readWholeFile(kCase / "collection.expected.txt"));
}

TEST_F(ListEndToEnd, CheckPrintsItsFindingsAsItsResult) {
  std::filesystem::copy_file(kCase / "collection.expected.txt", dir_.path() / "cds.txt");
  const ToolRun run = runTool(CAROUSIX_LIST_TOOL, {"check", "cds.txt"}, dir_.path());
  // The finding that import only warns of gives status 1 here, and it is printed on standard
  // output, leaving standard error empty.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, std::string("cds.txt: line 31") + kCaseWarning +
                         "line 12: one artist to carousix, named \"Amber Lane\"\n"
                         "cds.txt: 49 lines, 48 discs: 1 finding\n");
  EXPECT_EQ(run.err, "");
  // An unreadable file also gives 1, so only the stream and the text tell it from a finding.
  const ToolRun missing = runTool(CAROUSIX_LIST_TOOL, {"check", "none.txt"}, dir_.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "ERROR: Cannot read from none.txt\n");
}

TEST_F(ListEndToEnd, CdListOnATableWritesWhatItWritesOnTheImportedList) {
  // Starting from the stored list keeps this test independent of whether import works.
  std::filesystem::copy_file(kCase / "collection.expected.txt", dir_.path() / "cds.txt");
  const std::string base = (kSource / "examples/base.ccf").string();
  const ToolRun table =
      runTool(CAROUSIX_CCF_TOOL, {"cdlist", "collection.csv", base, "table.ccf"}, dir_.path());
  // Both runs must succeed before their output files are worth comparing.
  ASSERT_EQ(table.status, 0) << table.out << table.err;
  const ToolRun list =
      runTool(CAROUSIX_CCF_TOOL, {"cdlist", "cds.txt", base, "list.ccf"}, dir_.path());
  ASSERT_EQ(list.status, 0) << list.out << list.err;
  EXPECT_EQ(testing::readWholeFile(dir_.path() / "table.ccf"),
            testing::readWholeFile(dir_.path() / "list.ccf"));
  EXPECT_TRUE(table.out.starts_with(
      "Read collection.csv as a comma-separated table: Slot, Artist, Short, Title; 48 discs\n"
      "CD list read\n"))
      << table.out;
  // The same clash is reported by row for the table and by line for the list, though the two CCF
  // files are identical.
  EXPECT_TRUE(table.err.starts_with("WARNING: collection.csv: row 31" + std::string(kCaseWarning) +
                                    "row 12"))
      << table.err;
  EXPECT_TRUE(list.err.starts_with(std::string("WARNING: cds.txt: line 31") + kCaseWarning))
      << list.err;
}

// A table need not be called .csv: its header row says what it is.
TEST_F(ListEndToEnd, CdListKnowsATableByItsHeaderRow) {
  // Same bytes under another extension, so the name cannot give the format away.
  std::filesystem::copy_file(kCase / "collection.csv", dir_.path() / "collection.txt");
  const ToolRun run =
      runTool(CAROUSIX_CCF_TOOL,
              {"cdlist", "collection.txt", (kSource / "examples/base.ccf").string(), "out.ccf"},
              dir_.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(run.out.starts_with("Read collection.txt as a comma-separated table")) << run.out;
}

}  // namespace
}  // namespace carousix
