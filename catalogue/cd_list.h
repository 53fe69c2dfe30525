// The CD list: one disc of the megachanger per line, four columns separated by "~":
//
//   <disc number> ~ <artist> ~ <short artist> ~ <title>
//
// Lines are trimmed; blank lines and lines beginning with "//" are skipped. White space around a
// column is dropped. An empty disc number is the previous line's plus 1 (1 on the first line), an
// empty artist the previous line's ("Unknown Artist" on the first), an empty short artist none.
// The title is required. Anything after the fourth column is ignored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "text/arena.h"

namespace carousix::catalogue {

class ArtistCatalogue;

inline constexpr std::string_view kUnknownArtist = "Unknown Artist";

// One disc line. Its texts are views into the text the list keeps for it.
class CdListEntry {
 public:
  // Requires: `line` stays valid as long as the entry (the list keeps it).
  explicit CdListEntry(std::string_view line) : line_(line) {}

  // Reads the four columns, taking the defaults from the line before. Prints the message for
  // a bad line and returns false.
  [[nodiscard]] bool parse(std::int32_t previousNumber, std::string_view previousArtist);

  // The line until it has been parsed.
  std::optional<std::string_view> line() const { return given(line_); }
  std::optional<std::string_view> artist() const { return given(artist_); }
  std::optional<std::string_view> shortArtist() const { return given(shortArtist_); }
  std::optional<std::string_view> title() const { return given(title_); }
  std::int32_t discNumber() const { return discNumber_; }
  // The artist in force: this line's own, or the one carried from the lines before. Valid while
  // the list that holds the entry lives.
  std::string_view effectiveArtist() const { return effectiveArtist_; }
  std::string_view effectiveTitle() const { return title_; }

 private:
  // A line, and a column that is there, are never empty: an empty view stands for none.
  static std::optional<std::string_view> given(std::string_view text) {
    return text.empty() ? std::nullopt : std::optional<std::string_view>(text);
  }

  std::string_view line_;
  std::string_view artist_;
  std::string_view shortArtist_;
  std::string_view title_;
  std::int32_t discNumber_ = 0;
  std::string_view effectiveArtist_;
};

class CdList {
 public:
  CdList() = default;
  CdList(const CdList&) = delete;
  CdList& operator=(const CdList&) = delete;

  // Appends an unparsed entry for each disc line. Prints "ERROR: Cannot read input file" and
  // returns false on a read error.
  [[nodiscard]] bool read(std::FILE* stream);
  // The same for a CD list held in memory.
  void addText(std::string_view text);
  // Parses every entry in order; stops at the first bad line, which has printed its message.
  [[nodiscard]] bool parseAll();
  // Adds every parsed entry to `catalogue` and sorts it. Always true.
  [[nodiscard]] bool groupInto(ArtistCatalogue& catalogue) const;

  const std::vector<CdListEntry>& entries() const { return entries_; }

 private:
  // Requires: `line` lies in a text that `lines_` keeps.
  void addLine(std::string_view line) { entries_.emplace_back(line); }
  // Room for an entry per line of `text`, so that the list does not grow by copies.
  void makeRoomFor(std::string_view text);

  // The texts read, whose lines the entries and their columns view where they lie.
  text::Arena lines_;
  std::vector<CdListEntry> entries_;
};

// Reads the CD list from `stream` and adds its discs to `catalogue`, which it then sorts: what
// read, parseAll and groupInto do, in one pass over the lines and without an entry kept for
// each. Prints "ERROR: Cannot read input file" on a read error, or the message of the first bad
// line, and returns false.
[[nodiscard]] bool loadCdList(std::FILE* stream, ArtistCatalogue& catalogue);

// The first four columns of a disc line, each the text up to the next "~" or the end without the
// white space at either end. A column is missing when nothing but white space is left before
// it; whatever follows the fourth is ignored.
enum class CdListColumn { kMissing, kEmpty, kPresent };

struct CdListColumns {
  static constexpr std::size_t kCount = 4;
  std::array<std::string_view, kCount> texts;
  std::size_t found = 0;

  CdListColumn kind(std::size_t i) const {
    if (i >= found) return CdListColumn::kMissing;
    return texts[i].empty() ? CdListColumn::kEmpty : CdListColumn::kPresent;
  }
};

// Splits a trimmed disc line into its columns, as CdListEntry::parse reads them.
CdListColumns splitCdListColumns(std::string_view line);

// Reads a disc number as atoi does (white space, sign, digits up to the first other byte;
// none gives 0), saturating at the limits of a signed 32-bit number.
std::int32_t readDiscNumber(std::string_view column);

}  // namespace carousix::catalogue
