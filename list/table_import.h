// A table of discs made into the disc list that carousix reads: one line a disc,
// "number~artist~short~title", after a comment line that names the table.
//
// The table's first row names its columns. The disc number is the column named Disc, Slot,
// Position, Number, No or #; the artist Artist, Performer or Band; the short artist Short, Short
// artist or Abbreviation; the title Title, Album or Release, in any case and order. Other columns
// are ignored. The artist and the title are needed; without a disc number column the discs are
// numbered in row order. The texts keep the bytes they were read in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/table_reader.h"

namespace carousix::list {

enum class ColumnRole { kNumber, kArtist, kShortArtist, kTitle };
inline constexpr std::size_t kColumnRoles = 4;

// The columns a header row names, by role: the field's index and the name as written.
struct TableHeader {
  struct Column {
    std::size_t index = 0;
    std::string name;
  };
  std::optional<Column> columns[kColumnRoles];

  const std::optional<Column>& operator[](ColumnRole role) const {
    return columns[static_cast<std::size_t>(role)];
  }
};

struct ImportOptions {
  // The number of the first disc of a table without a disc number column.
  std::int32_t firstNumber = 1;
  bool firstNumberGiven = false;
};

struct ImportedList {
  std::string text;  // the disc list, whole
  char separator = ',';
  TableEncoding encoding = TableEncoding::kAscii;
  TableHeader header;
  std::size_t discs = 0;
  // The table row of each line of `text` (0 for the comment line), for messages about a line.
  std::vector<std::size_t> rowOfLine;
};

// Whether `bytes` begin with the header row of a table that names an artist and a title column,
// in a line that holds no "~".
bool looksLikeTable(std::string_view bytes);

// Reads the table `bytes` of the file `path` and makes its disc list. Prints an ERROR line for
// every row refused, each naming the row, and gives none; a WARNING for a line break in a text
// (written as a space).
std::optional<ImportedList> importTable(std::string_view bytes, std::string_view path,
                                        const ImportOptions& options);

// "Read <path> as a comma-separated table: Slot, Artist, Album; 412 discs", then the encoding
// and the numbering where there is something to say of them.
void printImportSummary(const ImportedList& list, std::string_view path,
                        const ImportOptions& options);

}  // namespace carousix::list
