/*
 * Feeds small tables to importTable and compares the disc list and everything printed, word for
 * word. The cases run through `import`, which captures the console, imports, adds the summary when
 * a list was made, and hands back both texts. One test goes through tables that give a list,
 * another through tables that are refused; both are lists of named cases checked in a loop. The
 * last two tests call looksLikeTable and importTable directly, for the header check, the comment
 * line and the row of each line.
 */
#include "list/table_import.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/test_support.h"

namespace carousix::list {
namespace {

// The path given to the import is "in/discs.csv": the comment line names the file without its
// directory, while the messages show the path whole.
constexpr const char* kComment = "// Imported by carousix-list from discs.csv\n";

// `list` is nullopt for a refused table, which keeps a refusal apart from a list with empty text.
// `console` holds the messages of the import and, after them, the summary.
struct Imported {
  std::optional<std::string> list;
  std::string console;
};

Imported import(std::string_view table, ImportOptions options = {}) {
  // The capture has to exist before importTable runs, or the messages of the import itself would
  // be missing from `console`.
  testing::ConsoleCapture console;
  const std::optional<ImportedList> list = importTable(table, "in/discs.csv", options);
  Imported imported;
  // The summary needs a list to describe, so a refused table leaves its ERROR lines alone on the
  // console, and the refusal test can compare against just those.
  if (list) {
    printImportSummary(*list, "in/discs.csv", options);
    imported.list = list->text;
  }
  imported.console = console.text();
  return imported;
}

// `options` stands last and has a default, so a case spells it out only where the numbering starts
// elsewhere than at 1.
struct GoodCase {
  const char* name;
  std::string table;
  std::string list;  // after the comment line
  std::string console;
  ImportOptions options = {};
};

// The console is compared whole, so a warning too many fails a case just as a missing one does. In
// the case with quoted line breaks, the break in the Notes column of row 2 gives no warning, as
// that column is ignored; the one in the Title of row 3 does, and its carriage return and line
// feed together become one space.
TEST(TableImport, WritesTheDiscListOfATable) {
  // Some details the cases pin down: the summary names the columns by role (number, artist, short
  // artist, title), whatever their order in the table. Blank rows take no disc number, so after
  // two discs and two blank rows "Dawn" is disc 3, and its empty artist is accepted. The literal
  // with \xE9 is split before "but" because "b" is a hexadecimal digit and would be read as part
  // of the escape.
  const GoodCase cases[] = {
      {"commas", "Slot,Artist,Short,Title\n7,Blue Harbour,BH,Live at Dawn\n8,Grey Owls,,Stone\n",
       "7~Blue Harbour~BH~Live at Dawn\n8~Grey Owls~~Stone\n",
       "Read in/discs.csv as a comma-separated table: Slot, Artist, Short, Title; 2 discs\n"},
      {"semicolons, as spreadsheets of decimal-comma countries write them",
       "Disc;Band;Album\n1;Grey Owls;Stone, Vol. 1,5\n", "1~Grey Owls~~Stone, Vol. 1,5\n",
       "Read in/discs.csv as a semicolon-separated table: Disc, Band, Album; 1 disc\n"},
      {"tabs", "#\tPerformer\tRelease\n3\tUmbra\tGlass\n", "3~Umbra~~Glass\n",
       "Read in/discs.csv as a tab-separated table: #, Performer, Release; 1 disc\n"},
      {"quotes with separators, quotes and line breaks inside, and line ends of a spreadsheet",
       "No,Artist,Title,Notes\r\n1,\"Owls, The\",\"Say \"\"Hi\"\"\",\"a\r\nlong, note\"\r\n"
       "2,Umbra,\"Two\r\nLines\",\r\n",
       "1~Owls, The~~Say \"Hi\"\n2~Umbra~~Two Lines\n",
       "WARNING: in/discs.csv: row 3, column 3 (Title): a line break, written as a space\n"
       "Read in/discs.csv as a comma-separated table: No, Artist, Title; 2 discs\n"},
      {"header names in other cases and orders, other columns ignored",
       "year,TITLE,label,ARTIST,catalog#,POSITION,short ARTIST\n"
       "1999,Tides,Harbour Rec,Blue Harbour,HR-1,12,BH\n",
       "12~Blue Harbour~BH~Tides\n",
       "Read in/discs.csv as a comma-separated table: POSITION, ARTIST, short ARTIST, TITLE; 1 "
       "disc\n"},
      {"a byte order mark, dropped",
       "\xEF\xBB\xBF"
       "Number,Artist,Album\n1,Bj\xC3\xB6rk,Post\n",
       "1~Bj\xC3\xB6rk~~Post\n",
       "Read in/discs.csv as a comma-separated table: Number, Artist, Album; 1 disc\n"
       "Its texts are UTF-8, after a byte order mark\n"},
      {"UTF-8", "Artist,Album\nSigur R\xC3\xB3s,\xC3\x81g\xC3\xA6tis byrjun\n",
       "1~Sigur R\xC3\xB3s~~\xC3\x81g\xC3\xA6tis byrjun\n",
       "Read in/discs.csv as a comma-separated table: Artist, Album; 1 disc\n"
       "Its texts are UTF-8\n"
       "No disc number column: the discs are numbered in row order, 1 to 1\n"},
      {"Windows-1252 bytes kept as they are",
       "Artist;Album\nBj\xF6rk;D\xE9"
       "but\n",
       "1~Bj\xF6rk~~D\xE9"
       "but\n",
       "Read in/discs.csv as a semicolon-separated table: Artist, Album; 1 disc\n"
       "Its texts are Windows-1252\n"
       "No disc number column: the discs are numbered in row order, 1 to 1\n"},
      {"no number column: row order, blank rows skipped, spaces trimmed",
       "Artist,Title\n Blue Harbour , Tides \n,,\n\nGrey Owls,Stone\n,Dawn\n",
       "1~Blue Harbour~~Tides\n2~Grey Owls~~Stone\n3~~~Dawn\n",
       "Read in/discs.csv as a comma-separated table: Artist, Title; 3 discs\n"
       "No disc number column: the discs are numbered in row order, 1 to 3\n"},
      {"no number column, from --first", "Artist,Title\na,x\nb,y\n", "101~a~~x\n102~b~~y\n",
       "Read in/discs.csv as a comma-separated table: Artist, Title; 2 discs\n"
       "No disc number column: the discs are numbered in row order, 101 to 102\n",
       ImportOptions{101, true}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported imported = import(c.table, c.options);
    // An optional without a value equals no string, so a table refused by mistake fails here
    // without `list` being dereferenced.
    EXPECT_EQ(imported.list, kComment + c.list);
    EXPECT_EQ(imported.console, c.console);
  }
}

// Rows are counted from 1 with the header and blank rows included, and columns from 1: a header
// after one blank line is row 2. One bad row does not stop the check: with a "~" in rows 2 and 4,
// both are reported, and the good row 3 between them still gives no list.
TEST(TableImport, RefusesWhatTheDiscListCannotHoldNamingTheRow) {
  struct Case {
    const char* name;
    std::string table;
    std::string console;
    ImportOptions options = {};
  };
  // The NUL case gives its length because a string built from the bare pointer would end at the
  // NUL; the 18 bytes run up to the "y". In the last case the disc of row 2 takes 2147483647, the
  // largest 32-bit signed number, so the disc of row 3 has none left. The quote that is not closed
  // is reported at row 3, where it opens, not where the text ends.
  const Case cases[] = {
      {"an empty table", "",
       "ERROR: in/discs.csv: the table is empty: its first row must name "
       "the columns\n"},
      {"blank lines only", "\r\n \n,,\n",
       "ERROR: in/discs.csv: the table is empty: its first "
       "row must name the columns\n"},
      {"a header only", "Artist,Title\r\n",
       "ERROR: in/discs.csv: no disc: the table has its header row and no row below it\n"},
      {"one column", "Title\nTides\n",
       "ERROR: in/discs.csv: row 1: no comma, semicolon or tab: the first row must name the "
       "columns, an artist and a title at least\n"},
      {"no title column", "Slot,Artist,Year\n1,a,1999\n",
       "ERROR: in/discs.csv: row 1: no title column (Title, Album or Release) in the header row\n"},
      {"no artist column", "\nTitle,Label\nx,y\n",
       "ERROR: in/discs.csv: row 2: no artist column (Artist, Performer or Band) in the header "
       "row\n"},
      {"two title columns", "Artist,Title,Album\na,x,y\n",
       "ERROR: in/discs.csv: row 1: columns 2 (Title) and 3 (Album) both name the title\n"},
      {"a \"~\" in texts, every row named", "Slot,Artist,Title\n1,a~b,x\n2,c,ok\n3,d,\"y~\nz\"\n",
       "ERROR: in/discs.csv: row 2, column 2 (Artist): \"a~b\" holds a \"~\", which a disc list "
       "cannot hold\n"
       "ERROR: in/discs.csv: row 4, column 3 (Title): \"y~ z\" holds a \"~\", which a disc list "
       "cannot hold\n"},
      {"a NUL byte", std::string("Artist,Title\na,x\0y\n", 18),
       "ERROR: in/discs.csv: row 2, column 2 (Title): a NUL byte, which a disc list cannot "
       "hold\n"},
      {"numbers that are not", "Slot,Artist,Title\n,a,x\n12a,b,y\n-3,c,z\n",
       "ERROR: in/discs.csv: row 2: no disc number (column 1, Slot, is empty)\n"
       "ERROR: in/discs.csv: row 3, column 1 (Slot): \"12a\" is not a disc number\n"
       "ERROR: in/discs.csv: row 4, column 1 (Slot): \"-3\" is not a disc number\n"},
      {"an empty title", "Artist,Album\na,\n",
       "ERROR: in/discs.csv: row 2: no title (column 2, Album, is empty)\n"},
      {"a quote not closed", "Artist,Title\na,x\nb,\"y\n\nc,z\n",
       "ERROR: in/discs.csv: row 3, column 2: its quote is not closed before the end of the "
       "table\n"},
      {"text after a closing quote", "Artist,Title\n\"a\"b,x\n",
       "ERROR: in/discs.csv: row 2, column 1: text after its closing quote\n"},
      {"--first with a number column", "Slot,Artist,Title\n1,a,x\n",
       "ERROR: in/discs.csv: row 1: the table numbers its discs (column 1, Slot): --first is for a "
       "table without a disc number column\n",
       ImportOptions{5, true}},
      {"numbers counted beyond the largest", "Artist,Title\na,x\nb,y\n",
       "ERROR: in/discs.csv: row 3: its disc number, counted in row order, would be beyond "
       "2147483647\n",
       ImportOptions{2147483647, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported imported = import(c.table, c.options);
    EXPECT_EQ(imported.list, std::nullopt);
    EXPECT_EQ(imported.console, c.console);
  }
}

// A header is found after a byte order mark and a blank line, with any of the three separators and
// with quoted names. Naming an artist alone is not enough, and a comment line that mentions both
// columns is not a header.
TEST(TableImport, KnowsATableByItsHeaderRow) {
  EXPECT_TRUE(looksLikeTable("Slot,Artist,Album\n1,a,b\n"));
  EXPECT_TRUE(looksLikeTable("\xEF\xBB\xBF\r\nartist;title\n"));
  EXPECT_TRUE(looksLikeTable("\"Artist\"\t\"Release\"\n"));
  EXPECT_FALSE(looksLikeTable("1~Blue Harbour~~Tides\n"));
  EXPECT_FALSE(looksLikeTable("// Artist, Title\n1~a~~b\n"));
  EXPECT_FALSE(looksLikeTable("Artist,Title~x\n"));  // a "~" makes it a disc line
  EXPECT_FALSE(looksLikeTable("Artist,Year\n"));
  EXPECT_FALSE(looksLikeTable(""));
}

// A line feed in the file name would break the comment in two and shift each disc line against
// rowOfLine. It is written as "?", and so is the byte \xFF.
TEST(TableImport, KeepsTheCommentLineOneLineOfText) {
  testing::ConsoleCapture console;
  const std::optional<ImportedList> list =
      importTable("Artist,Title\na,b\n", "odd\nname\xFF.csv", ImportOptions{});
  // ASSERT ends the test here, since the lines below dereference the list.
  ASSERT_TRUE(list);
  EXPECT_EQ(list->text, "// Imported by carousix-list from odd?name?.csv\n1~a~~b\n");
  // The comment line has row 0; the one disc comes from row 2, below the header in row 1.
  EXPECT_EQ(list->rowOfLine, (std::vector<std::size_t>{0, 2}));
}

}  // namespace
}  // namespace carousix::list
