// The disc list a tool is given, which may be a table: imported in memory first, then checked,
// the findings printed as warnings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carousix::list {

// Whether the file `path` whose bytes are `bytes` is taken for a table: a .csv or .tsv file, or
// one whose first row names an artist and a title column.
bool isTableInput(std::string_view bytes, std::string_view path);

// The disc list of the file `path` whose bytes are `bytes`: a table (a .csv or .tsv file, or
// any whose first row names an artist and a title column) is imported, saying what was
// recognised, and the list is checked, every finding a WARNING line. None when the table is
// refused (its messages printed).
std::optional<std::string> discListFromInput(std::string bytes, std::string_view path);

}  // namespace carousix::list
