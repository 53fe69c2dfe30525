// Tables as spreadsheets and collection sites export them: one row a line, its fields separated
// by commas, semicolons or tabs, a field in double quotes holding separators, line breaks and
// quotes (written twice) as text. Lines end in a line feed, a carriage return and a line feed, or
// a carriage return alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carousix::list {

// How a table's bytes are texts. The bytes are kept as they are in every case; only a byte
// order mark is dropped.
enum class TableEncoding { kAscii, kUtf8, kUtf8WithByteOrderMark, kWindows1252 };

// A UTF-8 byte order mark at the start of `bytes` says UTF-8; else bytes of 128 and above
// that are valid UTF-8 are UTF-8, and any others Windows-1252.
TableEncoding detectTableEncoding(std::string_view bytes);
// "UTF-8", "UTF-8, after a byte order mark", and so on.
const char* tableEncodingName(TableEncoding encoding);
bool isValidUtf8(std::string_view text);

inline constexpr char kTableSeparators[] = {',', ';', '\t'};
// "comma-separated", "semicolon-separated" or "tab-separated".
const char* separatorName(char separator);

// The separator of the table that begins `text`: of comma, semicolon and tab, the one its first
// row that is not blank (its header) holds most often outside quotes; none when it holds none.
std::optional<char> detectSeparator(std::string_view text);

// One row of a table: its number (the first row is 1, as a spreadsheet counts them, blank rows
// included) and its fields, unquoted.
struct TableRow {
  std::size_t number = 0;
  std::vector<std::string> fields;
  // How many of `fields` this row has; the vector keeps more, for the rows to come.
  std::size_t fieldCount = 0;

  std::string_view field(std::size_t i) const {
    return i < fieldCount ? std::string_view(fields[i]) : std::string_view();
  }
};

// Reads the rows of a table one after another.
class TableReader {
 public:
  enum class Result { kRow, kEnd, kUnclosedQuote, kTextAfterQuote };

  // Requires: `text` outlives the reader; it holds no byte order mark.
  TableReader(std::string_view text, char separator) : rest_(text), separator_(separator) {}

  // Reads the next row into `row`, reusing its strings. On UnclosedQuote or TextAfterQuote the
  // row's number says where and `problemField` which field (from 1); nothing further is read.
  Result next(TableRow& row);
  std::size_t problemField() const { return problemField_; }

 private:
  enum class FieldEnd { kSeparator, kLineEnd, kTextEnd, kUnclosedQuote, kTextAfterQuote };

  FieldEnd readField(std::string& field);
  FieldEnd readQuotedField(std::string& field);
  FieldEnd endAt(std::size_t at);

  std::string_view rest_;
  char separator_;
  std::size_t rowsRead_ = 0;
  std::size_t problemField_ = 0;
};

}  // namespace carousix::list
