// Fuzz target: a table imported as a disc list, and any text checked as one.
//
// Properties: an import either succeeds silently but for warnings, or prints ERROR lines, every
// one about a row naming it; the list it makes is the comment line and one line a disc, which
// carousix parses without a message, each disc with its four columns, so that the check of it
// finds no short or long line and no missing title; checking any text counts as discs the lines
// carousix parses.
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/cd_list.h"
#include "fuzz/fuzz_support.h"
#include "list/list_check.h"
#include "list/table_import.h"
#include "text/console.h"
#include "text/line_reader.h"

namespace carousix {
namespace {

void checkRefusal(std::string_view console) {
  fuzzCheck(hasErrorLine(console), "a refused table says why");
  std::size_t at = 0;
  while (at < console.size()) {
    const std::size_t end = console.find('\n', at);
    const std::string_view line = console.substr(at, end - at);
    at = end == std::string_view::npos ? console.size() : end + 1;
    if (!line.starts_with("ERROR: ")) continue;
    const bool whole = line.find(": the table is empty") != std::string_view::npos ||
                       line.find(": no disc: ") != std::string_view::npos;
    fuzzCheck(whole || line.find(": row ") != std::string_view::npos,
              "every refusal of a row names it");
  }
}

void checkImportedList(const list::ImportedList& imported) {
  fuzzCheck(imported.text.starts_with("// Imported by carousix-list from "),
            "the list begins with its comment line");
  catalogue::CdList parsed;
  parsed.addText(imported.text);
  const text::ConsoleCapture console;
  fuzzCheck(parsed.parseAll() && console.text().empty(), "carousix reads the list silently");
  fuzzCheck(parsed.entries().size() == imported.discs, "every disc is a line of the list");
  fuzzCheck(imported.rowOfLine.size() == imported.discs + 1, "every line knows its row");
  for (const list::Finding& finding : list::checkDiscList(imported.text).findings) {
    fuzzCheck(finding.text.find("columns where") == std::string::npos &&
                  !finding.text.starts_with("more than four") &&
                  !finding.text.starts_with("no title"),
              "every disc line has its four columns and a title");
  }
}

// The check counts the discs carousix would read, up to its first bad line.
void checkCheckAgreesWithCarousix(std::string_view text) {
  const list::CheckReport report = list::checkDiscList(text);
  catalogue::CdList carousix;
  carousix.addText(text);
  const text::ConsoleCapture console;
  if (carousix.parseAll()) {
    fuzzCheck(report.discs == carousix.entries().size(),
              "the check counts the discs carousix reads");
  }
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<list::ImportedList> imported;
  std::string console;
  {
    const text::ConsoleCapture capture;
    imported = list::importTable(bytes, "table.csv", list::ImportOptions{});
    console = capture.text();
  }
  if (imported) {
    fuzzCheck(!hasErrorLine(console), "an imported table prints no error");
    checkImportedList(*imported);
  } else {
    checkRefusal(console);
  }
  checkCheckAgreesWithCarousix(bytes);
  return 0;
}

}  // namespace carousix
