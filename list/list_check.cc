/*
 * Checks the text of a CD list and gathers what carousix would stop at, ignore or take otherwise
 * than written. checkDiscList sends the significant lines in order through one ListChecker, which
 * remembers the disc numbers and artist spellings met so far and writes its findings into the
 * shared report; a comparison therefore points back to an earlier line. A line without a title is
 * reported and left out of all comparisons. findingText joins a finding with the file and its
 * places, named as lines or otherwise as the caller chooses.
 */
#include "list/list_check.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/cd_list.h"
#include "text/ascii.h"
#include "text/decimal.h"
#include "text/line_reader.h"
#include "text/text_format.h"

namespace carousix::list {

using catalogue::CdListColumn;
using catalogue::CdListColumns;
using catalogue::CdListEntry;
using catalogue::kUnknownArtist;
using catalogue::splitCdListColumns;

namespace {

constexpr std::uint64_t kMaxDisc = std::numeric_limits<std::int32_t>::max();

std::string quoted(std::string_view text) {
  std::string shown;
  shown.reserve(text.size() + 2);
  shown += '"';
  shown.append(text);
  shown += '"';
  return shown;
}

std::size_t countLines(std::string_view text) {
  // A last line without a line end counts too: "a\nb" and "a\nb\n" both have 2 lines, an empty
  // text none.
  std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

// The finding of a line that has no title where carousix looks for one: it stops there.
std::optional<std::string> missingColumnProblem(std::string_view line,
                                                const CdListColumns& columns) {
  if (columns.kind(3) == CdListColumn::kPresent) return std::nullopt;
  const auto tildes = static_cast<std::size_t>(std::count(line.begin(), line.end(), '~'));
  // With three "~" the four columns are all there, so only the title itself can be lacking.
  if (tildes >= 3) return std::string("no title: carousix stops at a line without one");
  const std::size_t found = tildes + 1;
  std::string missing = tildes == 0   ? std::string("no \"~\" at all")
                        : tildes == 1 ? std::string("the second and the third \"~\" are missing")
                                      : std::string("the third \"~\" is missing");
  return text::formatText(
      "%zu column%s where 4 belong (number~artist~short~title): %s; carousix "
      "stops at such a line",
      found, found == 1 ? "" : "s", missing.c_str());
}

// What follows the fourth "~" of `line`, if anything does.
std::optional<std::string_view> beyondFourthColumn(std::string_view line) {
  std::size_t at = 0;
  for (int tilde = 0; tilde < 4; ++tilde) {
    at = line.find('~', at);
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  // Steps back one so that the "~" is shown too: "1~a~b~c~d" gives "~d", and a line that merely
  // ends in a fourth "~" gives "~".
  return line.substr(at - 1);
}

std::string foldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(text::asciiLower(static_cast<unsigned char>(c)));
  return folded;
}

std::string withoutSpaces(std::string_view name) {
  std::string text;
  for (const char c : name) {
    // White space is dropped inside the name as well as at its ends.
    if (!text::isCSpace(static_cast<unsigned char>(c))) text += c;
  }
  return text;
}

// Goes through the disc lines in order, keeping what the later lines are compared with.
class ListChecker {
 public:
  explicit ListChecker(CheckReport& report) : report_(report) {}

  void checkLine(std::size_t number, std::string_view line) {
    const CdListColumns columns = splitCdListColumns(line);
    if (const std::optional<std::string> problem = missingColumnProblem(line, columns)) {
      // A line that stops here leaves previousNumber_ and previousArtist_ as they were and is not
      // counted as a disc.
      add(number, *problem);
      return;
    }
    if (const std::optional<std::string_view> rest = beyondFourthColumn(line)) {
      add(number,
          text::formatText("more than four columns: carousix ignores what follows the fourth, "
                           "%s",
                           quoted(*rest).c_str()));
    }
    CdListEntry entry(line);
    // A line with its four columns always parses, silently.
    if (!entry.parse(previousNumber_, previousArtist_)) return;
    checkNumber(number, columns, entry.discNumber());
    if (entry.artist()) checkArtist(number, *entry.artist());
    previousNumber_ = entry.discNumber();
    previousArtist_ = entry.effectiveArtist();
    ++report_.discs;
  }

 private:
  // The spellings kept here and in spellings_ are views, so the text being checked must outlive
  // the checker.
  struct Seen {
    std::size_t line = 0;
    std::string_view spelling;
  };

  void add(std::size_t line, std::string text, std::size_t otherLine = 0,
           std::string textAfter = {}) {
    report_.findings.push_back(Finding{line, std::move(text), otherLine, std::move(textAfter)});
  }

  void checkNumber(std::size_t line, const CdListColumns& columns, std::int32_t disc) {
    if (columns.kind(0) == CdListColumn::kPresent) {
      checkNumberText(line, columns.texts[0], disc);
    } else if (disc < 1) {
      add(line, text::formatText("no disc number, so one more than the line before's: %d, below 1",
                                 disc));
    }
    // try_emplace leaves an earlier entry alone, so a third line with the same disc still names
    // the first. The number as read is compared, so two numbers beyond the limit repeat each other
    // as 2147483647.
    const auto [first, added] = lineOfDisc_.try_emplace(disc, line);
    if (!added) add(line, text::formatText("disc %d again, as on ", disc), first->second);
  }

  void checkNumberText(std::size_t line, std::string_view text, std::int32_t disc) {
    const std::optional<text::Decimal> read =
        text::readDecimal(text, text::DecimalSign::kAllowed, kMaxDisc);
    const std::string shown = quoted(text);
    // A number that is too large is caught first, as it reads as 2147483647 and would pass the
    // test for discs below 1. A negative one beyond the limit is left to that test.
    if (read && read->beyondLimit && !read->negative) {
      add(line, text::formatText("the disc number %s is beyond 2147483647, and read as 2147483647",
                                 shown.c_str()));
    } else if (disc < 1) {
      add(line, text::formatText("the disc number %s reads as %d, below 1", shown.c_str(), disc));
    } else if (!isWholeNumber(text)) {
      add(line, text::formatText("the disc number %s reads as %d", shown.c_str(), disc));
    }
  }

  static bool isWholeNumber(std::string_view text) {
    std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    while (i < text.size() && text::isAsciiDigit(static_cast<unsigned char>(text[i]))) ++i;
    // For "12a" the scan stops at 2 of 3, so the text is no whole number.
    return i == text.size();
  }

  // An artist is one to carousix whatever the case of A to Z; a space more or less makes two.
  void checkArtist(std::size_t line, std::string_view spelling) {
    // A spelling seen before has been compared already; most lines repeat one.
    if (!spellings_.insert(spelling).second) return;
    std::string folded = foldedName(spelling);
    const auto [same, added] = byFoldedName_.try_emplace(folded, Seen{line, spelling});
    if (!added) {
      add(line,
          text::formatText("the artist %s differs only in case from %s on ",
                           quoted(spelling).c_str(), quoted(same->second.spelling).c_str()),
          same->second.line,
          text::formatText(": one artist to carousix, named %s",
                           quoted(same->second.spelling).c_str()));
      // The first line with this folded name has been through the comparison without spaces
      // already, so this one need not.
      return;
    }
    // With only "Blue Sky" kept, "BlueSky" is found under "bluesky" and differs in spaces only;
    // "BLUESKY" would be found there too, and differs in case as well.
    const auto [near, first] =
        bySpacelessName_.try_emplace(withoutSpaces(folded), Seen{line, spelling});
    if (first) return;
    // The two share their letters; without spaces they differ only if the case differs too.
    const bool caseToo = withoutSpaces(near->second.spelling) != withoutSpaces(spelling);
    add(line,
        text::formatText("the artist %s differs only in spaces%s from %s on ",
                         quoted(spelling).c_str(), caseToo ? " and case" : "",
                         quoted(near->second.spelling).c_str()),
        near->second.line, ": two artists to carousix");
  }

  CheckReport& report_;
  std::int32_t previousNumber_ = 0;
  std::string_view previousArtist_ = kUnknownArtist;
  std::unordered_map<std::int32_t, std::size_t> lineOfDisc_;
  std::unordered_map<std::string, Seen> byFoldedName_;
  std::unordered_map<std::string, Seen> bySpacelessName_;
  std::unordered_set<std::string_view> spellings_;
};

}  // namespace

CheckReport checkDiscList(std::string_view text) {
  CheckReport report;
  // Without this a text of nothing but a byte order mark would count as one line.
  report.lines = countLines(text::withoutByteOrderMark(text));
  ListChecker checker(report);
  text::forEachNumberedSignificantLine(text, [&checker](std::size_t number, std::string_view line) {
    checker.checkLine(number, line);
  });
  if (report.discs == 0) {
    // This finding belongs to no line; findingText leaves out the place when the line is 0.
    Finding noDisc;
    noDisc.text = "no disc: carousix would make a CD List device without a disc button";
    report.findings.push_back(std::move(noDisc));
  }
  return report;
}

std::string lineName(std::size_t line) { return "line " + std::to_string(line); }

std::string findingText(const Finding& finding, std::string_view file, const PlaceName& place) {
  std::string text(file);
  text += ": ";
  if (finding.line != 0) text += place(finding.line) + ": ";
  text += finding.text;
  if (finding.otherLine != 0) text += place(finding.otherLine) + finding.textAfter;
  return text;
}

}  // namespace carousix::list
