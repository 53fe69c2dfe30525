#include "app/program_version.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/version_record.h"

namespace carousix {
namespace {

using Strings = std::map<std::string, std::string, std::less<>>;

constexpr char kUkUnicodePath[] = "\\StringFileInfo\\080904b0\\FileVersion";

// A record with the program's usual translation, UK English in the Unicode code page, and the
// given FileVersion text.
VersionRecord ukRecord(const std::string& fileVersion) {
  return VersionRecord({{0x0809, 0x04b0}}, Strings{{kUkUnicodePath, fileVersion}});
}

TEST(ProgramVersionTest, FileVersionTextGivesFourNumbers) {
  struct Case {
    const char* fileVersion;
    std::optional<std::string> version;
  };
  const std::vector<Case> cases = {
      {"1, 1, 0, 1", "1.1.0.1"},
      {"1,2", "1.2.0.0"},
      {"7", "7.0.0.0"},
      {"1,2,3,4,5", "1.2.3.4"},
      {" 3,\t4, 5", "3.4.5.0"},
      {"2.5.0.1", "2.0.0.0"},  // only commas separate the numbers
      {"3 ,4", "3.0.0.0"},     // the comma must follow the number at once
      {"1,x,3", "1.0.0.0"},    // reading stops at the first text that is no number
      {"-1,+2", "-1.2.0.0"},   // each number may carry a sign
      {"10, 20 beta", "10.20.0.0"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"x", std::nullopt},
      {"v1.0", std::nullopt},
      {",1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileVersion);
    const VersionRecord record = ukRecord(c.fileVersion);
    EXPECT_EQ(versionFromRecord(&record), c.version);
    EXPECT_EQ(versionFromFileVersion(c.fileVersion), c.version);
  }
}

TEST(ProgramVersionTest, RecordWithoutUsableFileVersionGivesNone) {
  struct Case {
    const char* name;
    std::vector<VersionTranslation> translations;
    Strings strings;
  };
  const std::vector<Case> cases = {
      {"no translation", {}, Strings{{kUkUnicodePath, "1, 1, 0, 1"}}},
      {"no FileVersion",
       {{0x0809, 0x04b0}},
       Strings{{"\\StringFileInfo\\080904b0\\ProductName", "Carousix"}}},
      {"FileVersion under another translation",
       {{0x0809, 0x04b0}},
       Strings{{"\\StringFileInfo\\040904b0\\FileVersion", "1, 1, 0, 1"}}},
      {"hexadecimal digits in capitals",
       {{0x0809, 0x04b0}},
       Strings{{"\\StringFileInfo\\080904B0\\FileVersion", "1, 1, 0, 1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VersionRecord record(c.translations, c.strings);
    EXPECT_EQ(versionFromRecord(&record), std::nullopt);
  }
  EXPECT_EQ(versionFromRecord(nullptr), std::nullopt);
}

TEST(ProgramVersionTest, FirstTranslationNamesTheStringTable) {
  // Language then code page, each as four small-letter hexadecimal digits.
  const VersionRecord record(
      {{0x0407, 0x04e4}, {0x0809, 0x04b0}},
      Strings{{"\\StringFileInfo\\040704e4\\FileVersion", "2, 0"}, {kUkUnicodePath, "1, 1, 0, 1"}});
  EXPECT_EQ(versionFromRecord(&record), "2.0.0.0");
}

TEST(ProgramVersionTest, ProgramCarriesTheUkUnicodeRecord) {
  const VersionRecord* record = ownVersionRecord();
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->translations(), nullptr);
  EXPECT_EQ(record->translations()->front().language, 0x0809);
  EXPECT_EQ(record->translations()->front().codePage, 0x04b0);
  EXPECT_EQ(record->queryString(kUkUnicodePath), "1, 1, 0, 1");
  EXPECT_EQ(programVersion(), "1.1.0.1");
}

}  // namespace
}  // namespace carousix
