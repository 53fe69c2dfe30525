/*
 * Turns the bytes of a file into a checked disc list: a table is imported and its list takes the
 * place of the bytes, then the findings of checkDiscList are reported as warnings, and the list is
 * returned whatever they are.
 */
#include "list/disc_list_input.h"

#include <filesystem>

#include "list/list_check.h"
#include "list/table_import.h"
#include "text/ascii.h"
#include "text/report.h"

namespace carousix::list {
namespace {

bool hasTableExtension(std::string_view path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  return text::equalsFolded(extension, ".csv") || text::equalsFolded(extension, ".tsv");
}

}  // namespace

bool isTableInput(std::string_view bytes, std::string_view path) {
  return hasTableExtension(path) || looksLikeTable(bytes);
}

std::optional<std::string> discListFromInput(std::string bytes, std::string_view path) {
  std::string list = std::move(bytes);
  PlaceName place = lineName;
  // Declared outside the branch because `place` refers to it until the last finding is printed.
  std::optional<ImportedList> imported;
  if (isTableInput(list, path)) {
    const ImportOptions options;
    imported = importTable(list, path, options);
    if (!imported) return std::nullopt;
    printImportSummary(*imported, path, options);
    list = std::move(imported->text);
    place = [&imported](std::size_t line) {
      return "row " + std::to_string(imported->rowOfLine[line - 1]);
    };
  }
  for (const Finding& finding : checkDiscList(list).findings) {
    text::reportWarning("%s", findingText(finding, path, place).c_str());
  }
  return list;
}

}  // namespace carousix::list
