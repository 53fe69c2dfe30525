/*
 * Makes pseudo-random but repeatable input: a CD list and a base configuration, each grown in one
 * string. One Random is passed by reference through the helpers, so adding, dropping or reordering
 * a draw changes the output that follows. For the list, generateArtists() settles names and disc
 * counts, shuffledRuns() the order, and CdListWriter the lines. For the configuration, the write
 * functions nest device, panel and button blocks through CsfText, which keeps the indentation and
 * the button numbers.
 */
#include "tools/perf/input_generator.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "csf/gray_names.h"
#include "text/ascii.h"

namespace carousix {
namespace {

// splitmix64: small, fast and the same on every platform and library, unlike the distributions
// of <random>.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    // Stepping by an odd constant modulo 2^64 passes through every state before one repeats. The
    // shifts and multiplications scramble a copy, so state_ itself stays a plain counter.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. n must not be 0, as the remainder would be undefined.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // Both ends can come up: between(2, 4) is 2 + below(3), so 2, 3 or 4. Needs low <= high, or the
  // unsigned difference wraps.
  std::size_t between(std::size_t low, std::size_t high) { return low + below(high - low + 1); }
  // percent(3) holds for the draws 0, 1 and 2 out of 0 to 99.
  bool percent(std::size_t chance) { return below(100) < chance; }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // N is taken from the table, so adding a word to a table also changes which words the same draws
  // pick from it.
  template <std::size_t N>
  std::string_view pick(const std::string_view (&words)[N]) {
    return words[below(N)];
  }
  template <std::size_t N>
  std::string_view pick(const std::array<std::string_view, N>& words) {
    return words[below(N)];
  }

 private:
  std::uint64_t state_;
};

void appendNumber(std::string& out, std::uint64_t value) {
  // The largest 64-bit value, 18446744073709551615, has exactly 20 digits. to_chars writes no
  // terminator, so the end pointer marks the length.
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Bytes above 127 are Latin-1, the remote editor's own encoding.
constexpr std::string_view kFirstNames[] = {
    "Ada",      "Bram",         "Cleo",      "Dario", "Edda", "Finn",  "Greta", "Hugo",  "Ines",
    "Jasper",   "Kira",         "Lev",       "Mara",  "Nico", "Odile", "Pavel", "Quinn", "Rosa",
    "Soren",    "Tilda",        "Ugo",       "Vera",  "Wim",  "Xenia", "Yusuf", "Zora",  "Jos\xe9",
    "Bj\xf6rn", "Ang\xe9lique", "J\xfcrgen", "Mo",    "Al",   "Ed",    "Bo",    "Lou",   "Dee"};
// A \x escape takes in every hex digit after it. The names here go on with other letters; one that
// continues with a digit or a to f needs its literal split after the escape.
constexpr std::string_view kSurnames[] = {
    "Abbot",     "Brandt",      "Castell",      "Dunmore",    "Eriksen",   "Falk",
    "Garrow",    "Holm",        "Ivers",        "Jansen",     "Kowal",     "Lindqvist",
    "Moreau",    "Navarro",     "O'Hara",       "Petrov",     "Quayle",    "Rask",
    "Sandoval",  "Thorne",      "Ulman",        "Vidal",      "Whitlock",  "Yates",
    "Zell",      "MacAllister", "van der Berg", "de la Cruz", "M\xfcller", "Ch\xe2telet",
    "St. James", "Smith-Jones"};
constexpr std::string_view kAdjectives[] = {
    "Blue",  "Grey",   "Silent",  "Electric", "Velvet", "Broken", "Golden",   "Paper",
    "Iron",  "Hollow", "Crimson", "Northern", "Lazy",   "Wild",   "Midnight", "Copper",
    "Quiet", "Neon",   "Rusty",   "Frozen",   "Little", "Big",    "Lost",     "Sunday"};
constexpr std::string_view kNouns[] = {
    "Harbour", "Owl",    "Lantern", "Pine", "River",  "Engine", "Comet",  "Orchard",
    "Tide",    "Falcon", "Mirror",  "Lane", "Ghost",  "Signal", "Garden", "Parade",
    "Circus",  "Radio",  "Anchor",  "Tram", "Meadow", "Cactus", "Violin", "Rocket"};
constexpr std::string_view kArticles[] = {"The", "A",   "An", "Los", "Las", "Les",
                                          "Die", "Das", "El", "La",  "Il"};
// Each starts with its own space, since appendArtistName() joins it directly to a surname.
constexpr std::string_view kEnsembles[] = {" Quartet", " Trio",  " Ensemble", " Orchestra",
                                           " Band",    " Choir", " Sextet",   " Big Band"};
// These hold no letter or digit, so shortNameFor() finds no initials in them and cuts the name
// itself.
constexpr std::string_view kSymbolNames[] = {"!!!", "***", "+/-", "?!", "...", "#&%", "(  )"};
constexpr std::string_view kPlaces[] = {"Dawn",      "the Roundhouse",  "Budokan Hall",
                                        "Red Rocks", "the Pier",        "St. Ann's",
                                        "Montreux",  "the Caf\xe9 Noir"};

// The elements of a braced list are evaluated from left to right, so several picks in one call are
// drawn in the same order with every compiler. As separate function arguments they would have no
// fixed order.
void appendWords(std::string& out, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) out.append(word);
}

void appendInitials(Random& random, std::string& out) {
  const std::size_t letters = random.between(2, 4);
  for (std::size_t i = 0; i < letters; ++i) {
    out += static_cast<char>('A' + random.below(26));
    out += '.';
  }
}

void appendLowerCase(std::string& out, std::string_view text) {
  for (const char c : text)
    out += static_cast<char>(text::asciiLower(static_cast<unsigned char>(c)));
}

void appendUpperCase(std::string& out, std::string_view text) {
  for (const char c : text)
    out += static_cast<char>(text::asciiUpper(static_cast<unsigned char>(c)));
}

// Yields forms such as "42,000 Owls", "'77 Comets", "5Rivers" and "451 Engines". The third has no
// space on purpose of form: digit and word make up a single word there.
void appendNumberedName(Random& random, std::string& out) {
  switch (random.below(4)) {
    case 0:
      appendNumber(out, random.between(1, 99));
      out.append(",000 ");
      break;
    case 1:
      out += '\'';
      appendNumber(out, random.between(50, 99));
      out += ' ';
      break;
    case 2:
      appendNumber(out, random.between(2, 9));
      break;
    default:
      appendNumber(out, random.between(100, 999));
      out += ' ';
  }
  appendWords(out, {random.pick(kNouns), "s"});
}

// Leading punctuation, quotes and stylised lower case: names the index letter has to look past.
void appendStylisedName(Random& random, std::string& out) {
  switch (random.below(5)) {
    case 0:
      appendWords(out, {"(The) ", random.pick(kAdjectives), " ", random.pick(kNouns), "s"});
      break;
    case 1:
      appendWords(out, {"...And the ", random.pick(kNouns), "s of ", random.pick(kPlaces)});
      break;
    case 2:
      appendWords(out, {"\"", random.pick(kAdjectives), "\" ", random.pick(kFirstNames), " ",
                        random.pick(kSurnames)});
      break;
    case 3:
      out.append("the ");
      appendLowerCase(out, random.pick(kAdjectives));
      out += ' ';
      appendLowerCase(out, random.pick(kNouns));
      break;
    default:
      appendWords(out, {"\xc9", "toile ", random.pick(kNouns)});
  }
}

// Appends one name and does not check whether it was used before; uniqueArtistName() does that.
// Cases 0 and 1 share a body, so plain first name and surname comes up in 2 of 14 draws, twice as
// often as any other form.
void appendArtistName(Random& random, std::string& out) {
  switch (random.below(14)) {
    case 0:
    case 1:
      appendWords(out, {random.pick(kFirstNames), " ", random.pick(kSurnames)});
      return;
    case 2:
      appendWords(out, {random.pick(kArticles), " ", random.pick(kAdjectives), " ",
                        random.pick(kNouns), "s"});
      return;
    case 3:
      appendWords(out, {random.pick(kAdjectives), " ", random.pick(kNouns)});
      return;
    case 4:
      appendWords(out, {random.pick(kSurnames), ", ", random.pick(kSurnames), " & ",
                        random.pick(kSurnames)});
      return;
    case 5:
      appendWords(out, {random.pick(kFirstNames), " ", random.pick(kSurnames), " & the ",
                        random.pick(kNouns), "s"});
      return;
    case 6:
      appendInitials(random, out);
      return;
    case 7:
      appendUpperCase(out, random.pick(kNouns));
      out += '/';
      appendUpperCase(out, random.pick(kNouns));
      return;
    case 8:
      appendNumberedName(random, out);
      return;
    case 9:
      appendWords(out, {random.below(2) == 0 ? "DJ " : "MC ", random.pick(kNouns)});
      return;
    case 10:
      appendStylisedName(random, out);
      return;
    case 11:
      appendWords(out, {random.pick(kSurnames), random.pick(kEnsembles)});
      return;
    case 12:
      appendWords(out, {random.pick(kFirstNames), " ", random.pick(kSurnames), " feat. ",
                        random.pick(kFirstNames), " ", random.pick(kSurnames)});
      return;
    default:
      // Short names: two or three letters.
      out += static_cast<char>('A' + random.below(26));
      out += static_cast<char>('a' + random.below(26));
      if (random.below(2) == 0) out += static_cast<char>('a' + random.below(26));
  }
}

// The form in which names are compared. Only the key is folded; the artist keeps the spelling that
// was drawn.
std::string foldedKey(std::string_view name) {
  std::string key;
  appendLowerCase(key, name);
  return key;
}

// A name no earlier artist has, ignoring the case of A to Z.
std::string uniqueArtistName(Random& random, std::unordered_set<std::string>& taken) {
  std::string name;
  // The name is cleared on each try because the append helpers only add to it. insert() both tests
  // and records the key, so a name is returned only when its key was new.
  for (int attempt = 0; attempt < 8; ++attempt) {
    name.clear();
    if (random.below(5000) == 0) {
      name = random.pick(kSymbolNames);
    } else {
      appendArtistName(random, name);
    }
    if (taken.insert(foldedKey(name)).second) return name;
  }
  // After eight clashes the last candidate gets a number, starting at 2: "Blue Owl" becomes "Blue
  // Owl (2)", then "Blue Owl (3)". The set is finite, so a free number is always reached, however
  // many artists are asked for.
  const std::string base = name;
  for (std::uint64_t n = 2;; ++n) {
    name = base;
    name.append(" (");
    appendNumber(name, n);
    name += ')';
    if (taken.insert(foldedKey(name)).second) return name;
  }
}

// Initials of the words, or the first letters of a one-word name.
std::string shortNameFor(std::string_view name) {
  std::string initials;
  // Only the character right after a space, or the very first, can give an initial. "The Blue
  // Owls" gives "TBO", but "(The) Blue Owls" gives "BO", as the bracket uses up the start of its
  // word.
  bool wordStart = true;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (wordStart && (text::isAsciiLetter(byte) || text::isAsciiDigit(byte))) initials += c;
    wordStart = c == ' ';
  }
  // Six initials at most: "Ada de la Cruz feat. Bo van der Berg" has nine and is cut to "AdlCfB".
  // With fewer than two, the first five bytes of the name serve instead, so "Falcon" would give
  // "Falco".
  if (initials.size() >= 2) return initials.substr(0, 6);
  return std::string(name.substr(0, name.size() < 5 ? name.size() : 5));
}

// One artist of the list. discs starts at 1, which is how generateArtists() makes sure that nobody
// ends up without a disc.
struct GeneratedArtist {
  std::string name;
  std::string shortName;  // empty: none
  std::size_t discs = 1;
};

// Needs discs >= artists >= 1. The disc counts of the result add up to exactly discs: one for each
// artist, and the rest handed out one at a time.
std::vector<GeneratedArtist> generateArtists(Random& random, std::size_t discs,
                                             std::size_t artists) {
  std::vector<GeneratedArtist> result(artists);
  std::unordered_set<std::string> taken;
  taken.reserve(artists * 2);
  for (GeneratedArtist& artist : result) {
    artist.name = uniqueArtistName(random, taken);
    if (random.percent(35)) artist.shortName = shortNameFor(artist.name);
  }
  // A few favourites own many discs, most artists one or two.
  for (std::size_t extra = discs - artists; extra > 0; --extra) {
    const double u = random.unit();
    // Squaring pulls the draw towards the front: with 100 artists, u = 0.5 gives index 25, so half
    // of the extra discs go to the first quarter, and u below 0.1 gives index 0, a tenth of them
    // for one artist. As u stays below 1, the index stays below artists.
    result[static_cast<std::size_t>(u * u * static_cast<double>(artists))].discs++;
  }
  return result;
}

// Consecutive lines of one artist. artist is an index into the vector from generateArtists(), so
// that vector must keep its order while runs are in use.
struct Run {
  std::size_t artist;
  std::size_t discs;
};

// Each artist's discs in runs of one to four, the runs shuffled over the whole list.
std::vector<Run> shuffledRuns(Random& random, const std::vector<GeneratedArtist>& artists) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < artists.size(); ++i) {
    for (std::size_t left = artists[i].discs; left > 0;) {
      // The last run takes what is left: six discs with draws of 4 and 3 become runs of 4 and 2.
      // The draw is made even when only one disc remains.
      const std::size_t length = std::min(left, random.between(1, 4));
      runs.push_back({i, length});
      left -= length;
    }
  }
  // A Fisher-Yates shuffle from the back: each place takes one of the runs not yet placed, itself
  // included. Two runs of the same artist may still end up next to each other.
  for (std::size_t i = runs.size(); i > 1; --i) std::swap(runs[i - 1], runs[random.below(i)]);
  return runs;
}

// Titles are not kept unique, within an artist or over the list. Cases 8 and 9 fall to the
// default, so adjective and noun make up a fifth of them, and case 3 gives a title of digits
// alone.
void appendTitle(Random& random, std::string& out) {
  switch (random.below(10)) {
    case 0:
      appendWords(out, {"Live at ", random.pick(kPlaces)});
      return;
    case 1:
      out.append("Greatest Hits Vol. ");
      appendNumber(out, random.between(1, 4));
      return;
    case 2:
      appendWords(out, {random.pick(kNouns), "s (Remastered "});
      appendNumber(out, random.between(1995, 2024));
      out += ')';
      return;
    case 3:
      appendNumber(out, random.between(1960, 2024));
      return;
    case 4:
      appendWords(out, {"Songs for ", random.pick(kFirstNames)});
      return;
    case 5:
      appendWords(out, {"\"", random.pick(kNouns), "\" and Other Stories"});
      return;
    case 6:
      appendWords(out, {"The ", random.pick(kAdjectives), " Sessions, Pt. "});
      appendNumber(out, random.between(1, 3));
      return;
    case 7:
      appendWords(out, {random.pick(kNouns), " of the ", random.pick(kNouns), "s"});
      return;
    default:
      appendWords(out, {random.pick(kAdjectives), " ", random.pick(kNouns)});
  }
}

// The artist column of a run's first line: now and then in another letter case.
void appendArtistSpelling(Random& random, std::string& out, std::string_view name) {
  if (random.percent(5)) {
    appendUpperCase(out, name);
  } else if (random.percent(3)) {
    // Reached only when the first draw fails, so lower case comes up in 3% of the remaining 95%, a
    // little under 3% of all calls.
    appendLowerCase(out, name);
  } else {
    out.append(name);
  }
}

// Writes the disc lines, one writeRun() call per run. The slot and line counts carry on from run
// to run, so one writer has to serve the whole list. It holds references only; the Random and the
// string must outlive it.
class CdListWriter {
 public:
  CdListWriter(Random& random, std::string& out) : random_(random), out_(out) {}

  void writeRun(const GeneratedArtist& artist, std::size_t discs) {
    for (std::size_t i = 0; i < discs; ++i) {
      writeSeparatorLines();
      writeNumber();
      column();
      // The first line of a run must name the artist, since the run above may be another's. Later
      // lines leave the column empty nine times in ten.
      if (i == 0 || random_.percent(10)) appendArtistSpelling(random_, out_, artist.name);
      column();
      // An artist without a short name leaves the column empty and costs no draw here.
      if (!artist.shortName.empty() && (i == 0 ? random_.percent(70) : random_.percent(5))) {
        out_.append(artist.shortName);
      }
      column();
      appendTitle(random_, out_);
      // Adds a fifth field to about one line in a hundred.
      if (random_.percent(1)) out_.append(" ~ bought second hand");
      out_.append(random_.percent(2) ? "\r\n" : "\n");
    }
  }

 private:
  void writeSeparatorLines() {
    // Counts discs, not lines of text: "Shelf 1" comes just before the 250th disc and "Shelf 2"
    // before the 500th.
    if (++lines_ % 250 == 0) {
      out_.append("// Shelf ");
      appendNumber(out_, lines_ / 250);
      out_ += '\n';
    }
    if (random_.percent(1)) out_.append(random_.percent(50) ? "\n" : "   \t\n");
  }
  // The slot number, left out where it is the last one plus 1.
  void writeNumber() {
    // A gap must be written out, as the number no longer follows from the line above. After slot
    // 7, a plain step to 8 is left blank three times in four, while a gap of 5 writes 12.
    const bool gap = random_.percent(3);
    slot_ += gap ? random_.between(2, 20) : 1;
    if (!gap && random_.percent(75)) return;
    if (random_.percent(2)) out_.append("00");
    appendNumber(out_, slot_);
  }
  // Writes the separator between two fields, now and then with blanks or tabs around it.
  // writeRun() calls it three times a line, even around empty fields, so the columns keep their
  // places.
  void column() {
    if (random_.percent(3)) {
      out_.append(random_.percent(50) ? " ~ " : "\t~\t");
    } else {
      out_ += '~';
    }
  }

  Random& random_;
  std::string& out_;
  // The slot of the last disc written; starting at 0 makes the first disc slot 1 unless it opens
  // with a gap.
  std::uint64_t slot_ = 0;
  std::uint64_t lines_ = 0;
};

// --- Base CSF -------------------------------------------------------------------------------

constexpr std::string_view kDeviceKinds[] = {"TV",       "VCR",       "Amplifier", "Tuner",
                                             "DVD",      "Satellite", "Lights",    "Projector",
                                             "Cassette", "Laserdisc", "Screen",    "Cable Box"};
constexpr std::string_view kButtonNames[] = {
    "Power", "Vol+", "Vol-",  "Mute",     "Ch+",   "Ch-",        "Menu",  "Guide",  "Info",
    "OK",    "Up",   "Down",  "Left",     "Right", "Play",       "Pause", "Stop",   "Rec",
    "FF",    "Rew",  "Input", "Sleep",    "Exit",  "Back",       "Red",   "Green",  "Yellow",
    "Blue",  "Text", "Audio", "Subtitle", "Eject", "Open/Close", "A-B",   "Repeat", "Shuffle"};
constexpr std::string_view kPanelNames[] = {"Main",   "Numbers", "Menu",       "Transport",
                                            "Sound",  "Picture", "Favourites", "Setup",
                                            "Extras", "Macros"};

// Lays out the configuration text, one tab per open block, and hands out the button numbers. Each
// open() needs its close(), or the lines that follow are indented wrongly and the braces do not
// match; close() without open() would wrap depth_.
class CsfText {
 public:
  CsfText(Random& random, std::string& out) : random_(random), out_(out) {}

  std::size_t size() const { return out_.size(); }
  // Numbers rise over the whole file and never repeat. Now and then 1 to 50 of them are skipped,
  // so they are not consecutive either.
  std::uint64_t takeButtonNumber() {
    if (random_.percent(2)) nextButton_ += random_.between(1, 50);
    return nextButton_++;
  }

  void line(std::string_view text) {
    out_.append(depth_, '\t');
    out_.append(text);
    out_ += '\n';
  }
  void open() {
    line("{");
    ++depth_;
  }
  void close() {
    // Lowered before the line is written, so the brace stands level with the one from open().
    --depth_;
    line("}");
  }
  // A statement line built piece by piece: begin(), out() to append, end().
  std::string& begin() {
    // Gives the whole output string, not a buffer of its own, so a statement must be finished with
    // end() before another line is begun. No random draw is made here, so it can share a call with
    // picks without affecting their order.
    out_.append(depth_, '\t');
    return out_;
  }
  void end() { out_ += '\n'; }

  Random& random() { return random_; }

 private:
  Random& random_;
  std::string& out_;
  std::size_t depth_ = 0;
  std::uint64_t nextButton_ = 1;
};

// Writes the low 16 bits as exactly four digits, highest first: 0x15 becomes "0015". Higher bits
// would be dropped.
void appendHexWord(std::string& out, std::uint64_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// A learnt code in the remote's notation: a header and pairs of burst lengths.
void writeIrCode(CsfText& csf) {
  Random& random = csf.random();
  std::string& out = csf.begin();
  out.append("IR(\"0000 006D 0000 0022 0157 00AC");
  const std::size_t words = random.between(12, 56);
  for (std::size_t i = 0; i < words; ++i) {
    // Four words in five are one of two fixed values, so the codes are repetitive; the others
    // spread over a wide range.
    out += ' ';
    appendHexWord(out, random.percent(80) ? (random.percent(50) ? 0x15 : 0x41)
                                          : random.between(0x10, 0x0FFF));
  }
  out.append("\");");
  csf.end();
}

// Four numbers with commas between them but none at either end; the callers add those. Each is
// drawn in a statement of its own, which fixes the order of the draws.
void writeBox(std::string& out, Random& random) {
  appendNumber(out, random.below(200));
  out += ',';
  appendNumber(out, random.below(200));
  out += ',';
  appendNumber(out, random.between(20, 120));
  out += ',';
  appendNumber(out, random.between(15, 60));
}

void writeFrame(CsfText& csf, std::string_view label) {
  Random& random = csf.random();
  std::string& out = csf.begin();
  appendWords(out, {"Frame(\"", label, "\","});
  writeBox(out, random);
  out += ')';
  // The heading line has to end before open() puts the brace on a line of its own.
  csf.end();
  csf.open();
  appendWords(csf.begin(), {"TextColor(", random.pick(csf::kGrayNames), ")"});
  csf.end();
  csf.line(random.percent(50) ? "Font(8);" : "Font(10);");
  if (random.percent(40)) {
    // The four backslashes in the source come out as two, giving text such as
    // Icon("BMP\\OwlFrame.bmp").
    appendWords(csf.begin(), {"Icon(\"BMP\\\\", random.pick(kNouns), "Frame.bmp\");"});
    csf.end();
  }
  csf.close();
}

// Writes the number twice, the second time inside a block comment, so a reader of the file meets a
// comment after a statement on the same line.
void writeAlias(CsfText& csf, std::string_view device, std::uint64_t number) {
  std::string& out = csf.begin();
  appendWords(out, {"AliasDeviceButton(\"", device, "\",\"Main\",\"Power\","});
  appendNumber(out, number);
  out.append("); /* Reference to Button ");
  appendNumber(out, number);
  out.append(" */");
  csf.end();
}

// IR codes, now and then a macro of aliases, pauses and a jump.
void writeAction(CsfText& csf, std::string_view device, std::uint64_t number) {
  Random& random = csf.random();
  csf.line("Action()");
  csf.open();
  if (random.percent(12)) {
    // Refers back to a lower number: button 50 gives 10 to 49. Up to 40 the subtraction could
    // reach 0 or wrap, so those buttons use 1.
    writeAlias(csf, device, number > 40 ? number - random.between(1, 40) : 1);
    csf.line("Delay(300);");
    writeIrCode(csf);
    appendWords(csf.begin(), {"JumpDevicePanel(\"", device, "\", \"Main\");"});
    csf.end();
  } else {
    // A button outside the macro case has one code in 85% of cases, otherwise two to four in a
    // row.
    const std::size_t codes = random.percent(85) ? 1 : random.between(2, 4);
    for (std::size_t i = 0; i < codes; ++i) writeIrCode(csf);
  }
  csf.close();
}

// Names may repeat within a panel, as writePanel() picks them independently; the number tells the
// buttons apart. It is taken before the heading is begun and passed on to writeAction(), which
// works out alias targets from it.
void writeButton(CsfText& csf, std::string_view device, std::string_view name) {
  Random& random = csf.random();
  const std::uint64_t number = csf.takeButtonNumber();
  std::string& out = csf.begin();
  appendWords(out, {"Button(\"", name, "\","});
  writeBox(out, random);
  out += ',';
  appendNumber(out, number);
  out += ')';
  csf.end();
  csf.open();
  if (random.percent(30)) {
    appendWords(csf.begin(),
                {"ActiveUnselectedColor(LightGray,", random.pick(csf::kGrayNames), ");"});
    csf.end();
  }
  csf.line("Font(8);");
  if (random.percent(20)) {
    appendWords(csf.begin(),
                {"ActiveIcons(\"BMP\\\\", name, "Up.bmp\",\"BMP\\\\", name, "Down.bmp\");"});
    csf.end();
  }
  // One button in ten has no Action block at all.
  if (random.percent(90)) writeAction(csf, device, number);
  csf.close();
}

// Leaves the panel's block open for the caller to fill; the caller must close it, as writePanel()
// and writeCdDevice() do.
void writePanelHeader(CsfText& csf, std::string_view name) {
  appendWords(csf.begin(), {"Panel(\"", name, "\")"});
  csf.end();
  csf.open();
  csf.line("Font(8)");
  csf.line("BackColor(DarkGray);");
}

void writePanel(CsfText& csf, std::string_view device, std::string_view name) {
  Random& random = csf.random();
  writePanelHeader(csf, name);
  const std::size_t frames = random.between(1, 4);
  for (std::size_t i = 0; i < frames; ++i) writeFrame(csf, random.pick(kAdjectives));
  const std::size_t buttons = random.between(8, 24);
  for (std::size_t i = 0; i < buttons; ++i) {
    if (random.percent(3)) csf.line("// learnt again after the batteries went flat");
    writeButton(csf, device, random.pick(kButtonNames));
  }
  csf.close();
}

// key is the complete heading, arguments included, and is written unchanged.
void writeHardKey(CsfText& csf, std::string_view key, std::string_view device) {
  csf.line(key);
  csf.open();
  appendWords(csf.begin(), {"JumpDevicePanel(\"", device, "\", \"Main\");"});
  csf.end();
  csf.close();
}

void writeDevice(CsfText& csf, std::size_t index) {
  Random& random = csf.random();
  std::string device(random.pick(kDeviceKinds));
  device += ' ';
  // The index grows with each device, so the names differ even when the kind repeats, as in "TV 1"
  // and "TV 5".
  appendNumber(device, index);
  csf.line("");
  appendWords(csf.begin(), {"// ---- ", device, " ----"});
  csf.end();
  appendWords(csf.begin(), {"Device(\"", device, "\")"});
  csf.end();
  csf.open();
  writeHardKey(csf, "Left(\"Home\")", "Home");
  const std::size_t panels = random.between(3, 10);
  for (std::size_t i = 0; i < panels; ++i) {
    std::string panel(random.pick(kPanelNames));
    // The position keeps panel names distinct within a device: the first stays plain, and later
    // ones become "Menu1" or "Menu2".
    if (i > 0) appendNumber(panel, i);
    writePanel(csf, device, panel);
  }
  csf.close();
}

// Unlike writeButton(), this leaves nothing out by chance: each button gets an Action block with
// exactly one code.
void writeCdButton(CsfText& csf, std::string_view name) {
  const std::uint64_t number = csf.takeButtonNumber();
  std::string& out = csf.begin();
  appendWords(out, {"Button(\"", name, "\","});
  writeBox(out, csf.random());
  out += ',';
  appendNumber(out, number);
  out += ')';
  csf.end();
  csf.open();
  csf.line("Font(8);");
  csf.line("Action()");
  csf.open();
  writeIrCode(csf);
  csf.close();
  csf.close();
}

// The changer: Disc, Enter and the digits each with an action of its own, an inactive List
// button, and a further panel of transport buttons.
void writeCdDevice(CsfText& csf) {
  csf.line("");
  csf.line("Device(\"CD\")");
  csf.open();
  writePanelHeader(csf, "Main");
  writeCdButton(csf, "Disc");
  writeCdButton(csf, "Enter");
  // The view points at the loop variable, so it is good only during the call; writeCdButton()
  // copies the text into the output and keeps no reference.
  for (char digit = '1'; digit <= '9'; ++digit) writeCdButton(csf, std::string_view(&digit, 1));
  writeCdButton(csf, "0");
  std::string& out = csf.begin();
  out.append("Button(\"List\",80,0,80,30,");
  appendNumber(out, csf.takeButtonNumber());
  out += ')';
  csf.end();
  csf.open();
  csf.line("Font(8);");
  // The three closes end the List button, the Main panel and, after the Transport panel, the
  // device.
  csf.close();
  csf.close();
  writePanel(csf, "CD", "Transport");
  csf.close();
}

}  // namespace

std::string generateCdList(std::size_t discs, std::size_t artists, std::uint64_t seed) {
  // generateArtists() relies on both conditions: the extra discs are an unsigned difference. The
  // check is gone in builds with NDEBUG, so callers must keep to it themselves.
  assert(artists >= 1 && discs >= artists);
  Random random(seed);
  const std::vector<GeneratedArtist> catalogue = generateArtists(random, discs, artists);
  std::string out;
  // An estimate of 48 bytes a line that saves reallocations; a longer list simply grows the
  // string.
  out.reserve(discs * 48);
  out.append("// Disc number ~ artist ~ short artist ~ title\n");
  CdListWriter writer(random, out);
  // All runs are drawn and shuffled before the first line is written, so the draws for the order
  // come ahead of those for the lines.
  for (const Run& run : shuffledRuns(random, catalogue)) {
    writer.writeRun(catalogue[run.artist], run.discs);
  }
  return out;
}

// Whole devices are written until the size is reached, so the text usually ends up somewhat longer
// than bytes. Even for 0 it holds the changer and one other device.
std::string generateBaseCsf(std::size_t bytes, std::uint64_t seed) {
  Random random(seed);
  std::string out;
  out.reserve(bytes + bytes / 8 + 4096);
  CsfText csf(random, out);
  csf.line("// Base configuration of the living-room remote.");
  csf.line("Pronto(\"Living Room\")");
  csf.open();
  bool changerWritten = false;
  // Going on until the changer is written covers a small target that the first device already
  // passes.
  for (std::size_t device = 1; !changerWritten || csf.size() < bytes; ++device) {
    // Puts the changer near the middle, with other devices before and after it. For a target of
    // 1000 bytes it comes ahead of the first device that starts at 500 or later.
    if (!changerWritten && csf.size() >= bytes / 2) {
      writeCdDevice(csf);
      changerWritten = true;
    }
    writeDevice(csf, device);
  }
  csf.close();
  return out;
}

}  // namespace carousix
