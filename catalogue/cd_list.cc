#include "catalogue/cd_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "catalogue/artist_catalogue.h"
#include "text/ascii.h"
#include "text/decimal.h"
#include "text/line_reader.h"
#include "text/report.h"
#include "text/stream_text.h"

namespace carousix::catalogue {
namespace {

constexpr std::int32_t kMaxDisc = std::numeric_limits<std::int32_t>::max();

bool isSpace(char c) { return text::isCSpace(static_cast<unsigned char>(c)); }

// What an entry takes from the line before it: the disc number it follows and the artist in
// force.
class LineDefaults {
 public:
  [[nodiscard]] bool parse(CdListEntry& entry) {
    if (!entry.parse(previousNumber_, previousArtist_)) return false;
    previousNumber_ = entry.discNumber();
    previousArtist_ = entry.effectiveArtist();
    return true;
  }

 private:
  std::int32_t previousNumber_ = 0;
  std::string_view previousArtist_ = kUnknownArtist;
};

bool sameView(std::string_view a, std::string_view b) {
  // A carried artist is the very view of the line before: no bytes to compare.
  return (a.data() == b.data() && a.size() == b.size()) || a == b;
}

// Files parsed entries under their artists, in CD-list order, each some lines after it is
// given. The artists of a large list lie all over memory, and looking one up is mostly waiting
// for it; so as an entry comes in, the processor is asked for the slot of the artists' index
// where its lookup begins, and half way through the wait, with that slot at hand, for the
// artist and the name the slot holds. When the entry is filed they are there.
class DiscGrouper {
 public:
  // `texts` says whether the entries' texts lie in the catalogue's arena already.
  explicit DiscGrouper(ArtistCatalogue& catalogue, CatalogueText texts = CatalogueText::kCopy)
      : catalogue_(catalogue), texts_(texts) {}

  void add(const CdListEntry& entry) {
    if (given_ >= kWaiting) file(waiting_[given_ % kWaiting]);
    Waiting& waiting = waiting_[given_ % kWaiting];
    waiting.entry = entry;
    // Runs of lines by one artist, most of them carrying the artist of the line before, need
    // no lookup.
    waiting.lookup = given_ == 0 || !sameView(entry.effectiveArtist(), lastArtist_);
    lastArtist_ = entry.effectiveArtist();
    if (waiting.lookup) {
      waiting.hash = foldedNameHash(lastArtist_);
      __builtin_prefetch(catalogue_.lookupSlot(waiting.hash));
    }
    if (given_ >= kWaiting / 2) {
      const Waiting& halfWay = waiting_[(given_ - kWaiting / 2) % kWaiting];
      if (halfWay.lookup) {
        const auto [name, artist] = catalogue_.lookupArtist(halfWay.hash);
        __builtin_prefetch(name.data());
        __builtin_prefetch(artist);
      }
    }
    ++given_;
  }

  // Files the entries still waiting.
  void finish() {
    for (std::size_t i = given_ > kWaiting ? given_ - kWaiting : 0; i < given_; ++i) {
      file(waiting_[i % kWaiting]);
    }
    given_ = 0;
  }

 private:
  // Entries given and not yet filed, at most: enough for the memory to answer twice.
  static constexpr std::size_t kWaiting = 16;

  struct Waiting {
    CdListEntry entry{std::string_view()};
    bool lookup = false;
    std::uint64_t hash = 0;
  };

  void file(const Waiting& waiting) {
    const CdListEntry& entry = waiting.entry;
    if (waiting.lookup) {
      artist_ = &catalogue_.findOrAdd(entry.effectiveArtist(), waiting.hash, texts_);
    }
    if (entry.shortArtist()) catalogue_.setShortName(*artist_, *entry.shortArtist(), texts_);
    catalogue_.addDisc(*artist_, entry.discNumber(), entry.effectiveTitle(), texts_);
  }

  ArtistCatalogue& catalogue_;
  CatalogueText texts_;
  std::array<Waiting, kWaiting> waiting_;
  std::size_t given_ = 0;
  std::string_view lastArtist_;
  Artist* artist_ = nullptr;
};

}  // namespace

// One pass over the line, each column's end found with one search.
CdListColumns splitCdListColumns(std::string_view cursor) {
  CdListColumns columns;
  while (columns.found < CdListColumns::kCount) {
    std::size_t begin = 0;
    while (begin < cursor.size() && isSpace(cursor[begin])) ++begin;
    cursor.remove_prefix(begin);
    if (cursor.empty()) break;
    std::string_view& text = columns.texts[columns.found++];
    if (cursor.front() == '~') {  // most columns are empty: this one needs no search
      cursor.remove_prefix(1);
      continue;
    }
    const void* tilde = std::memchr(cursor.data(), '~', cursor.size());
    const std::size_t length =
        tilde == nullptr
            ? cursor.size()
            : static_cast<std::size_t>(static_cast<const char*>(tilde) - cursor.data());
    std::size_t end = length;
    while (end > 0 && isSpace(cursor[end - 1])) --end;
    text = cursor.substr(0, end);
    cursor.remove_prefix(tilde == nullptr ? length : length + 1);
  }
  return columns;
}

std::int32_t readDiscNumber(std::string_view column) {
  // A magnitude beyond 2^31 reads as 2^31, which either sign then holds in range.
  const std::optional<text::Decimal> number =
      text::readDecimal(column, text::DecimalSign::kAllowed, std::uint64_t{kMaxDisc} + 1);
  if (!number) return 0;
  if (number->negative)
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(number->magnitude));
  return static_cast<std::int32_t>(std::min<std::uint64_t>(number->magnitude, kMaxDisc));
}

bool CdListEntry::parse(std::int32_t previousNumber, std::string_view previousArtist) {
  const std::string_view line = line_;
  const CdListColumns columns = splitCdListColumns(line);

  const CdListColumn number = columns.kind(0);
  if (number == CdListColumn::kMissing) {
    text::reportError("Invalid line in input file (no disc number column):\n%s",
                      std::string(line).c_str());
    return false;
  }
  discNumber_ = number == CdListColumn::kEmpty
                    ? (previousNumber == kMaxDisc ? kMaxDisc : previousNumber + 1)
                    : readDiscNumber(columns.texts[0]);

  const CdListColumn artist = columns.kind(1);
  if (artist == CdListColumn::kMissing) {
    text::reportError("Invalid line in input file (no artist column):\n%s",
                      std::string(line).c_str());
    return false;
  }
  if (artist == CdListColumn::kPresent) {
    artist_ = columns.texts[1];
    effectiveArtist_ = columns.texts[1];
  } else {
    effectiveArtist_ = previousArtist;
  }

  const CdListColumn shortArtist = columns.kind(2);
  if (shortArtist == CdListColumn::kMissing) {
    text::reportError("invalid line in input file (no short artist column):\n%s",
                      std::string(line).c_str());
    return false;
  }
  if (shortArtist == CdListColumn::kPresent) shortArtist_ = columns.texts[2];

  const CdListColumn title = columns.kind(3);
  if (title != CdListColumn::kPresent) {
    text::reportError(title == CdListColumn::kMissing
                          ? "Invalid line in input file (no title column):\n%s"
                          : "Invalid line in input file (empty title column):\n%s",
                      std::string(line).c_str());
    return false;
  }
  title_ = columns.texts[3];
  line_ = {};
  return true;
}

bool CdList::read(std::FILE* stream) {
  return text::readSignificantLines(
      stream, lines_, [this](std::string_view text) { makeRoomFor(text); },
      [this](std::string_view line) { addLine(line); });
}

void CdList::addText(std::string_view text) {
  const std::string_view kept = lines_.store(text);
  makeRoomFor(kept);
  text::forEachSignificantLine(kept, [this](std::string_view line) { addLine(line); });
}

void CdList::makeRoomFor(std::string_view text) {
  entries_.reserve(entries_.size() + text::lineCountBound(text));
}

bool CdList::parseAll() {
  LineDefaults defaults;
  for (CdListEntry& entry : entries_) {
    if (!defaults.parse(entry)) return false;
  }
  return true;
}

bool CdList::groupInto(ArtistCatalogue& catalogue) const {
  DiscGrouper grouper(catalogue);
  for (const CdListEntry& entry : entries_) grouper.add(entry);
  grouper.finish();
  catalogue.sortByName();
  return true;
}

bool loadCdList(std::FILE* stream, ArtistCatalogue& catalogue) {
  // The list is read into the catalogue's own arena, which then keeps its names and titles as
  // they lie in it.
  std::string_view text;
  if (!text::readWholeStream(stream, catalogue.texts(), text)) {
    text::reportError("Cannot read input file");
    return false;
  }
  LineDefaults defaults;
  DiscGrouper grouper(catalogue, CatalogueText::kKept);
  bool good = true;
  text::forEachSignificantLine(text, [&](std::string_view line) {
    if (!good) return;
    CdListEntry entry(line);
    good = defaults.parse(entry);
    if (good) grouper.add(entry);
  });
  if (!good) return false;
  grouper.finish();
  catalogue.sortByName();
  return true;
}

}  // namespace carousix::catalogue
