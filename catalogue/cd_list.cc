#include "catalogue/cd_list.h"

#include <limits>
#include <string>

#include "catalogue/artist_catalogue.h"
#include "text/ascii.h"
#include "text/byte_text.h"
#include "text/console.h"
#include "text/line_reader.h"

namespace carousix {
namespace {

constexpr std::int32_t kMaxDisc = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMinDisc = std::numeric_limits<std::int32_t>::min();

enum class Column { Missing, Empty, Present };

Column takeColumn(std::string_view& cursor, std::string_view& value) {
  value = {};
  if (!nextFieldView(cursor, "~", &value)) return Column::Missing;
  return value.empty() ? Column::Empty : Column::Present;
}

}  // namespace

std::int32_t readDiscNumber(std::string_view column) {
  std::size_t i = 0;
  while (i < column.size() && isCSpace(static_cast<unsigned char>(column[i]))) ++i;
  bool negative = false;
  if (i < column.size() && (column[i] == '+' || column[i] == '-')) negative = column[i++] == '-';
  std::int64_t magnitude = 0;
  for (; i < column.size() && isAsciiDigit(static_cast<unsigned char>(column[i])); ++i) {
    if (magnitude <= kMaxDisc) magnitude = magnitude * 10 + (column[i] - '0');
  }
  if (negative) return static_cast<std::int32_t>(-magnitude < kMinDisc ? kMinDisc : -magnitude);
  return static_cast<std::int32_t>(magnitude > kMaxDisc ? kMaxDisc : magnitude);
}

bool CdListEntry::parse(std::int32_t previousNumber, std::string_view previousArtist) {
  const std::string_view line = *line_;
  std::string_view cursor = line;
  std::string_view value;

  const Column number = takeColumn(cursor, value);
  if (number == Column::Missing) {
    consolePrint("ERROR: Invalid line in input file (no disc number column):\n%s\n",
                 std::string(line).c_str());
    return false;
  }
  discNumber_ = number == Column::Empty
                    ? (previousNumber == kMaxDisc ? kMaxDisc : previousNumber + 1)
                    : readDiscNumber(value);

  const Column artist = takeColumn(cursor, value);
  if (artist == Column::Missing) {
    consolePrint("ERROR: Invalid line in input file (no artist column):\n%s\n",
                 std::string(line).c_str());
    return false;
  }
  if (artist == Column::Present) {
    artist_ = value;
    effectiveArtist_ = value;
  } else {
    effectiveArtist_ = previousArtist;
  }

  const Column shortArtist = takeColumn(cursor, value);
  if (shortArtist == Column::Missing) {
    consolePrint("ERROR: invalid line in input file (no short artist column):\n%s\n",
                 std::string(line).c_str());
    return false;
  }
  if (shortArtist == Column::Present) shortArtist_ = value;

  const Column title = takeColumn(cursor, value);
  if (title != Column::Present) {
    consolePrint(title == Column::Missing
                     ? "ERROR: Invalid line in input file (no title column):\n%s\n"
                     : "ERROR: Invalid line in input file (empty title column):\n%s\n",
                 std::string(line).c_str());
    return false;
  }
  title_ = value;
  line_.reset();
  return true;
}

bool CdList::read(std::FILE* stream) {
  return readSignificantLines(stream, [this](std::string_view line) { addLine(line); });
}

void CdList::addText(std::string_view text) {
  forEachSignificantLine(text, [this](std::string_view line) { addLine(line); });
}

bool CdList::parseAll() {
  std::int32_t previousNumber = 0;
  std::string_view previousArtist = kUnknownArtist;
  for (CdListEntry& entry : entries_) {
    if (!entry.parse(previousNumber, previousArtist)) return false;
    previousNumber = entry.discNumber();
    previousArtist = entry.effectiveArtist();
  }
  return true;
}

bool CdList::groupInto(ArtistCatalogue& catalogue) const {
  Artist* artist = nullptr;
  std::string_view artistName;
  for (const CdListEntry& entry : entries_) {
    // Runs of lines by one artist, most of them carrying the artist of the line before, need
    // no lookup.
    if (artist == nullptr || entry.effectiveArtist() != artistName) {
      artistName = entry.effectiveArtist();
      artist = &catalogue.findOrAdd(artistName);
    }
    if (entry.shortArtist()) artist->setShortName(*entry.shortArtist());
    catalogue.addDisc(*artist, entry.discNumber(), entry.effectiveTitle());
  }
  catalogue.sortByName();
  return true;
}

}  // namespace carousix
