#include "preview/picture_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "preview/json_text.h"
#include "text/ascii.h"
#include "text/file.h"

namespace carousix {
namespace {

bool endsWithFolded(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         equalsFolded(text.substr(text.size() - suffix.size()), suffix);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  const File file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[1 << 16];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    bytes.append(buffer, count);
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

// The media type from the file's first bytes, or null for anything but the four picture kinds.
const char* pictureMediaType(std::string_view bytes) {
  if (bytes.starts_with("BM")) return "image/bmp";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  return nullptr;
}

}  // namespace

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

std::filesystem::path picturePath(const std::filesystem::path& folder, std::string_view name) {
  std::filesystem::path path = folder;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= name.size(); ++at) {
    if (at < name.size() && name[at] != '\\' && name[at] != '/') continue;
    const std::string_view part = name.substr(start, at - start);
    // Parts that would make the path absolute are dropped: "C:" and the empty part before a
    // leading separator.
    if (!part.empty() && !(part.size() == 2 && part[1] == ':')) path /= std::string(part);
    start = at + 1;
  }
  return path;
}

std::optional<std::string> pictureDataUri(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = readWholeFile(path);
  if (!bytes) return std::nullopt;
  const char* mediaType = pictureMediaType(*bytes);
  if (mediaType == nullptr) return std::nullopt;
  return std::string("data:") + mediaType + ";base64," + base64Encode(*bytes);
}

}  // namespace carousix
