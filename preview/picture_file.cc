/*
 * Finds the picture names in a configuration statement, resolves each against the configuration's
 * folder and turns the file into a data: address. loadPicture checks in stages: picturePath judges
 * the name's text alone, canonical paths then show where links really lead, and type and size are
 * tested both before opening and on the open file. pictureFromBytes does the last step and can
 * also be called with bytes already in memory.
 */
#include "preview/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "preview/json_text.h"
#include "text/ascii.h"

namespace carousix::preview {
namespace {

bool endsWithFolded(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text::equalsFolded(text.substr(text.size() - suffix.size()), suffix);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool startsWithDrive(std::string_view name) {
  return name.size() >= 2 && text::isAsciiLetter(static_cast<unsigned char>(name[0])) &&
         name[1] == ':';
}

// Whether `path` is `folder` or lies below it; both are canonical.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Compares whole path components, not characters, so /a/bc is not taken to be inside /a/b. The
  // match must use up all of folder.
  const auto [stop, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return stop == folder.end();
}

// The media type from the file's first bytes, or null for anything but the four picture kinds.
const char* pictureMediaType(std::string_view bytes) {
  if (bytes.starts_with("BM")) return "image/bmp";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  return nullptr;
}

// Owns a file descriptor and closes it on each way out of a function. A negative one, from a
// failed open, is allowed and left alone; copying is barred because two owners would close the
// same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads the regular file at `path`, which the caller has checked, without following a link put
// in its place since and without waiting on anything that is not a regular file.
PictureProblem readRegularFile(const std::filesystem::path& path, std::string& bytes) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOFOLLOW makes it
  // fail if the last component has become a link.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0) return PictureProblem::kMissing;
  // Asks the open descriptor, not the path, so the answer is about the very file that is read.
  if (!S_ISREG(info.st_mode)) return PictureProblem::kNotRegularFile;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count < 0) return PictureProblem::kMissing;
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
    // Counts what was really read, since a file can grow after its size was taken. On a failure
    // bytes may hold part of the file, which loadPicture drops.
    if (bytes.size() > kMaxPictureBytes) return PictureProblem::kTooLarge;
  }
  return PictureProblem::kNone;
}

}  // namespace

// Takes the quoted texts after the first "(" of a statement whose keyword ends in Icon or Icons:
// FooIcons("a.bmp","b.bmp") gives a.bmp and b.bmp. What lies between the quotes' pairs is skipped,
// and an unpaired last quote ends the search.
std::vector<std::string> pictureNames(std::string_view statement) {
  std::vector<std::string> names;
  const std::size_t open = statement.find('(');
  if (open == std::string_view::npos) return names;
  const std::string_view keyword = statement.substr(0, open);
  if (!endsWithFolded(keyword, "Icon") && !endsWithFolded(keyword, "Icons")) return names;
  std::string_view rest = statement.substr(open + 1);
  for (;;) {
    const std::size_t first = rest.find('"');
    if (first == std::string_view::npos) break;
    const std::size_t last = rest.find('"', first + 1);
    if (last == std::string_view::npos) break;
    names.emplace_back(rest.substr(first + 1, last - first - 1));
    rest.remove_prefix(last + 1);
  }
  return names;
}

std::optional<std::filesystem::path> picturePath(const std::filesystem::path& folder,
                                                 std::string_view name) {
  if (name.empty() || isSeparator(name.front()) || startsWithDrive(name)) return std::nullopt;
  std::filesystem::path path = folder;
  std::size_t start = 0;
  // Runs one step past the end so that the last part is handled like those before a separator:
  // a\b/./c.bmp becomes a, b and c.bmp below folder.
  for (std::size_t at = 0; at <= name.size(); ++at) {
    if (at < name.size() && !isSeparator(name[at])) continue;
    const std::string_view part = name.substr(start, at - start);
    start = at + 1;
    if (part.empty() || part == ".") continue;
    // Refused even where the path would come back inside, as in a/../b.
    if (part == "..") return std::nullopt;
    path /= std::string(part);
  }
  return path;
}

PictureFile loadPicture(const std::filesystem::path& folder, std::string_view name) {
  const std::optional<std::filesystem::path> path = picturePath(folder, name);
  if (!path) return {PictureProblem::kOutsideFolder, {}};
  std::error_code error;
  // Resolves links and needs the file to exist, so an error here means missing rather than
  // outside.
  const std::filesystem::path real = std::filesystem::canonical(*path, error);
  if (error) return {PictureProblem::kMissing, {}};
  // An empty folder stands for the current directory, which canonical would not accept as an empty
  // path.
  const std::filesystem::path home =
      std::filesystem::canonical(folder.empty() ? "." : folder, error);
  if (error || !isInside(real, home)) return {PictureProblem::kOutsideFolder, {}};
  // Turns away special and oversized files before they are opened; readRegularFile tests again,
  // because the file may change in between.
  struct stat info {};
  if (::stat(real.c_str(), &info) != 0) return {PictureProblem::kMissing, {}};
  if (!S_ISREG(info.st_mode)) return {PictureProblem::kNotRegularFile, {}};
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxPictureBytes) {
    return {PictureProblem::kTooLarge, {}};
  }
  std::string bytes;
  if (const PictureProblem problem = readRegularFile(real, bytes);
      problem != PictureProblem::kNone) {
    return {problem, {}};
  }
  return pictureFromBytes(bytes);
}

PictureFile pictureFromBytes(std::string_view bytes) {
  if (bytes.size() > kMaxPictureBytes) return {PictureProblem::kTooLarge, {}};
  const char* mediaType = pictureMediaType(bytes);
  // Bytes of no known kind, empty input included, share kMissing, whose text covers both cases.
  if (mediaType == nullptr) return {PictureProblem::kMissing, {}};
  return {PictureProblem::kNone,
          std::string("data:") + mediaType + ";base64," + base64Encode(bytes)};
}

const char* pictureProblemText(PictureProblem problem) {
  switch (problem) {
    case PictureProblem::kNone:
      return "is embedded";
    case PictureProblem::kMissing:
      return "is missing or not a picture";
    case PictureProblem::kOutsideFolder:
      return "lies outside the configuration's folder";
    case PictureProblem::kNotRegularFile:
      return "is not a regular file";
    case PictureProblem::kTooLarge:
      return "is larger than 1 MiB";
  }
  // Reached only by a value that is none of the enumerators.
  return "is missing or not a picture";
}

}  // namespace carousix::preview
