/*
 * Compares the exact text the report functions send to the console, prefix, place and final
 * newline included. Each test opens a ConsoleCapture first, reports while it is open and then
 * checks what it collected.
 */
#include "text/report.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace carousix::text {
namespace {

TEST(ReportTest, PrefixesAndEndsEachMessage) {
  testing::ConsoleCapture capture;
  reportError("Cannot read from %s", "x.txt");
  reportWarning("%zu line%s ignored", std::size_t{2}, "s");
  // A newline inside the message is kept, and the second line gets no prefix of its own.
  reportError("Invalid line in input file (no artist column):\n%s", "12;");
  EXPECT_EQ(capture.text(),
            "ERROR: Cannot read from x.txt\n"
            "WARNING: 2 lines ignored\n"
            "ERROR: Invalid line in input file (no artist column):\n12;\n");
}

TEST(ReportTest, NamesTheLocationAsEachKindIsWritten) {
  struct Case {
    Location location;
    const char* error;
    const char* warning;
  };
  // The locations in the table only view this string, so it has to outlive the loop.
  const std::string file = "dir/My Home.csf";
  for (const Case& c : {
           Case{Location::inFile(file), "ERROR: dir/My Home.csf: bad\n",
                "WARNING: dir/My Home.csf: bad\n"},
           Case{Location::atLine(file, 1), "ERROR: dir/My Home.csf:1: bad\n",
                "WARNING: dir/My Home.csf:1: bad\n"},
           Case{Location::atLine(file, 4294967296), "ERROR: dir/My Home.csf:4294967296: bad\n",
                "WARNING: dir/My Home.csf:4294967296: bad\n"},
           Case{Location::atOffset(file, 0x1C), "ERROR: dir/My Home.csf: bad at offset 0x1C\n",
                "WARNING: dir/My Home.csf: bad at offset 0x1C\n"},
           Case{Location::atOffset(file, 0), "ERROR: dir/My Home.csf: bad at offset 0x0\n",
                "WARNING: dir/My Home.csf: bad at offset 0x0\n"},
       }) {
    SCOPED_TRACE(c.error);
    testing::ConsoleCapture capture;
    reportErrorAt(c.location, "%s", "bad");
    EXPECT_EQ(capture.text(), c.error);
    // The capture goes on collecting, so without this the warning would be compared together with
    // the error before it.
    capture.clear();
    reportWarningAt(c.location, "b%cd", 'a');
    EXPECT_EQ(capture.text(), c.warning);
  }
}

// A file name is a view: only its own bytes are printed, not what follows them in memory.
TEST(ReportTest, PrintsOnlyTheViewedFileName) {
  // The first 9 bytes are "first.ccf", and the byte after them is the "s" of the second name, not
  // a NUL; printing up to a NUL would give both names.
  const std::string names = "first.ccfsecond.ccf";
  testing::ConsoleCapture capture;
  reportErrorAt(Location::atOffset(std::string_view(names).substr(0, 9), 0x40), "bad CRC");
  EXPECT_EQ(capture.text(), "ERROR: first.ccf: bad CRC at offset 0x40\n");
}

TEST(ReportTest, NeverCutsALongMessage) {
  // 5000 bytes do not fit the 256-byte buffer of formatTextV, so both messages take its second,
  // measured pass.
  const std::string name(5000, 'n');
  testing::ConsoleCapture capture;
  reportError("unknown panel \"%s\"", name.c_str());
  reportWarningAt(Location::atLine("a.csf", 7), "unknown panel \"%s\"", name.c_str());
  EXPECT_EQ(capture.text(), "ERROR: unknown panel \"" + name + "\"\n" +
                                "WARNING: a.csf:7: unknown panel \"" + name + "\"\n");
}

}  // namespace
}  // namespace carousix::text
