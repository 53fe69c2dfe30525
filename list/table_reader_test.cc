/*
 * Checks TableReader and the two detection functions on short texts. The field test compares whole
 * tables through readAll, while the tests for row numbers and unreadable quotes call next()
 * themselves, since they need what readAll drops: the row number, the result and the problem
 * field.
 */
#include "list/table_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace carousix::list {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Stops at the first result that is not a row, so an unreadable quote looks the same here as the
// end of the table.
Rows readAll(std::string_view text, char separator) {
  TableReader reader(text, separator);
  TableRow row;
  Rows rows;
  while (reader.next(row) == TableReader::Result::kRow) {
    // Copies just the fields of this row. In ",\n\n,,x\n" the second row has one field, yet the
    // vector still holds the two strings of the first.
    rows.emplace_back(row.fields.begin(),
                      row.fields.begin() + static_cast<std::ptrdiff_t>(row.fieldCount));
  }
  return rows;
}

TEST(TableReader, ReadsFieldsAsSpreadsheetsWriteThem) {
  struct Case {
    const char* name;
    std::string text;
    char separator;
    Rows rows;
  };
  // A blank line is a row with one empty field, and a last row needs no line end, as "d" shows
  // after the three kinds of line end.
  const Case cases[] = {
      {"commas", "a,b,c\n1,2,3\n", ',', {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"semicolons", "a;b\n1,5;2\n", ';', {{"a", "b"}, {"1,5", "2"}}},
      {"tabs", "a\tb\n\t2\n", '\t', {{"a", "b"}, {"", "2"}}},
      {"quotes hold separators and quotes",
       "\"a,b\",\"say \"\"hi\"\"\",c\n",
       ',',
       {{"a,b", "say \"hi\"", "c"}}},
      {"quotes hold line breaks",
       "\"two\r\nlines\",x\ny,z\n",
       ',',
       {{"two\r\nlines", "x"}, {"y", "z"}}},
      {"a quote inside a field is text", "12\" single,b\n", ',', {{"12\" single", "b"}}},
      {"spaces after a closing quote", "\"a\"  ,b\n", ',', {{"a", "b"}}},
      {"line ends of every kind", "a\r\nb\rc\nd", ',', {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"empty fields and rows", ",\n\n,,x\n", ',', {{"", ""}, {""}, {"", "", "x"}}},
      {"an empty quoted field", "\"\",b\n", ',', {{"", "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readAll(c.text, c.separator), c.rows);
  }
}

// Rows are counted, not lines: the quoted break keeps "b" and "c" in row 2 and the blank line is
// row 3, so "d", on the fifth line, is row 4.
TEST(TableReader, CountsRowsAsASpreadsheetDoes) {
  TableReader reader("a\n\"b\nc\"\n\nd\n", ',');
  TableRow row;
  std::vector<std::size_t> numbers;
  while (reader.next(row) == TableReader::Result::kRow) numbers.push_back(row.number);
  EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 2, 3, 4}));
}

TEST(TableReader, StopsAtAQuoteItCannotRead) {
  struct Case {
    const char* text;
    TableReader::Result result;
    std::size_t row;
    std::size_t field;
  };
  const Case cases[] = {
      {"a,b\n1,\"open\n2,3\n", TableReader::Result::kUnclosedQuote, 2, 2},
      {"a,b\n\"x\"y,2\n", TableReader::Result::kTextAfterQuote, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TableReader reader(c.text, ',');
    TableRow row;
    // The header row reads well in both cases; the fault is in the row after it.
    ASSERT_EQ(reader.next(row), TableReader::Result::kRow);
    EXPECT_EQ(reader.next(row), c.result);
    EXPECT_EQ(row.number, c.row);
    EXPECT_EQ(reader.problemField(), c.field);
    // The error is reported once. In the second case ",2" is still unread behind the fault and is
    // given up.
    EXPECT_EQ(reader.next(row), TableReader::Result::kEnd);
  }
}

TEST(TableReader, DetectsTheSeparatorOfTheHeaderRow) {
  // Only the header counts: its two commas win although the row below has four semicolons.
  EXPECT_EQ(detectSeparator("Slot,Artist,Album\n1;2;3;4;5\n"), ',');
  EXPECT_EQ(detectSeparator("Slot;Artist;Album, Year\n"), ';');
  EXPECT_EQ(detectSeparator("Slot\tArtist\tAlbum\n"), '\t');
  EXPECT_EQ(detectSeparator("\"A,B,C\";Title\n"), ';');         // quoted separators are text
  EXPECT_EQ(detectSeparator("\n  \n\tArtist\tTitle\n"), '\t');  // blank lines before the header
  EXPECT_EQ(detectSeparator("Artist Title\nx,y\n"), std::nullopt);
  EXPECT_EQ(detectSeparator(""), std::nullopt);
}

TEST(TableReader, DetectsTheEncoding) {
  EXPECT_EQ(detectTableEncoding("Artist,Title\n"), TableEncoding::kAscii);
  // The literal is split because "A" is a hexadecimal digit and would be read as part of the
  // escape \xBF.
  EXPECT_EQ(detectTableEncoding("\xEF\xBB\xBF"
                                "Artist,Title\n"),
            TableEncoding::kUtf8WithByteOrderMark);
  EXPECT_EQ(detectTableEncoding("Artist,Title\nBj\xC3\xB6rk,Post\n"), TableEncoding::kUtf8);
  EXPECT_EQ(detectTableEncoding("Artist,Title\nBj\xF6rk,Post\n"), TableEncoding::kWindows1252);
  // Forms UTF-8 forbids are no UTF-8: an overlong slash, a surrogate, a cut character.
  for (const char* text : {"\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80"}) {
    // The last text is a fourth kind, a character beyond U+10FFFF. Windows-1252 is the answer for
    // whatever is not valid UTF-8.
    SCOPED_TRACE(text);
    EXPECT_EQ(detectTableEncoding(text), TableEncoding::kWindows1252);
  }
  // One character of four bytes and one of three, the long forms that must pass.
  EXPECT_EQ(detectTableEncoding("\xF0\x9F\x8E\xB5 \xE2\x82\xAC"), TableEncoding::kUtf8);
}

}  // namespace
}  // namespace carousix::list
