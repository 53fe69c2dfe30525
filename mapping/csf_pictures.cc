/*
 * Turns picture names from a configuration into icons, each distinct icon stored once in the
 * configuration's list. PictureStore::iconFor drives the work: it resolves a name either against a
 * folder on disk or against files held in memory, then load reads the BMP, converts it to the
 * encoding that suits the device, and hands back the icon's index. Three maps save repeated work,
 * asked in the order name, file, content. Failures are reported where they are found, and callers
 * only pass on false or an empty result.
 */
#include "mapping/csf_pictures.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mapping/ccf_palette.h"
#include "text/ascii.h"
#include "text/report.h"

namespace carousix::mapping {

using picture::BmpHeader;
using picture::decodeBmpRows;
using picture::DecodedBmp;
using picture::kBmpHeadersSize;
using picture::readBmpHeader;
using picture::readBmpPalette;

using text::equalsFolded;
using text::reportError;
using text::reportWarning;

using ccf::DeviceLayout;
using ccf::deviceLayoutOf;
using ccf::Icon;
using ccf::IconEncoding;
using ccf::Index;
using ccf::isColour;
using ccf::kNone;

namespace {

// Bytes counted ahead of the pixel data in every encoding.
constexpr std::size_t kIconHeadSize = 8;
// The largest icon object, head included, for a device whose layout is not custom.
constexpr std::size_t kMaxIconObject = 0xFFFF;

// Returns false so that a caller can report and fail in one statement. The name is printed with
// its length because a string_view need not end in a null character.
[[nodiscard]] bool pictureError(const Where& where, std::string_view name, const char* what) {
  reportError("%s: picture \"%.*s\" %s", where().c_str(), static_cast<int>(name.size()),
              name.data(), what);
  return false;
}

// Splits at both kinds of slash and drops empty parts, so "a//b\c" gives a, b and c. The parts are
// views into `name` and live no longer than its characters.
std::vector<std::string_view> nameParts(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one step past the last character, so that the end of the name closes the final part as a
  // separator would.
  for (std::size_t at = 0; at <= name.size(); ++at) {
    if (at < name.size() && name[at] != '\\' && name[at] != '/') continue;
    if (at > start) parts.push_back(name.substr(start, at - start));
    start = at + 1;
  }
  return parts;
}

// The counterpart of pictureError for functions that return a path.
std::optional<std::filesystem::path> refuse(const Where& where, std::string_view name,
                                            const char* what) {
  (void)pictureError(where, name, what);
  return std::nullopt;
}

bool entryExists(const std::filesystem::path& path) {
  struct stat info {};
  // lstat does not follow a link, so a dangling link counts as present here; resolvePicture then
  // fails on it at realPath, with "cannot be read" instead of "not found".
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` equal to `part` ignoring the case of A to Z; of several, the first in
// byte order, so that every run takes the same one.
std::optional<std::string> entryIgnoringCase(const std::filesystem::path& folder,
                                             std::string_view part) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  // A folder that cannot be opened, or a path that is no folder, counts as holding no match.
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir.get())) {
    // This view is good only until the next readdir, which is why `best` keeps a copy.
    const std::string_view entryName = entry->d_name;
    if (equalsFolded(entryName, part) && (!best || entryName < *best))
      best = std::string(entryName);
  }
  return best;
}

std::optional<std::string> realPath(const std::filesystem::path& path) {
  // Given a null buffer, realpath allocates the result with malloc, so it must go back through
  // free.
  const std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

// Whether `path` lies strictly below `folder`; both must already be resolved. The slash test keeps
// "/a/bc" from passing as inside "/a/b", and the root has its own case because its name already
// ends in the slash.
bool inside(const std::string& path, const std::string& folder) {
  if (folder == "/") return path.size() > 1 && path.front() == '/';
  return path.size() > folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace

// A picture's bytes, read no further than asked: held in memory, or in its file.
class PictureBytes {
 public:
  // Only a view is kept, so the string behind it must outlive this object and what read() returns.
  explicit PictureBytes(std::string_view held) : held_(held), size_(held.size()), ok_(true) {}
  // The regular file at `path`; not ok() when it cannot be opened as one. It is opened without
  // blocking, so that a FIFO put in the picture's place cannot stall the open.
  explicit PictureBytes(const std::filesystem::path& path)
      : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    struct stat info {};
    // fstat asks about the descriptor already open, so the answer holds for the very file that
    // will be read, even if the path has since come to name another.
    ok_ = fd_ >= 0 && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    if (ok_) size_ = static_cast<std::uint64_t>(info.st_size);
  }
  ~PictureBytes() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor a second time.
  PictureBytes(const PictureBytes&) = delete;
  PictureBytes& operator=(const PictureBytes&) = delete;

  bool ok() const { return ok_; }
  std::uint64_t size() const { return size_; }

  // The `count` bytes at `offset`; none when they do not all lie within size(), or the file gives
  // fewer. The bytes of a file stay readable until the next read.
  std::optional<std::string_view> read(std::uint64_t offset, std::size_t count) {
    // The offset is tested first so that the subtraction cannot wrap below zero.
    if (offset > size_ || count > size_ - offset) return std::nullopt;
    if (fd_ < 0) return held_.substr(static_cast<std::size_t>(offset), count);
    // Reuses the one buffer, which is what ends the life of the view returned before.
    buffer_.resize(count);
    std::size_t done = 0;
    // pread may give fewer bytes than asked, so it is repeated from where it stopped. A result of
    // 0 means the file ended early, for instance because it shrank after size() was taken.
    while (done < count) {
      const ssize_t got =
          pread(fd_, buffer_.data() + done, count - done, static_cast<off_t>(offset + done));
      if (got <= 0) return std::nullopt;
      done += static_cast<std::size_t>(got);
    }
    return std::string_view(buffer_);
  }

 private:
  std::string_view held_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool ok_ = false;
  std::string buffer_;
};

namespace {

// Equal keys mean equal icons. The five fields come first at a fixed width, so a 2x8 and a 4x4
// icon with the same 16 pixel bytes still get different keys.
std::string contentKey(const Icon& icon) {
  std::string key;
  key.reserve(icon.pixels.size() + 8);
  for (const std::uint32_t field :
       {std::uint32_t{icon.width}, std::uint32_t{icon.height},
        static_cast<std::uint32_t>(icon.encoding), std::uint32_t{icon.foregroundLevel},
        std::uint32_t{icon.backgroundLevel}}) {
    key.append(reinterpret_cast<const char*>(&field), sizeof field);
  }
  key.append(icon.pixels.begin(), icon.pixels.end());
  return key;
}

// A 1-bit picture of two different grays becomes a two-level icon.
bool twoLevels(unsigned bitsPerPixel, const std::vector<std::uint32_t>& palette) {
  // The size is tested before the entries are touched; a palette with fewer than two entries makes
  // no two-level icon.
  return bitsPerPixel == 1 && palette.size() == 2 && isGrayLevel(palette[0]) &&
         isGrayLevel(palette[1]) && palette[0] != palette[1];
}

// The kind of icon a picture of this depth and palette becomes.
IconEncoding iconEncodingFor(unsigned bitsPerPixel, const std::vector<std::uint32_t>& palette,
                             bool colourModel, bool argb) {
  // The order matters: 32-bit pictures keep their alpha only where `argb` is set, even on a colour
  // model; otherwise the model decides between palette and grays.
  if (argb && bitsPerPixel == 32) return IconEncoding::kArgb32;
  if (colourModel) return IconEncoding::kColour256;
  return twoLevels(bitsPerPixel, palette) ? IconEncoding::kTwoLevel : IconEncoding::kGray4;
}

// The size of the finished object with its padding, worked out from the dimensions alone, so load
// can ask before any pixel is read.
std::size_t iconObjectSize(IconEncoding encoding, std::size_t width, std::size_t height) {
  switch (encoding) {
    case IconEncoding::kGray4:
      // Four pixels to a byte, each row rounded up to an even number of bytes: a width of 9 needs
      // 3 bytes and takes 4.
      return kIconHeadSize + ((width + 3) / 4 + 1) / 2 * 2 * height;
    case IconEncoding::kTwoLevel:
      // Eight pixels to a byte, each row rounded up to a whole byte: a width of 9 takes 2.
      return kIconHeadSize + (width + 7) / 8 * height;
    case IconEncoding::kColour256:
      // One byte a pixel, with the padding applied to the whole and not to each row: 10x10 is 100
      // bytes and takes 112.
      return kIconHeadSize + (width * height + 15) / 16 * 16;
    case IconEncoding::kArgb32:
      return kIconHeadSize + 2 + 4 * width * height;
  }
  return kIconHeadSize;
}

void convertToPalette(const DecodedBmp& picture, Icon& icon) {
  // Remembers the answer for each colour, so the nearest entry is searched once per distinct
  // colour and not once per pixel.
  std::unordered_map<std::uint32_t, std::uint8_t> nearest;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t rgb = picture.pixels[i];
    // The picture's own index is kept where the device palette has exactly the same colour at that
    // index.
    if (!picture.indices.empty() && paletteRgb(picture.indices[i]) == rgb) {
      icon.pixels.push_back(picture.indices[i]);
      continue;
    }
    auto found = nearest.find(rgb);
    if (found == nearest.end()) found = nearest.emplace(rgb, nearestPaletteIndex(rgb)).first;
    icon.pixels.push_back(found->second);
  }
}

}  // namespace

// The parts of a picture name that lead somewhere: none, after the message, for an absolute name,
// a ".." part or a name of no part.
std::optional<std::vector<std::string_view>> checkedParts(std::string_view name,
                                                          const Where& where) {
  // A colon in second place marks a drive, so "C:\x" and "C:x" are both refused, as is any other
  // name of that shape.
  if (name.starts_with('/') || name.starts_with('\\') || (name.size() >= 2 && name[1] == ':')) {
    (void)pictureError(where, name,
                       "is an absolute name; pictures are named under the CSF's folder");
    return std::nullopt;
  }
  std::vector<std::string_view> parts;
  for (const std::string_view part : nameParts(name)) {
    // Refused wherever it stands, even in "a/../b.bmp", which would end up inside the folder
    // again.
    if (part == "..") {
      (void)pictureError(where, name, "leaves the CSF's folder (\"..\")");
      return std::nullopt;
    }
    // Dropping "." makes "./a.bmp" and "a.bmp" the same name from here on.
    if (part != ".") parts.push_back(part);
  }
  if (parts.empty()) {
    (void)pictureError(where, name, "names no file");
    return std::nullopt;
  }
  return parts;
}

// Walks down from `folder` one part at a time, preferring the exact spelling of each part over one
// that differs in case. The result is the real path, so different names or links that reach one
// file give the same key in byFile_.
std::optional<std::filesystem::path> resolvePicture(const std::filesystem::path& folder,
                                                    std::string_view name, const Where& where) {
  const std::optional<std::vector<std::string_view>> parts = checkedParts(name, where);
  if (!parts) return std::nullopt;
  std::filesystem::path path = folder;
  for (const std::string_view part : *parts) {
    std::filesystem::path next = path / std::string(part);
    if (!entryExists(next)) {
      const std::optional<std::string> entry = entryIgnoringCase(path, part);
      if (!entry) return refuse(where, name, "not found");
      next = path / *entry;
    }
    path = std::move(next);
  }
  // Links may occur at any step of the walk, so the check is made on the final target. The folder
  // is resolved too, since it may itself be reached through a link.
  const std::optional<std::string> real = realPath(path);
  const std::optional<std::string> realFolder = realPath(folder);
  if (!real || !realFolder) return refuse(where, name, "cannot be read");
  if (!inside(*real, *realFolder)) {
    return refuse(where, name, "leads out of the CSF's folder through a symbolic link");
  }
  struct stat info {};
  if (stat(real->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return refuse(where, name, "is not a regular file");
  }
  return std::filesystem::path(*real);
}

// The same lookup among files held in memory, whose keys use "/" between parts: "a\.\b.bmp" is
// looked up as "a/b.bmp". The result points into `files`, or is null after the message.
const PictureFiles::value_type* resolvePicture(const PictureFiles& files, std::string_view name,
                                               const Where& where) {
  const std::optional<std::vector<std::string_view>> parts = checkedParts(name, where);
  if (!parts) return nullptr;
  std::string key;
  for (const std::string_view part : *parts) {
    if (!key.empty()) key += '/';
    key += part;
  }
  const auto exact = files.find(key);
  if (exact != files.end()) return &*exact;
  // Without an exact match, the first key in the map's order that matches ignoring case is taken.
  for (const auto& file : files) {
    if (equalsFolded(file.first, key)) return &file;
  }
  (void)pictureError(where, name, "not found");
  return nullptr;
}

// `otherColours` is set only on the gray paths, when some pixel is not one of the device's grays;
// the other encodings leave it false.
Icon iconFromBmp(const DecodedBmp& picture, bool colourModel, bool argb, bool& otherColours) {
  Icon icon;
  icon.width = static_cast<std::uint16_t>(picture.width);
  icon.height = static_cast<std::uint16_t>(picture.height);
  icon.encoding = iconEncodingFor(picture.bitsPerPixel, picture.palette, colourModel, argb);
  icon.pixels.reserve(picture.pixels.size());
  otherColours = false;
  if (icon.encoding == IconEncoding::kArgb32) {
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      const std::uint32_t rgb = picture.pixels[i];
      // Alpha goes first, then the colour from its high byte down: alpha FF with 0x112233 gives FF
      // 11 22 33.
      for (const std::uint32_t byte : {std::uint32_t{picture.alpha[i]}, rgb >> 16, rgb >> 8, rgb}) {
        icon.pixels.push_back(static_cast<std::uint8_t>(byte & 0xFFu));
      }
    }
    return icon;
  }
  if (icon.encoding == IconEncoding::kColour256) {
    convertToPalette(picture, icon);
    return icon;
  }
  if (icon.encoding == IconEncoding::kTwoLevel) {
    // Both entries exist, because twoLevels asked for a palette of exactly two.
    icon.foregroundLevel = nearestGrayLevel(picture.palette[0]);
    icon.backgroundLevel = nearestGrayLevel(picture.palette[1]);
  }
  for (const std::uint32_t rgb : picture.pixels) {
    if (!isGrayLevel(rgb)) otherColours = true;
    icon.pixels.push_back(nearestGrayLevel(rgb));
  }
  return icon;
}

std::size_t iconObjectSize(const Icon& icon) {
  return iconObjectSize(icon.encoding, icon.width, icon.height);
}

// On success `icon` holds the index, or kNone for an empty name; on failure it stays kNone.
// Failures are not remembered, so a bad name used twice is reported twice.
bool PictureStore::iconFor(std::string_view name, const Where& where, Index& icon) {
  icon = kNone;
  if (name.empty()) return true;
  const auto known = byName_.find(name);
  if (known != byName_.end()) {
    icon = known->second;
    return true;
  }
  std::filesystem::path path;
  const std::string* held = nullptr;
  if (files_) {
    const PictureFiles::value_type* file = resolvePicture(*files_, name, where);
    if (!file) return false;
    path = file->first;
    held = &file->second;
  } else {
    const std::optional<std::filesystem::path> resolved = resolvePicture(folder_, name, where);
    if (!resolved) return false;
    path = *resolved;
  }
  // A file already loaded under another spelling is not read again.
  const auto sameFile = byFile_.find(path);
  if (sameFile != byFile_.end()) {
    icon = sameFile->second;
  } else {
    // PictureBytes can be neither copied nor assigned, so the optional lets either constructor
    // build it in place.
    std::optional<PictureBytes> bytes;
    if (held) {
      bytes.emplace(std::string_view(*held));
    } else {
      bytes.emplace(path);
    }
    if (!bytes->ok()) return pictureError(where, name, "cannot be read");
    if (!load(*bytes, name, where, icon)) return false;
    byFile_.emplace(path, icon);
  }
  // Recorded only after success, and also when the file was already known, so the next use of this
  // spelling skips the resolving.
  byName_.emplace(std::string(name), icon);
  return true;
}

// Files on disk that gave an icon; empty when the pictures are held in memory, as their keys are
// not paths on disk.
std::vector<std::filesystem::path> PictureStore::filesRead() const {
  std::vector<std::filesystem::path> paths;
  if (files_) return paths;
  for (const auto& entry : byFile_) paths.push_back(entry.first);
  return paths;
}

// The headers and the palette are read first, and the picture refused when no icon can hold
// it, so that a header asking for gigabytes costs nothing; then only the rows are read.
bool PictureStore::load(PictureBytes& bytes, std::string_view name, const Where& where,
                        Index& icon) {
  const auto unusable = [&](const char* why) {
    reportError("%s: picture \"%.*s\" is not a usable BMP file: %s", where().c_str(),
                static_cast<int>(name.size()), name.data(), why);
    return false;
  };
  const char* why = "";
  // Asks for no more than the file has, so a file shorter than the headers reaches readBmpHeader
  // and is judged there instead of failing as unreadable.
  const std::optional<std::string_view> head = bytes.read(
      0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), kBmpHeadersSize)));
  if (!head) return pictureError(where, name, "cannot be read");
  const std::optional<BmpHeader> header = readBmpHeader(*head, bytes.size(), why);
  if (!header) return unusable(why);
  const std::optional<std::string_view> paletteBytes =
      bytes.read(header->paletteOffset, 4 * std::size_t{header->colours});
  if (!paletteBytes) return pictureError(where, name, "cannot be read");
  // The palette becomes a vector of its own here, before reading the rows overwrites the buffer
  // behind `paletteBytes`.
  std::vector<std::uint32_t> palette = readBmpPalette(*paletteBytes, header->colours);
  const bool custom = deviceLayoutOf(capability_) == DeviceLayout::kCustom;
  // Uses the same choice of encoding as iconFromBmp, so the size tested is that of the icon made
  // later.
  const std::size_t size =
      iconObjectSize(iconEncodingFor(header->bitsPerPixel, palette, isColour(capability_), custom),
                     header->width, header->height);
  // In four grays 512x511 takes 65416 bytes and passes, while 512x512 takes 65544 and is refused.
  if (!custom && size > kMaxIconObject) {
    reportError(
        "%s: picture \"%.*s\" (%ux%u) is too large: an icon takes at most %zu bytes, this one %zu",
        where().c_str(), static_cast<int>(name.size()), name.data(), header->width, header->height,
        kMaxIconObject, size);
    return false;
  }
  const std::optional<std::string_view> rows = bytes.read(header->pixelOffset, header->rowBytes());
  if (!rows) return pictureError(where, name, "cannot be read");
  const std::optional<DecodedBmp> picture = decodeBmpRows(*header, std::move(palette), *rows, why);
  if (!picture) return unusable(why);
  bool otherColours = false;
  Icon converted = iconFromBmp(*picture, isColour(capability_), custom, otherColours);
  // Only a warning: the icon is still stored and used.
  if (otherColours) {
    reportWarning(
        "%s: picture \"%.*s\" holds colours other than the four grays; each is shown "
        "as the nearest gray",
        where().c_str(), static_cast<int>(name.size()), name.data());
  }
  // The index offered is the place the icon would take at the end of the list; if the content is
  // already known, emplace changes nothing and `found` gives the earlier index.
  const auto [found, added] =
      byContent_.emplace(contentKey(converted), static_cast<Index>(configuration_.icons.size()));
  // Must follow the emplace, which needs the list's size before the push and the icon's pixels
  // before the move.
  if (added) configuration_.icons.push_back(std::move(converted));
  icon = found->second;
  return true;
}

}  // namespace carousix::mapping
