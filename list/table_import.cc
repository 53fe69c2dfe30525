/*
 * Turns a comma-, semicolon- or tab-separated table into the text of a disc list, and tells such a
 * table from a disc list. importTable finds the encoding and the separator, skips blank rows up to
 * the header, and passes the header and then each row to a ListBuilder, which fills the
 * ImportedList. A bad row is reported and counted while reading goes on, so one run shows the
 * problems of many rows; a bad header or a broken quote ends the import at once. A list is
 * returned only when no row was refused. Its rowOfLine grows in step with the lines of its text,
 * so a finding on a line can be traced to its row.
 */
#include "list/table_import.h"

#include <array>
#include <filesystem>
#include <limits>

#include "text/ascii.h"
#include "text/byte_text.h"
#include "text/console.h"
#include "text/line_reader.h"
#include "text/report.h"

namespace carousix::list {
namespace {

// Held in 64 bits, like the sum compared with it in addCountedNumber, so a number past the limit
// can be seen before it wraps.
constexpr std::int64_t kMaxDisc = std::numeric_limits<std::int32_t>::max();

struct RoleNames {
  ColumnRole role;
  const char* what;  // as the messages name the column
  // A role with fewer than six names leaves the rest empty. alternatives() stops at the first
  // empty one, so the names must fill the array from the front.
  std::array<std::string_view, 6> names;
};

// The names a header gives each column, compared ignoring the case of A to Z.
constexpr std::array kRoleNames{
    RoleNames{
        ColumnRole::kNumber, "disc number", {"Disc", "Slot", "Position", "Number", "No", "#"}},
    RoleNames{ColumnRole::kArtist, "artist", {"Artist", "Performer", "Band"}},
    RoleNames{ColumnRole::kShortArtist, "short artist", {"Short", "Short artist", "Abbreviation"}},
    RoleNames{ColumnRole::kTitle, "title", {"Title", "Album", "Release"}},
};

// The value of the role is the index, so kRoleNames must list the roles in the order of the
// enumerators.
const RoleNames& namesOf(ColumnRole role) { return kRoleNames[static_cast<std::size_t>(role)]; }

std::optional<ColumnRole> roleNamed(std::string_view name) {
  for (const RoleNames& role : kRoleNames) {
    for (const std::string_view candidate : role.names) {
      // Without the test for empty candidates, a header cell with no text would match the unused
      // places after "Band" and pass for an artist column: "Artist,,Title" would be refused as
      // naming the artist twice.
      if (!candidate.empty() && text::equalsFolded(name, candidate)) return role.role;
    }
  }
  return std::nullopt;
}

// A row of separators and spaces alone is blank, and so is a row without fields.
bool isBlank(const TableRow& row) {
  for (std::size_t i = 0; i < row.fieldCount; ++i) {
    if (!text::trimSpaces(row.field(i)).empty()) return false;
  }
  return true;
}

// The roles the header's fields name; the first field of a role is its column. `duplicate`
// is set to the first role named twice.
TableHeader headerOf(const TableRow& row, std::optional<std::size_t>* duplicate = nullptr) {
  TableHeader header;
  for (std::size_t i = 0; i < row.fieldCount; ++i) {
    const std::string_view name = text::trimSpaces(row.field(i));
    const std::optional<ColumnRole> role = roleNamed(name);
    // A column with any other name is passed over, and its texts do not reach the list.
    if (!role) continue;
    std::optional<TableHeader::Column>& column = header.columns[static_cast<std::size_t>(*role)];
    if (column) {
      // Keeps the index of the repeating field, from which refuseDuplicate finds the role again.
      // Later repeats do not overwrite it, and a caller that passes no pointer gets no word of
      // them.
      if (duplicate && !*duplicate) *duplicate = i;
      continue;
    }
    // The name is stored as the table spells it, since the messages and the summary quote it.
    column = TableHeader::Column{i, std::string(name)};
  }
  return header;
}

// A text as a message shows it: in quotes, on one line.
std::string shown(std::string_view text) {
  std::string line = "\"";
  for (const char c : text) line += c == '\n' || c == '\r' ? ' ' : c;
  return line + "\"";
}

// The recognised columns' names as a list of alternatives: "Artist, Performer or Band".
std::string alternatives(ColumnRole role) {
  std::string text;
  const auto& names = namesOf(role).names;
  std::size_t count = 0;
  while (count < names.size() && !names[count].empty()) ++count;
  for (std::size_t i = 0; i < count; ++i) {
    // Of three names, the second follows ", " and the third, being the last, " or ". A single name
    // gets neither.
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text += names[i];
  }
  return text;
}

// Reads a table into its disc list, row by row; every refusal is printed and counted.
class ListBuilder {
 public:
  ListBuilder(std::string_view path, const ImportOptions& options, ImportedList& list)
      : path_(path), options_(options), list_(list) {}

  // Has to succeed before the first takeRow: the row methods use the artist and title columns on
  // the strength of the check made here. A disc number column and a short artist column may be
  // missing.
  [[nodiscard]] bool takeHeader(const TableRow& row) {
    std::optional<std::size_t> duplicate;
    list_.header = headerOf(row, &duplicate);
    if (duplicate) return refuseDuplicate(row, *duplicate);
    for (const ColumnRole role : {ColumnRole::kArtist, ColumnRole::kTitle}) {
      if (list_.header[role]) continue;
      text::reportError("%s: row %zu: no %s column (%s) in the header row", path_.c_str(),
                        row.number, namesOf(role).what, alternatives(role).c_str());
      return false;
    }
    // A table with its own numbers and a --first contradict each other, so the import stops
    // instead of choosing one. Indexes count from 0 and the columns in messages from 1, hence the
    // + 1.
    if (options_.firstNumberGiven && list_.header[ColumnRole::kNumber]) {
      text::reportError(
          "%s: row %zu: the table numbers its discs (column %zu, %s): --first is "
          "for a table without a disc number column",
          path_.c_str(), row.number, list_.header[ColumnRole::kNumber]->index + 1,
          list_.header[ColumnRole::kNumber]->name.c_str());
      return false;
    }
    return true;
  }

  // Builds the row's line in line_ and adds it to the list only when every column was accepted, so
  // a refused row leaves no half line behind. The row 1,a,x under Slot, Artist and Album becomes
  // "1~a~~x".
  void takeRow(const TableRow& row) {
    if (isBlank(row)) return;
    line_.clear();
    // The order of the calls is the order of the columns in a disc list. The && stops at the first
    // error, so a row is refused with one error message, whatever else is wrong with it.
    const bool good = addNumber(row) && addText(row, ColumnRole::kArtist, "~") &&
                      addText(row, ColumnRole::kShortArtist, "~") &&
                      addText(row, ColumnRole::kTitle, "~") && needsTitle(row);
    if (!good) {
      ++refused_;
      return;
    }
    // The only line feed a row contributes. The text, rowOfLine and the count of discs move
    // together here, which keeps line numbers and rows matched.
    line_ += '\n';
    list_.text += line_;
    list_.rowOfLine.push_back(row.number);
    ++list_.discs;
  }

  std::size_t refused() const { return refused_; }

 private:
  // Both lookups are sure to succeed: headerOf reports a field as a repeat only if its name is a
  // known role whose column is already set. The result is false in every case, so takeHeader can
  // return the call itself.
  bool refuseDuplicate(const TableRow& row, std::size_t second) {
    const std::optional<ColumnRole> role = roleNamed(text::trimSpaces(row.field(second)));
    const TableHeader::Column& first = *list_.header[*role];
    text::reportError("%s: row %zu: columns %zu (%s) and %zu (%s) both name the %s", path_.c_str(),
                      row.number, first.index + 1, first.name.c_str(), second + 1,
                      std::string(text::trimSpaces(row.field(second))).c_str(),
                      namesOf(*role).what);
    return false;
  }

  bool addNumber(const TableRow& row) {
    const std::optional<TableHeader::Column>& column = list_.header[ColumnRole::kNumber];
    if (!column) return addCountedNumber(row);
    const std::string_view number = text::trimSpaces(row.field(column->index));
    // A disc list reads an empty number as one more than the line before's. A gap in a number
    // column is refused here, so it cannot quietly turn into such a number.
    if (number.empty()) {
      text::reportError("%s: row %zu: no disc number (column %zu, %s, is empty)", path_.c_str(),
                        row.number, column->index + 1, column->name.c_str());
      return false;
    }
    // Digits alone are let through, which refuses "-3" and "197b". The size of the number is not
    // judged here: "0" passes, and is left to checkDiscList to report.
    for (const char c : number) {
      if (text::isAsciiDigit(static_cast<unsigned char>(c))) continue;
      text::reportError("%s: row %zu, column %zu (%s): %s is not a disc number", path_.c_str(),
                        row.number, column->index + 1, column->name.c_str(), shown(number).c_str());
      return false;
    }
    line_ += number;
    return true;
  }

  // Counts the discs accepted so far, so blank and refused rows use up no number: from a first
  // number of 5, the third accepted row gets 5 + 2 = 7. With 2147483647 as the first number, one
  // disc fits and the next row is refused.
  bool addCountedNumber(const TableRow& row) {
    const std::int64_t number = options_.firstNumber + static_cast<std::int64_t>(list_.discs);
    if (number > kMaxDisc) {
      text::reportError(
          "%s: row %zu: its disc number, counted in row order, would be beyond 2147483647",
          path_.c_str(), row.number);
      return false;
    }
    line_ += std::to_string(number);
    return true;
  }

  // The text of `role`'s column after `separator`, its line breaks made spaces. A text holding
  // "~" or a NUL byte is refused: the disc list cannot hold either.
  bool addText(const TableRow& row, ColumnRole role, const char* separator) {
    // The separator is written even when the table lacks the column. A table without short artists
    // thus gives "a~~x", and the title stays in the fourth column.
    line_ += separator;
    const std::optional<TableHeader::Column>& column = list_.header[role];
    if (!column) return true;
    const std::string_view text = text::trimSpaces(row.field(column->index));
    if (text.find('\0') != std::string_view::npos) {
      refuseText(row, *column, "a NUL byte");
      return false;
    }
    // Written as it is, the "~" would end the column early and push the rest of the text into the
    // next one.
    if (text.find('~') != std::string_view::npos) {
      refuseText(row, *column, shown(text) + " holds a \"~\"");
      return false;
    }
    appendOnOneLine(text, row, *column);
    return true;
  }

  void refuseText(const TableRow& row, const TableHeader::Column& column, const std::string& what) {
    text::reportError("%s: row %zu, column %zu (%s): %s, which a disc list cannot hold",
                      path_.c_str(), row.number, column.index + 1, column.name.c_str(),
                      what.c_str());
  }

  // Adds the text to the line in progress with each run of line breaks made one space. A break
  // left in would split the disc over two lines and put rowOfLine out of step. However many breaks
  // a text has, it gets one warning.
  void appendOnOneLine(std::string_view text, const TableRow& row,
                       const TableHeader::Column& column) {
    if (text.find_first_of("\r\n") == std::string_view::npos) {
      line_ += text;
      return;
    }
    text::reportWarning("%s: row %zu, column %zu (%s): a line break, written as a space",
                        path_.c_str(), row.number, column.index + 1, column.name.c_str());
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Only the first character of a run of breaks writes the space. In "a\r\nb" the "\r" follows
      // "a" and gives a space, the "\n" follows "\r" and gives nothing, so the result is "a b".
      // The test for i == 0 keeps text[i - 1] in range.
      if (text[i] != '\r' && text[i] != '\n') {
        line_ += text[i];
      } else if (i == 0 || (text[i - 1] != '\r' && text[i - 1] != '\n')) {
        line_ += ' ';
      }
    }
  }

  // carousix stops at a line without a title, so such a row must not reach the list. The line
  // already built for it is dropped by takeRow.
  bool needsTitle(const TableRow& row) {
    const TableHeader::Column& column = *list_.header[ColumnRole::kTitle];
    if (!text::trimSpaces(row.field(column.index)).empty()) return true;
    text::reportError("%s: row %zu: no title (column %zu, %s, is empty)", path_.c_str(), row.number,
                      column.index + 1, column.name.c_str());
    return false;
  }

  // A copy, because the messages need a terminated string and a string_view does not promise one.
  std::string path_;
  // The options and the list are borrowed from the caller and must outlive the builder.
  const ImportOptions& options_;
  ImportedList& list_;
  std::string line_;
  std::size_t refused_ = 0;
};

// The comment line: the table's file name, kept readable in the list's own encoding.
std::string commentLine(std::string_view path, TableEncoding encoding) {
  // Only the last part of the path goes into the list, without its directories.
  std::string name = std::filesystem::path(path).filename().string();
  // Bytes from 0x80 up stay if the list is in Windows-1252 or the whole name is valid UTF-8.
  // Otherwise each becomes "?", so that the name brings no stray bytes into the list's encoding.
  const bool keepHighBytes = encoding == TableEncoding::kWindows1252 || isValidUtf8(name);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Control characters go too: a line feed in a file name would end the comment early and shift
    // every line after it against rowOfLine.
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !keepHighBytes)) c = '?';
  }
  return "// Imported by carousix-list from " + name + "\n";
}

// For a read that ended in neither a row nor the end of the table. Any result other than
// kUnclosedQuote gets the second wording, so a new kind of problem needs its own text here.
void refuseRead(TableReader::Result result, const TableReader& reader, const TableRow& row,
                std::string_view path) {
  const char* what = result == TableReader::Result::kUnclosedQuote
                         ? "its quote is not closed before the end of the table"
                         : "text after its closing quote";
  text::reportError("%.*s: row %zu, column %zu: %s", static_cast<int>(path.size()), path.data(),
                    row.number, reader.problemField(), what);
}

}  // namespace

// Judges by the first row that is not blank: it must hold no "~" and must name both an artist and
// a title column. A disc list with commas in its titles has a separator too, but its "~" signs
// give it away. A quote problem before such a row also means no table.
bool looksLikeTable(std::string_view bytes) {
  const std::string_view text = text::withoutByteOrderMark(bytes);
  const std::optional<char> separator = detectSeparator(text);
  if (!separator) return false;
  TableReader reader(text, *separator);
  TableRow row;
  while (reader.next(row) == TableReader::Result::kRow) {
    if (isBlank(row)) continue;
    for (std::size_t i = 0; i < row.fieldCount; ++i) {
      if (row.field(i).find('~') != std::string_view::npos) return false;
    }
    const TableHeader header = headerOf(row);
    return header[ColumnRole::kArtist] && header[ColumnRole::kTitle];
  }
  return false;
}

std::optional<ImportedList> importTable(std::string_view bytes, std::string_view path,
                                        const ImportOptions& options) {
  // The "%s" messages need a terminated string, which the view of the path may not be.
  const std::string file(path);
  ImportedList list;
  list.encoding = detectTableEncoding(bytes);
  const std::string_view text = text::withoutByteOrderMark(bytes);
  const std::optional<char> separator = detectSeparator(text);
  // The comma stands in when no separator was found, so that the first row can still be read. An
  // empty file is then reported as empty, and a missing separator is reported with the number of
  // its row.
  TableReader reader(text, separator.value_or(','));
  TableRow row;
  ListBuilder builder(path, options, list);
  TableReader::Result result = reader.next(row);
  while (result == TableReader::Result::kRow && isBlank(row)) result = reader.next(row);
  if (result == TableReader::Result::kEnd) {
    text::reportError("%s: the table is empty: its first row must name the columns", file.c_str());
    return std::nullopt;
  }
  if (result != TableReader::Result::kRow) {
    refuseRead(result, reader, row, path);
    return std::nullopt;
  }
  // Without a separator there is one column at most, which cannot name both an artist and a title.
  if (!separator) {
    text::reportError(
        "%s: row %zu: no comma, semicolon or tab: the first row must name the "
        "columns, an artist and a title at least",
        file.c_str(), row.number);
    return std::nullopt;
  }
  list.separator = *separator;
  if (!builder.takeHeader(row)) return std::nullopt;
  list.text = commentLine(path, list.encoding);
  // Holds the place of the comment line, which comes from no row. It has to go in before the first
  // disc, or each line would be traced to the row after its own.
  list.rowOfLine.push_back(0);
  while ((result = reader.next(row)) == TableReader::Result::kRow) builder.takeRow(row);
  // After a quote problem the rows taken so far are given up with the rest.
  if (result != TableReader::Result::kEnd) {
    refuseRead(result, reader, row, path);
    return std::nullopt;
  }
  // Each refused row has printed its reason already. This test stands before the one for no discs,
  // so a table whose rows were all refused is not also said to have none.
  if (builder.refused() > 0) return std::nullopt;
  if (list.discs == 0) {
    text::reportError("%s: no disc: the table has its header row and no row below it",
                      file.c_str());
    return std::nullopt;
  }
  return list;
}

void printImportSummary(const ImportedList& list, std::string_view path,
                        const ImportOptions& options) {
  std::string columns;
  // The columns are named in the order of the roles and not of the table: a header
  // "Artist,Title,Slot" is shown as "Slot, Artist, Title".
  for (const std::optional<TableHeader::Column>& column : list.header.columns) {
    if (!column) continue;
    if (!columns.empty()) columns += ", ";
    columns += column->name;
  }
  text::consolePrint("Read %.*s as a %s table: %s; %zu disc%s\n", static_cast<int>(path.size()),
                     path.data(), separatorName(list.separator), columns.c_str(), list.discs,
                     list.discs == 1 ? "" : "s");
  // A plain ASCII table reads the same in either encoding, so nothing is said about it.
  if (list.encoding != TableEncoding::kAscii) {
    text::consolePrint("Its texts are %s\n", tableEncodingName(list.encoding));
  }
  if (!list.header[ColumnRole::kNumber]) {
    // Three discs from 5 end at 5 + 3 - 1 = 7. importTable returns no list without a disc, so the
    // last number is never below the first, and addCountedNumber has kept it within the limit.
    const std::int64_t last = options.firstNumber + static_cast<std::int64_t>(list.discs) - 1;
    text::consolePrint("No disc number column: the discs are numbered in row order, %d to %lld\n",
                       options.firstNumber, static_cast<long long>(last));
  }
}

}  // namespace carousix::list
