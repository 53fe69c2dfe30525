/*
 * Checks how lines of the form number~artist~short artist~title become discs, and what is printed
 * when a line or a read fails. Text enters a CdList through addText or read, parseAll then splits
 * the stored lines and fills in defaults from the line above, and groupInto files the result in an
 * ArtistCatalogue; the later steps depend on the earlier ones. loadCdList does the same work in
 * one call and is held to the result of the separate steps. Most tests flatten the entries with
 * discsOf into plain Disc values, so that a whole list is compared at once. Console output is
 * captured before the calls that may print, because a silent success matters as much as the exact
 * text of an error.
 */
#include "catalogue/cd_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/artist_catalogue.h"
#include "tests/support/test_support.h"

namespace carousix::catalogue {

using text::ConsoleCapture;

namespace {

using testing::ConsoleCapture;
using testing::TempDir;

// What a parsed disc line stands for, with its defaults applied.
struct Disc {
  std::int32_t number;
  std::string artist;
  // Absent when the column is empty, which is not the same as an empty string: the comparison
  // below tells the two apart.
  std::optional<std::string> shortArtist;
  std::string title;

  bool operator==(const Disc&) const = default;
};

// GoogleTest finds this by the namespace of Disc and uses it to print mismatches; without it a
// failed comparison would show raw bytes. An absent short artist prints as "(none)".
std::ostream& operator<<(std::ostream& out, const Disc& disc) {
  return out << "{" << disc.number << ", " << disc.artist << ", "
             << disc.shortArtist.value_or("(none)") << ", " << disc.title << "}";
}

// Reads the effective artist and title, that is, after defaults, but the short artist as the entry
// has it. Call it only after parseAll has succeeded: an entry that was not parsed has no title to
// give.
std::vector<Disc> discsOf(const CdList& list) {
  std::vector<Disc> discs;
  for (const CdListEntry& entry : list.entries()) {
    std::optional<std::string> shortArtist;
    if (entry.shortArtist()) shortArtist.emplace(*entry.shortArtist());
    discs.push_back({entry.discNumber(), std::string(entry.effectiveArtist()), shortArtist,
                     std::string(entry.effectiveTitle())});
  }
  return discs;
}

// A CD list file opened the way the driver opens it.
class FileHandle {
 public:
  // A failed fopen leaves a null stream instead of throwing, so tests assert on get() before they
  // use it.
  FileHandle(const std::filesystem::path& path, const char* mode)
      : stream_(std::fopen(path.c_str(), mode)) {}
  ~FileHandle() {
    // fclose must not be given a null pointer, which is what a failed open leaves here.
    if (stream_ != nullptr) std::fclose(stream_);
  }
  // A copy would hold the same stream, and the second destructor would close it again.
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // The handle keeps ownership: callers must not close the stream or use it after the handle is
  // gone.
  std::FILE* get() const { return stream_; }

 private:
  std::FILE* stream_;
};

// These constants end with the newline of the message's first line. Tests append the quoted bad
// line and a newline of its own to get the full output.
const char kNoDiscNumber[] = "ERROR: Invalid line in input file (no disc number column):\n";
const char kNoArtist[] = "ERROR: Invalid line in input file (no artist column):\n";
// The one message of the five that is spelt with a lower-case "invalid".
const char kNoShortArtist[] = "ERROR: invalid line in input file (no short artist column):\n";
// The title has two messages. "5~A~~" ends right after the third separator and has no title
// column, while "5~A~~~" has one with nothing in it and gets the message below.
const char kNoTitle[] = "ERROR: Invalid line in input file (no title column):\n";
const char kEmptyTitle[] = "ERROR: Invalid line in input file (empty title column):\n";

// One line after a disc line of number 4 by Grey Owls: what it becomes, or the message it gives
// (which quotes the trimmed line).
TEST(CdListTest, SingleLineAfterDiscFourOfGreyOwls) {
  struct Case {
    std::string line;
    std::optional<Disc> disc;  // none for an ignored line or a bad one
    std::string message;       // empty when the line is good
  };
  // A column counts as present only if something follows its separator, so "5~" lacks an artist
  // although the "~" is there. An empty column in the middle is present and takes its default:
  // "~~BH~Tides" becomes disc 4 + 1 = 5 by Grey Owls. A number column with text but no leading
  // digits, such as "abc", is not empty and reads as 0, not 5.
  const std::vector<Case> cases = {
      {"   // 5~Blue Harbour~~Tides", std::nullopt, ""},
      {"5~Blue Harbour~~Tides // live", Disc{5, "Blue Harbour", std::nullopt, "Tides // live"}, ""},
      {"5 ~ Blue Harbour ~  ~ Tides   ", Disc{5, "Blue Harbour", std::nullopt, "Tides"}, ""},
      {"12x~~~Tides", Disc{12, "Grey Owls", std::nullopt, "Tides"}, ""},
      {"abc~~~Tides", Disc{0, "Grey Owls", std::nullopt, "Tides"}, ""},
      {"-3~~~Tides", Disc{-3, "Grey Owls", std::nullopt, "Tides"}, ""},
      {"~~BH~Tides", Disc{5, "Grey Owls", "BH", "Tides"}, ""},
      {"5", std::nullopt, std::string(kNoArtist) + "5\n"},
      {"5~", std::nullopt, std::string(kNoArtist) + "5~\n"},
      {"5~Blue Harbour", std::nullopt, std::string(kNoShortArtist) + "5~Blue Harbour\n"},
      {"5~Blue Harbour~", std::nullopt, std::string(kNoShortArtist) + "5~Blue Harbour~\n"},
      {"5~Blue Harbour~~", std::nullopt, std::string(kNoTitle) + "5~Blue Harbour~~\n"},
      {"5~Blue Harbour~BH~", std::nullopt, std::string(kNoTitle) + "5~Blue Harbour~BH~\n"},
      {"5~Blue Harbour~~~", std::nullopt, std::string(kEmptyTitle) + "5~Blue Harbour~~~\n"},
      {"5~Blue Harbour~BH~ ~more", std::nullopt,
       std::string(kEmptyTitle) + "5~Blue Harbour~BH~ ~more\n"},
  };
  const Disc previous{4, "Grey Owls", std::nullopt, "Earlier"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CdList list;
    list.addText("4~Grey Owls~~Earlier\n" + c.line + "\n");
    ConsoleCapture console;
    const bool parsed = list.parseAll();
    EXPECT_EQ(console.text(), c.message);
    EXPECT_EQ(parsed, c.message.empty());
    // After a failure there is no complete list to compare; the message has been checked already.
    if (!parsed) continue;
    std::vector<Disc> expected = {previous};
    // An ignored line adds no entry, so only the earlier disc is expected.
    if (c.disc) expected.push_back(*c.disc);
    EXPECT_EQ(discsOf(list), expected);
  }
}

// Each line takes its defaults from the disc line above it.
TEST(CdListTest, ExamplesInFileOrder) {
  CdList list;
  // The first line has nothing above it and gets number 1. The third counts on from 7 to 8 and
  // keeps Blue Harbour but not BH. In the last, "12x" reads as 12, and the columns after the title
  // are dropped.
  list.addText(
      "~Blue Harbour~~Tides\n"
      "7 ~ Blue Harbour ~ BH ~ Live at Dawn\n"
      "~~~Night Roads\n"
      "12x~Grey Owls~~Stone~extra~columns\n");
  ConsoleCapture console;
  ASSERT_TRUE(list.parseAll());
  EXPECT_EQ(console.text(), "");
  const std::vector<Disc> expected = {
      {1, "Blue Harbour", std::nullopt, "Tides"},
      {7, "Blue Harbour", "BH", "Live at Dawn"},
      {8, "Blue Harbour", std::nullopt, "Night Roads"},
      {12, "Grey Owls", std::nullopt, "Stone"},
  };
  EXPECT_EQ(discsOf(list), expected);
}

// The disc number and the artist carry on from the last disc line, across comments and blank
// lines; the short artist never does.
TEST(CdListTest, CarriesDiscNumberAndArtistButNotShortArtist) {
  CdList list;
  // Columns of blanks only, as in the second line, count as empty. The commented-out 99 does not
  // disturb the count, so Eleven follows 10. "abc" gives 0, and that 0 is what the last line
  // counts on from, giving 1.
  list.addText(
      "~~~One\n"
      "~ ~ ~Two\n"
      "10~Blue Harbour~BH~Ten\n"
      "\n"
      "// 99~Grey Owls~GO~Not a disc\n"
      "~~~Eleven\n"
      "~~~Twelve\n"
      "~Grey Owls~~Thirteen\n"
      "abc~~GO~Zero\n"
      "~~~One again\n");
  ConsoleCapture console;
  ASSERT_TRUE(list.parseAll());
  EXPECT_EQ(console.text(), "");
  const std::vector<Disc> expected = {
      {1, "Unknown Artist", std::nullopt, "One"},
      {2, "Unknown Artist", std::nullopt, "Two"},
      {10, "Blue Harbour", "BH", "Ten"},
      {11, "Blue Harbour", std::nullopt, "Eleven"},
      {12, "Blue Harbour", std::nullopt, "Twelve"},
      {13, "Grey Owls", std::nullopt, "Thirteen"},
      {0, "Grey Owls", "GO", "Zero"},
      {1, "Grey Owls", std::nullopt, "One again"},
  };
  EXPECT_EQ(discsOf(list), expected);
}

// A stored line is never blank, so only a line parsed on its own can lack the first column.
TEST(CdListTest, LineWithoutAnyColumnHasNoDiscNumber) {
  for (const std::string line : {"", " \t "}) {
    SCOPED_TRACE("'" + line + "'");
    // Building the entry directly bypasses the list, which would drop a blank line. The message
    // then quotes the blanks just as they were passed in.
    CdListEntry entry(line);
    ConsoleCapture console;
    EXPECT_FALSE(entry.parse(4, "Grey Owls"));
    EXPECT_EQ(console.text(), std::string(kNoDiscNumber) + line + "\n");
  }
}

TEST(CdListTest, ReportsOnlyTheFirstBadLine) {
  CdList list;
  list.addText(
      "1~Blue Harbour~~Tides\n"
      "2~Blue Harbour~~Live at Dawn\n"
      "3~Grey Owls\n"
      "// a comment between\n"
      "4~Grey Owls~~Stone\n"
      "5~Grey Owls~~Night Roads\n"
      "6~Grey Owls~~Embers\n"
      "7~Grey Owls~GO~\n"
      "8~Grey Owls~~Ashes\n");
  ConsoleCapture console;
  EXPECT_FALSE(list.parseAll());
  EXPECT_EQ(console.text(), std::string(kNoShortArtist) + "3~Grey Owls\n");
  // The lines after the bad one are left unparsed.
  ASSERT_EQ(list.entries().size(), 8u);
  // Nine lines give eight entries because the comment is not stored, so index 3 is disc 4, the
  // first one after the bad line. Its text is there, but its title is not set until it is parsed.
  EXPECT_FALSE(list.entries()[3].title().has_value());
  EXPECT_EQ(list.entries()[3].line(), "4~Grey Owls~~Stone");
}

TEST(CdListTest, BlankAndCommentLinesOnlyGiveAnEmptyList) {
  CdList list;
  list.addText(
      "\n"
      "   \n"
      "\t\v\f\r\n"
      "//\n"
      "// 1~Blue Harbour~~Tides\n"
      "  \t//2~Blue Harbour~~Tides\n"
      "//");
  // Checked before parseAll: blank and comment lines are dropped as the text is added, including
  // the last "//", which has no newline.
  EXPECT_TRUE(list.entries().empty());
  ConsoleCapture console;
  EXPECT_TRUE(list.parseAll());
  ArtistCatalogue catalogue;
  // Grouping an empty list is a success that files nothing, not an error.
  EXPECT_TRUE(list.groupInto(catalogue));
  EXPECT_EQ(catalogue.size(), 0u);
  EXPECT_EQ(console.text(), "");
}

// "//" starts a comment only at the beginning of a trimmed line.
TEST(CdListTest, SlashesInsideALineAreData) {
  CdList list;
  list.addText(
      "5~// not a comment~~Tides\n"
      "6~AC/DC~/~Back / Forth\n");
  ConsoleCapture console;
  ASSERT_TRUE(list.parseAll());
  const std::vector<Disc> expected = {
      {5, "// not a comment", std::nullopt, "Tides"},
      {6, "AC/DC", "/", "Back / Forth"},
  };
  EXPECT_EQ(discsOf(list), expected);
}

// A CD list saved on Windows, with tabs around the columns and inside them.
TEST(CdListTest, ReadsCrLfLinesAndTabs) {
  TempDir dir;
  // On POSIX, mode "r" leaves the carriage return in the line, so trimming has to remove it. Tabs
  // around a column go the same way, while those inside "Grey\tOwls" are data and stay.
  const auto path = dir.write("cds.txt",
                              "// my discs\r\n"
                              "\r\n"
                              "\t5\t~\tBlue Harbour\t~\tBH\t~\tTides\t\r\n"
                              "~Grey\tOwls~~Night\tRoads\r\n"
                              "  \t\r\n"
                              "7~~~Stone\r\n");
  FileHandle file(path, "r");
  ASSERT_NE(file.get(), nullptr);
  CdList list;
  ConsoleCapture console;
  ASSERT_TRUE(list.read(file.get()));
  ASSERT_TRUE(list.parseAll());
  EXPECT_EQ(console.text(), "");
  const std::vector<Disc> expected = {
      {5, "Blue Harbour", "BH", "Tides"},
      {6, "Grey\tOwls", std::nullopt, "Night\tRoads"},
      {7, "Grey\tOwls", std::nullopt, "Stone"},
  };
  EXPECT_EQ(discsOf(list), expected);
}

TEST(CdListTest, ReadsLongLinesWhole) {
  const std::string title(100000, 't');
  const std::string artist(6000, 'a');
  // The second line has no newline at its end and takes the 6000-byte artist from the first. Its
  // extra "x" makes the two titles differ, so a title cut short or swapped would show.
  const std::string text = "5~" + artist + "~~" + title + "\n6~~~" + title + "x";
  TempDir dir;
  FileHandle file(dir.write("cds.txt", text), "r");
  ASSERT_NE(file.get(), nullptr);

  CdList fromFile;
  CdList fromText;
  ConsoleCapture console;
  ASSERT_TRUE(fromFile.read(file.get()));
  fromText.addText(text);
  const std::vector<Disc> expected = {
      {5, artist, std::nullopt, title},
      {6, artist, std::nullopt, title + "x"},
  };
  // Both ways in must store the same lines, whether the text comes from a stream or from memory.
  for (CdList* list : {&fromFile, &fromText}) {
    SCOPED_TRACE(list == &fromFile ? "read" : "addText");
    ASSERT_TRUE(list->parseAll());
    EXPECT_EQ(discsOf(*list), expected);
  }
  EXPECT_EQ(console.text(), "");
}

TEST(CdListTest, QuotesALongBadLineWhole) {
  const std::string line = "5~" + std::string(20000, 'a');
  CdList list;
  list.addText(line + "\n");
  ConsoleCapture console;
  EXPECT_FALSE(list.parseAll());
  EXPECT_EQ(console.text(), std::string(kNoShortArtist) + line + "\n");
}

// A line's text ends at its first NUL byte; what follows it up to the line end is lost.
TEST(CdListTest, LineEndsAtItsFirstNulByte) {
  using namespace std::string_literals;
  TempDir dir;
  // The s suffix keeps the bytes after each NUL; a plain literal would be cut at the first one.
  // The second line starts with its NUL, so it is empty and dropped, and the third becomes 7 + 1 =
  // 8, not 10. The blank before the NUL in "Night Roads" is trimmed as if it ended the line.
  const auto path = dir.write("cds.txt",
                              "7~Blue Harbour~~Live at Dawn\0~junk\n"
                              "\0 9~Lost~~Lost\n"
                              "~~~Night Roads \0 more\n"s);
  FileHandle file(path, "r");
  ASSERT_NE(file.get(), nullptr);
  CdList list;
  ConsoleCapture console;
  ASSERT_TRUE(list.read(file.get()));
  ASSERT_TRUE(list.parseAll());
  EXPECT_EQ(console.text(), "");
  const std::vector<Disc> expected = {
      {7, "Blue Harbour", std::nullopt, "Live at Dawn"},
      {8, "Blue Harbour", std::nullopt, "Night Roads"},
  };
  EXPECT_EQ(discsOf(list), expected);
}

TEST(CdListTest, BadLineIsQuotedUpToItsNulByte) {
  using namespace std::string_literals;
  TempDir dir;
  // The file does hold the later separators, but past the NUL they do not count, so the line is
  // "5~Blue" and lacks its short artist column.
  FileHandle file(dir.write("cds.txt", "5~Blue\0~~Tides\n"s), "r");
  ASSERT_NE(file.get(), nullptr);
  CdList list;
  ConsoleCapture console;
  ASSERT_TRUE(list.read(file.get()));
  EXPECT_FALSE(list.parseAll());
  EXPECT_EQ(console.text(), std::string(kNoShortArtist) + "5~Blue\n");
}

// The disc number column reads as atoi reads it, except that numbers beyond the range of a
// signed 32-bit number stop at its limits.
TEST(CdListTest, ReadsDiscNumbersLikeAtoiAndSaturates) {
  struct Case {
    std::string column;
    std::int32_t number;
  };
  // "+" and "- 7" give 0, not the default 1 of a first line, since the column is not empty. Only
  // leading decimal digits count: "1e3" is 1 and "0x1F" is 0. 4294967297 is 2^32 + 1 and would
  // come out as 1 if it wrapped. The lowest value is written as -2147483647 - 1 because 2147483648
  // does not fit an int.
  const std::vector<Case> cases = {
      {"0", 0},
      {"007", 7},
      {"+7", 7},
      {"-0", 0},
      {"- 7", 0},
      {"+-7", 0},
      {"--7", 0},
      {"+", 0},
      {"12 34", 12},
      {"1e3", 1},
      {"0x1F", 0},
      {"\xB2", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"4294967297", 2147483647},
      {"99999999999999999999999999", 2147483647},
      {"-2147483647", -2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},
      {"-99999999999999999999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    CdList list;
    list.addText(c.column + "~Blue Harbour~~Tides\n");
    ConsoleCapture console;
    ASSERT_TRUE(list.parseAll());
    EXPECT_EQ(list.entries().front().discNumber(), c.number);
  }
}

// An empty disc number is the one before plus 1, but never beyond the largest number.
TEST(CdListTest, EmptyDiscNumberCountsOnWithoutOverflow) {
  struct Case {
    std::string previous;
    std::int32_t next;
  };
  // The first row runs -1, 0, 1. From 2147483646 the next line reaches the limit and the one after
  // stays there. The last row runs -2147483648, -2147483647, -2147483646.
  const std::vector<Case> cases = {
      {"-1", 0},
      {"2147483646", 2147483647},
      {"2147483647", 2147483647},
      {"99999999999", 2147483647},
      {"-2147483648", -2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previous);
    CdList list;
    list.addText(c.previous + "~Blue Harbour~~Tides\n~~~Night Roads\n~~~Stone\n");
    ConsoleCapture console;
    ASSERT_TRUE(list.parseAll());
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[1].discNumber(), c.next);
    // At the limit the expected number stays put; adding 1 there would overflow a signed integer
    // in the test itself.
    EXPECT_EQ(list.entries()[2].discNumber(), c.next == 2147483647 ? c.next : c.next + 1);
  }
}

TEST(CdListTest, ReadErrorIsReported) {
  TempDir dir;
  const auto writeOnly = dir.write("cds.txt", "1~Blue Harbour~~Tides\n");
  struct Case {
    const char* name;
    std::filesystem::path path;
    const char* mode;
  };
  // On POSIX systems such as Linux both opens succeed and only the read fails: a directory has no
  // bytes to read as a file, and a stream in mode "a" is write-only.
  const std::vector<Case> cases = {
      {"a directory", dir.path(), "r"},
      {"a file opened for writing", writeOnly, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileHandle file(c.path, c.mode);
    ASSERT_NE(file.get(), nullptr);
    CdList list;
    ConsoleCapture console;
    EXPECT_FALSE(list.read(file.get()));
    EXPECT_EQ(console.text(), "ERROR: Cannot read input file\n");
    EXPECT_TRUE(list.entries().empty());
  }
}

// Reaching the end of the file at once is not a read error, so an empty file succeeds silently.
TEST(CdListTest, EmptyFileReadsAsAnEmptyList) {
  TempDir dir;
  FileHandle file(dir.write("cds.txt", ""), "r");
  ASSERT_NE(file.get(), nullptr);
  CdList list;
  ConsoleCapture console;
  EXPECT_TRUE(list.read(file.get()));
  EXPECT_TRUE(list.parseAll());
  EXPECT_TRUE(list.entries().empty());
  EXPECT_EQ(console.text(), "");
}

// The artists and discs of a catalogue as one text, to compare two catalogues whole.
std::string catalogueText(const ArtistCatalogue& catalogue) {
  // Gives one line per artist, such as "Blue Harbour / BH: 5 Live at Dawn;". The order of artists
  // and discs is kept, so two catalogues match only if they agree in order too.
  std::string text;
  for (const Artist& artist : catalogue.artists()) {
    text += std::string(artist.name()) + " / " + std::string(artist.caption()) + ":";
    for (const ArtistDisc& disc : artist.discs()) {
      text += " " + std::to_string(disc.discNumber()) + " " + std::string(disc.title()) + ";";
    }
    text += "\n";
  }
  return text;
}

// Loading a list in one pass gives what reading, parsing and grouping it gives: the same
// catalogue, or the same message for its first bad line.
TEST(CdListTest, LoadingInOnePassGivesTheCatalogueOfTheSteps) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string text;
    bool good;
  };
  // The first text opens with a UTF-8 byte order mark. Unless it is skipped, the line does not
  // begin with "//" and fails as a disc line without an artist. The same text mixes line endings
  // and writes Blue Harbour in two cases with two short names, so grouping has something to
  // settle.
  const std::vector<Case> cases = {
      {"defaults, short names and case variants",
       "\xEF\xBB\xBF// my discs\r\n"
       "~~~Tides\r\n"
       "5~Blue Harbour~BH~Live at Dawn\n"
       "~Grey Owls~~Stone\n"
       "~BLUE HARBOUR~Harbour~Night Roads\n"
       "9~~~Embers \0 lost\n"s,
       true},
      {"a bad line after good ones", "1~Blue Harbour~~Tides\n2~Grey Owls~Stone\n3~~~Ashes\n",
       false},
      {"a bad first line", "1~Blue Harbour\n", false},
      {"an empty title", "1~Blue Harbour~~ \n", false},
      {"nothing but comments", "// nothing yet\n\n", true},
      {"an empty file", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = dir.write("cds.txt", c.text);
    ArtistCatalogue loaded;
    ConsoleCapture console;
    {
      // The scope closes this stream before the file is opened again below; the steps need a fresh
      // stream that starts at the first byte.
      FileHandle file(path, "r");
      ASSERT_NE(file.get(), nullptr);
      EXPECT_EQ(loadCdList(file.get(), loaded), c.good);
    }
    // Copied before clear() empties the capture, since the output of the steps is compared with it
    // below.
    const std::string loadedConsole = console.text();
    console.clear();

    FileHandle file(path, "r");
    ASSERT_NE(file.get(), nullptr);
    CdList list;
    ArtistCatalogue stepped;
    ASSERT_TRUE(list.read(file.get()));
    // The && keeps a list that failed to parse from being grouped.
    EXPECT_EQ(list.parseAll() && list.groupInto(stepped), c.good);
    EXPECT_EQ(loadedConsole, console.text());
    EXPECT_EQ(loadedConsole.empty(), c.good);
    // For a bad file only the result and the message are compared, so what loadCdList leaves in
    // the catalogue then is not pinned down here.
    if (c.good) {
      EXPECT_EQ(catalogueText(loaded), catalogueText(stepped));
    }
  }
}

TEST(CdListTest, LoadingReportsAReadError) {
  TempDir dir;
  FileHandle file(dir.path(), "r");
  ASSERT_NE(file.get(), nullptr);
  ArtistCatalogue catalogue;
  ConsoleCapture console;
  EXPECT_FALSE(loadCdList(file.get(), catalogue));
  EXPECT_EQ(console.text(), "ERROR: Cannot read input file\n");
  // A failed read must leave the caller's catalogue without artists.
  EXPECT_EQ(catalogue.size(), 0u);
}

}  // namespace
}  // namespace carousix::catalogue
