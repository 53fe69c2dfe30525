#include "bridge/decompile_command.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/csf_from_ccf.h"
#include "csf/csf_node.h"
#include "text/ascii.h"
#include "text/console.h"
#include "text/file.h"

namespace carousix::bridge {
namespace {

constexpr std::string_view kUsage = "carousix-ccf decompile HOME.ccf HOME.csf [--force]";

struct DecompileArguments {
  std::string input;
  std::string output;
  bool force = false;
};

std::optional<DecompileArguments> parseArguments(std::span<const std::string_view> arguments) {
  DecompileArguments parsed;
  std::vector<std::string_view> paths;
  for (const std::string_view argument : arguments) {
    if (argument == "--force") {
      parsed.force = true;
    } else if (argument.size() > 1 && argument.front() == '-') {
      consolePrint("ERROR: Unknown option %.*s: %.*s\n", static_cast<int>(argument.size()),
                   argument.data(), static_cast<int>(kUsage.size()), kUsage.data());
      return std::nullopt;
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.size() != 2) {
    consolePrint("ERROR: decompile takes a CCF file and a CSF file: %.*s\n",
                 static_cast<int>(kUsage.size()), kUsage.data());
    return std::nullopt;
  }
  parsed.input = std::string(paths[0]);
  parsed.output = std::string(paths[1]);
  return parsed;
}

// The whole file, or none when it cannot be read (a folder cannot either).
std::optional<std::string> readFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return bytes;
}

// The permission bits a new `path` gets: those of the file it replaces, else what the user's
// file mode mask leaves of rw-rw-rw-.
mode_t newFileMode(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Replaces `path` whole with `bytes`: they go to a new hidden file beside it, which takes its
// name only once every byte is written and the file closed. On failure the old file stands.
[[nodiscard]] bool writeWholeFile(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.parent_path();
  std::string hidden = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(hidden.data());
  if (fd < 0) {
    consolePrint("ERROR: Cannot create new file %s\n", path.c_str());
    return false;
  }
  const bool permitted = fchmod(fd, newFileMode(path)) == 0;
  File stream(fdopen(fd, "wb"));
  if (!stream) close(fd);
  bool ok = permitted && stream &&
            std::fwrite(bytes.data(), 1, bytes.size(), stream.get()) == bytes.size();
  ok = stream && std::fflush(stream.get()) == 0 && ok;
  ok = stream && std::fclose(stream.release()) == 0 && ok;
  ok = ok && std::rename(hidden.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(hidden.c_str());
    consolePrint("ERROR: Cannot write to %s\n", path.c_str());
  }
  return ok;
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

// The pictures that must be written: those whose file is missing or, with `force`, holds other
// bytes. Prints every file that holds other bytes when not forced, and gives none then.
std::optional<std::vector<const ccf::PictureFile*>> picturesToWrite(
    const std::vector<ccf::PictureFile>& pictures, const std::filesystem::path& folder,
    bool force) {
  std::vector<const ccf::PictureFile*> toWrite;
  bool ok = true;
  for (const ccf::PictureFile& picture : pictures) {
    const std::string path = (folder / picture.name).string();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
      toWrite.push_back(&picture);
      continue;
    }
    const std::optional<std::string> existing = readFile(path);
    if (existing && *existing == picture.bytes) continue;
    if (!force) {
      consolePrint("ERROR: %s holds another picture: use --force to replace it\n", path.c_str());
      ok = false;
      continue;
    }
    toWrite.push_back(&picture);
  }
  if (!ok) return std::nullopt;
  return toWrite;
}

[[nodiscard]] bool writePictures(const std::vector<const ccf::PictureFile*>& pictures,
                                 const std::filesystem::path& folder) {
  if (pictures.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    consolePrint("ERROR: Cannot create folder %s\n", folder.string().c_str());
    return false;
  }
  for (const ccf::PictureFile* picture : pictures) {
    if (!writeWholeFile((folder / picture->name).string(), picture->bytes)) return false;
  }
  return true;
}

bool decompile(const DecompileArguments& arguments) {
  const std::optional<std::string> bytes = readFile(arguments.input);
  if (!bytes) {
    consolePrint("ERROR: Cannot read from %s\n", arguments.input.c_str());
    return false;
  }
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                           bytes->size());
  if (!ccf::looksLikeCcf(data)) {
    if (looksLikeCsf(*bytes)) {
      consolePrint(
          "ERROR: %s is a CSF file, not CCF: run carousix-ccf compile to make a CCF of "
          "it\n",
          arguments.input.c_str());
    } else {
      consolePrint("ERROR: %s is not a CCF file\n", arguments.input.c_str());
    }
    return false;
  }
  if (sameFile(arguments.input, arguments.output)) {
    consolePrint("ERROR: Output file %s is also an input file\n", arguments.output.c_str());
    return false;
  }
  const std::optional<ccf::Configuration> configuration = ccf::readCcf(data, arguments.input);
  if (!configuration) return false;

  CsfNode root;
  const std::vector<ccf::PictureFile> pictures = ccf::csfFromCcf(*configuration, root);
  const std::filesystem::path folder =
      std::filesystem::path(arguments.output).parent_path() / ccf::kPictureFolder;
  const auto toWrite = picturesToWrite(pictures, folder, arguments.force);
  if (!toWrite || !writePictures(*toWrite, folder)) return false;
  if (!writeWholeFile(arguments.output, root.toText())) return false;
  consolePrint("Wrote %s and %zu pictures in %s (%zu new or replaced)\n", arguments.output.c_str(),
               pictures.size(), folder.string().c_str(), toWrite->size());
  return true;
}

}  // namespace

int runDecompile(std::span<const std::string_view> arguments) {
  const std::optional<DecompileArguments> parsed = parseArguments(arguments);
  if (!parsed) return 1;
  return decompile(*parsed) ? 0 : 1;
}

bool looksLikeCsf(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    while (!line.empty() && isCSpace(static_cast<unsigned char>(line.front()))) {
      line.remove_prefix(1);
    }
    if (line.empty() || line.substr(0, 2) == "//") continue;
    if (!isAsciiLetter(static_cast<unsigned char>(line.front()))) return false;
    std::size_t i = 1;
    while (i < line.size() && (isAsciiLetter(static_cast<unsigned char>(line[i])) ||
                               isAsciiDigit(static_cast<unsigned char>(line[i])) ||
                               line[i] == '+' || line[i] == '-')) {
      ++i;
    }
    return i < line.size() && line[i] == '(';
  }
  return false;
}

}  // namespace carousix::bridge
