// Fuzz target: a CD list read, parsed and grouped into the artist catalogue.
//
// Properties: reading the list from a stream and from memory gives the same disc lines; a list
// that does not parse reports its first bad line, whole, in one ERROR message, a list that does
// prints nothing; the catalogue holds each artist once (letter case ignored), sorted by name,
// every disc exactly once under its artist in CD-list order, each artist named as its first
// line wrote it and with the short name of its last line that had one; loading the list in one
// pass gives that catalogue, or that message, too.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/artist_catalogue.h"
#include "catalogue/cd_list.h"
#include "fuzz/fuzz_support.h"
#include "text/ascii.h"
#include "text/console.h"

namespace carousix {
namespace {

// Has to run before the list is parsed, because parsing an entry releases its line and there would
// be nothing left to compare.
void checkStreamReading(std::string_view text, const catalogue::CdList& fromMemory) {
  const MemoryStream stream(text);
  catalogue::CdList fromStream;
  fuzzCheck(fromStream.read(stream.get()), "a CD list stream reads");
  const auto& expected = fromMemory.entries();
  const auto& actual = fromStream.entries();
  // Giving both ends of both ranges makes a difference in length fail too.
  fuzzCheck(std::equal(expected.begin(), expected.end(), actual.begin(), actual.end(),
                       [](const catalogue::CdListEntry& a, const catalogue::CdListEntry& b) {
                         return a.line() == b.line();
                       }),
            "a stream and a text give the same disc lines");
}

// The emptiness test comes first because front() and back() need a character. The set is given
// with its length of 3, since a plain literal would end at the NUL and leave it out of the search.
bool isCleanColumn(std::string_view column) {
  return !column.empty() && column.find_first_of(std::string_view("~\n\0", 3)) == column.npos &&
         !text::isCSpace(static_cast<unsigned char>(column.front())) &&
         !text::isCSpace(static_cast<unsigned char>(column.back()));
}

// The title is required, while artist and short artist may be absent. The artist in force has to
// be clean even then, as it is the name checkCatalogue looks up.
void checkEntry(const catalogue::CdListEntry& entry) {
  fuzzCheck(!entry.line(), "a parsed entry releases its line");
  fuzzCheck(entry.title() && isCleanColumn(*entry.title()), "a title is a clean column");
  fuzzCheck(!entry.artist() || isCleanColumn(*entry.artist()), "an artist is a clean column");
  fuzzCheck(!entry.shortArtist() || isCleanColumn(*entry.shortArtist()),
            "a short artist is a clean column");
  fuzzCheck(isCleanColumn(entry.effectiveArtist()), "the artist in force is a clean column");
}

// Parsing stops at the first bad line, which is the only one reported, whole.
void checkBadLineReport(const catalogue::CdList& list, std::string_view console) {
  const auto& entries = list.entries();
  // An entry that still holds its line was not parsed, so the first such entry is where parsing
  // stopped.
  const auto bad =
      std::find_if(entries.begin(), entries.end(),
                   [](const catalogue::CdListEntry& entry) { return entry.line().has_value(); });
  fuzzCheck(bad != entries.end(), "a failed parse keeps its bad line");
  fuzzCheck(std::all_of(bad, entries.end(),
                        [](const catalogue::CdListEntry& e) { return e.line().has_value(); }),
            "no line after the bad one is parsed");
  // The message is one heading that ends in a colon, then the disc line by itself.
  const std::string tail = ":\n" + std::string(*bad->line()) + "\n";
  // The first line break has to be the one inside the tail, so nothing else was printed before it.
  // For "ERROR: x:\nab\n", 13 characters with a tail of 5, that is position 9.
  fuzzCheck(console.starts_with("ERROR: ") && console.ends_with(tail) &&
                console.find('\n') == console.size() - tail.size() + 1,
            "a bad disc line is reported once, whole");
}

// A binary search, valid only on artists sorted by the same folded comparison; checkCatalogue
// proves that order before it calls this. The pointer returned leads into the catalogue's own
// storage.
const catalogue::Artist* findArtist(const catalogue::ArtistCatalogue& catalogue,
                                    std::string_view name) {
  const auto& artists = catalogue.artists();
  const auto found = std::lower_bound(artists.begin(), artists.end(), name,
                                      [](const auto& artist, std::string_view key) {
                                        return text::compareNamesFolded(artist.name(), key) < 0;
                                      });
  // lower_bound gives the first name that is not smaller, which may be a different artist, so the
  // name is compared again.
  if (found == artists.end() || !text::equalsFolded(found->name(), name)) return nullptr;
  return &*found;
}

// What the disc lines read so far imply for one artist. The count of discs is also the position of
// the disc expected next.
struct ArtistSeen {
  std::size_t discs = 0;
  std::optional<std::string> lastShortName;
};

void checkCatalogue(const catalogue::CdList& list, const catalogue::ArtistCatalogue& catalogue) {
  const auto& artists = catalogue.artists();
  for (std::size_t i = 1; i < artists.size(); ++i) {
    // A strict comparison of neighbours catches a wrong order and a duplicate alike: "Abba" beside
    // "ABBA" compares as 0 and fails.
    fuzzCheck(text::compareNamesFolded(artists[i - 1].name(), artists[i].name()) < 0,
              "artists are unique ignoring case and sorted by name");
  }
  // Keyed by address, which works because the catalogue does not change during the check.
  std::map<const catalogue::Artist*, ArtistSeen> seen;
  for (const catalogue::CdListEntry& entry : list.entries()) {
    const catalogue::Artist* artist = findArtist(catalogue, entry.effectiveArtist());
    fuzzCheck(artist != nullptr, "every disc line's artist is in the catalogue");
    ArtistSeen& state = seen[artist];
    if (state.discs == 0) {
      // Compared exactly, not folded: after the lines "Abba" and "ABBA" the artist has to be
      // called "Abba".
      fuzzCheck(artist->name() == entry.effectiveArtist(), "an artist is named by its first line");
    }
    // Guards the index on the next line: an artist with two discs fails here on its third line
    // instead of being read past its end.
    fuzzCheck(state.discs < artist->discs().size(), "an artist holds every disc of its lines");
    const catalogue::ArtistDisc& disc = artist->discs()[state.discs++];
    fuzzCheck(disc.discNumber() == entry.discNumber() && disc.title() == entry.effectiveTitle(),
              "an artist's discs stand in CD-list order");
    // A line without a short name leaves the earlier one standing.
    if (entry.shortArtist()) state.lastShortName = *entry.shortArtist();
  }
  // The loop above goes from lines to artists; this one goes back, to find artists without a line
  // and discs beyond those the lines account for.
  std::size_t discCount = 0;
  for (const catalogue::Artist& artist : artists) {
    const auto found = seen.find(&artist);
    fuzzCheck(found != seen.end(), "every artist comes from a disc line");
    fuzzCheck(found->second.discs == artist.discs().size(), "an artist holds only its discs");
    fuzzCheck(artist.shortName() == found->second.lastShortName,
              "the short name is that of the artist's last line with one");
    discCount += artist.discs().size();
  }
  fuzzCheck(discCount == list.entries().size(), "the disc count equals the parsed entries");
}

// Spelling counts here, unlike in the lookup, since both ways of loading have to keep the same
// line's name.
bool sameArtist(const catalogue::Artist& a, const catalogue::Artist& b) {
  return a.name() == b.name() && a.shortName() == b.shortName() &&
         std::equal(a.discs().begin(), a.discs().end(), b.discs().begin(), b.discs().end(),
                    [](const catalogue::ArtistDisc& x, const catalogue::ArtistDisc& y) {
                      return x.discNumber() == y.discNumber() && x.title() == y.title();
                    });
}

bool sameCatalogue(const catalogue::ArtistCatalogue& a, const catalogue::ArtistCatalogue& b) {
  return std::equal(a.artists().begin(), a.artists().end(), b.artists().begin(), b.artists().end(),
                    sameArtist);
}

// Keeps a copy of the console text, because the capture ends when loadFromStream returns.
struct Loaded {
  bool good = false;
  std::string console;
};

// The list loaded from a stream in one pass, as a run loads it.
Loaded loadFromStream(std::string_view text, catalogue::ArtistCatalogue& catalogue) {
  const text::ConsoleCapture console;
  const MemoryStream stream(text);
  Loaded loaded;
  loaded.good = catalogue::loadCdList(stream.get(), catalogue);
  loaded.console = console.text();
  return loaded;
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  catalogue::ArtistCatalogue loadedCatalogue;
  // Runs before the capture below is opened, so each way of loading has its messages to itself and
  // the two texts can be compared.
  const Loaded loaded = loadFromStream(text, loadedCatalogue);
  text::ConsoleCapture console;
  catalogue::CdList list;
  list.addText(text);
  checkStreamReading(text, list);
  if (!list.parseAll()) {
    checkBadLineReport(list, console.text());
    // The two messages have to agree byte for byte.
    fuzzCheck(!loaded.good && loaded.console == console.text(),
              "loading a list reports its bad line as parsing it does");
    return 0;
  }
  fuzzCheck(console.text().empty(), "a good CD list prints nothing");
  for (const catalogue::CdListEntry& entry : list.entries()) checkEntry(entry);
  catalogue::ArtistCatalogue catalogue;
  fuzzCheck(list.groupInto(catalogue), "grouping succeeds");
  // The grouped catalogue is proved against the lines first, so comparing the loaded one with it
  // afterwards proves that one too.
  checkCatalogue(list, catalogue);
  fuzzCheck(loaded.good && loaded.console.empty() && sameCatalogue(loadedCatalogue, catalogue),
            "loading a list gives the catalogue that reading, parsing and grouping it gives");
  return 0;
}

}  // namespace carousix
