#include "catalogue/cd_list.h"

#include <algorithm>
#include <limits>
#include <string>

#include "catalogue/artist_catalogue.h"
#include "text/byte_text.h"
#include "text/console.h"
#include "text/decimal.h"
#include "text/line_reader.h"

namespace carousix {
namespace {

constexpr std::int32_t kMaxDisc = std::numeric_limits<std::int32_t>::max();

enum class Column { Missing, Empty, Present };

Column takeColumn(std::string_view& cursor, std::string_view& value) {
  value = {};
  if (!nextFieldView(cursor, "~", &value)) return Column::Missing;
  return value.empty() ? Column::Empty : Column::Present;
}

}  // namespace

std::int32_t readDiscNumber(std::string_view column) {
  // A magnitude beyond 2^31 reads as 2^31, which either sign then holds in range.
  const std::optional<Decimal> number =
      readDecimal(column, DecimalSign::Allowed, std::uint64_t{kMaxDisc} + 1);
  if (!number) return 0;
  if (number->negative)
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(number->magnitude));
  return static_cast<std::int32_t>(std::min<std::uint64_t>(number->magnitude, kMaxDisc));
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
  return readSignificantLines(stream, lines_, [this](std::string_view line) { addLine(line); });
}

void CdList::addText(std::string_view text) {
  forEachSignificantLine(lines_.store(text), [this](std::string_view line) { addLine(line); });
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
