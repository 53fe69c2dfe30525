#include "bridge/decompile_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "bridge/ccf_tool.h"
#include "bridge/command_line.h"
#include "bridge/commands.h"
#include "ccf/ccf_reader.h"
#include "csf/csf_node.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "job/decompile_job.h"
#include "job/default_artwork.h"
#include "mapping/csf_from_ccf.h"
#include "text/ascii.h"
#include "text/console.h"
#include "text/report.h"

namespace carousix::bridge {
namespace {

struct DecompileArguments {
  std::string input;
  std::string output;
  ccf::ReadOptions read;
  bool force = false;
};

std::optional<DecompileArguments> parseArguments(Arguments arguments) {
  const std::optional<CommandLine> line =
      parseCommandLine(arguments, kIgnoreCrcOption | kForceOption);
  if (!line || line->files.size() != 2) return std::nullopt;
  return DecompileArguments{std::string(line->files[0]), std::string(line->files[1]), line->read,
                            line->force};
}

// What stands at a path a picture or the picture folder is written to, its links not followed.
enum class Entry { kMissing, kFile, kFolder, kLink, kOther };

Entry entryAt(const std::filesystem::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return Entry::kMissing;
  if (S_ISLNK(info.st_mode)) return Entry::kLink;
  if (S_ISREG(info.st_mode)) return Entry::kFile;
  return S_ISDIR(info.st_mode) ? Entry::kFolder : Entry::kOther;
}

// A symbolic link where a picture or the picture folder goes: refused, since what it names may
// lie anywhere, unless `force` replaces the link itself.
[[nodiscard]] bool linkMayBeReplaced(const std::filesystem::path& path, bool force) {
  if (force) return true;
  text::reportError(
      "%s is a symbolic link: pictures are never written through one; use --force to "
      "replace the link itself",
      path.c_str());
  return false;
}

// Whether the picture `picture` must be written at `path`: no file there, or (with `force`) a
// link or a file of other bytes. Prints why when it may not be, and gives none then.
std::optional<bool> mustWrite(const mapping::PictureFile& picture,
                              const std::filesystem::path& path, bool force) {
  switch (entryAt(path)) {
    case Entry::kMissing:
      return true;
    case Entry::kLink:
      if (!linkMayBeReplaced(path, force)) return std::nullopt;
      return true;
    case Entry::kFolder:
    case Entry::kOther:
      text::reportError("%s is not a regular file", path.c_str());
      return std::nullopt;
    case Entry::kFile:
      break;
  }
  const std::optional<std::vector<std::uint8_t>> existing =
      io::readWholeInput(path.c_str(), io::FileMessages::kWithReason);
  if (!existing) return std::nullopt;
  if (std::string_view(reinterpret_cast<const char*>(existing->data()), existing->size()) ==
      picture.bytes) {
    return false;
  }
  if (force) return true;
  text::reportError("%s holds another picture: use --force to replace it", path.c_str());
  return std::nullopt;
}

// The pictures that must be written: those whose file is missing or, with `force`, holds other
// bytes or is a link. Prints every picture that may not be written, and gives none then.
std::optional<std::vector<const mapping::PictureFile*>> picturesToWrite(
    const std::vector<mapping::PictureFile>& pictures, const std::filesystem::path& folder,
    bool force, const io::RunInputs& inputs) {
  std::vector<const mapping::PictureFile*> toWrite;
  const Entry folderEntry = entryAt(folder);
  if (folderEntry == Entry::kLink && !linkMayBeReplaced(folder, force)) return std::nullopt;
  // A folder that is a link is replaced by a new one: every picture is written.
  const bool newFolder = folderEntry == Entry::kMissing || folderEntry == Entry::kLink;
  bool ok = true;
  for (const mapping::PictureFile& picture : pictures) {
    const std::filesystem::path path = folder / picture.name;
    const std::optional<bool> write = newFolder ? true : mustWrite(picture, path, force);
    if (!write) ok = false;
    if (write.value_or(false)) toWrite.push_back(&picture);
  }
  for (const mapping::PictureFile* picture : toWrite) {
    if (!newFolder && io::outputIsAnInput((folder / picture->name).c_str(), inputs))
      return std::nullopt;
  }
  if (!ok) return std::nullopt;
  return toWrite;
}

[[nodiscard]] bool makeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (entryAt(folder) == Entry::kLink) std::filesystem::remove(folder, error);
  if (!error) std::filesystem::create_directories(folder, error);
  if (error) {
    io::printFileError("Cannot create folder", folder.c_str(), error.value(),
                       io::FileMessages::kWithReason);
    return false;
  }
  return true;
}

[[nodiscard]] bool writePictures(const std::vector<const mapping::PictureFile*>& pictures,
                                 const std::filesystem::path& folder) {
  if (pictures.empty()) return true;
  if (!makeFolder(folder)) return false;
  for (const mapping::PictureFile* picture : pictures) {
    if (!io::writeWholeOutput((folder / picture->name).c_str(), picture->bytes,
                              io::FileMessages::kWithReason, io::OutputFile::Links::kReplace)) {
      return false;
    }
  }
  return true;
}

// Whether the folder the CSF goes to is there; says why not with the message of a file that
// cannot be made.
[[nodiscard]] bool outputFolderExists(const DecompileArguments& arguments) {
  const std::filesystem::path folder = std::filesystem::path(arguments.output).parent_path();
  if (folder.empty()) return true;
  struct stat info {};
  const int error = stat(folder.c_str(), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (error == 0) return true;
  io::printFileError("Cannot create new file", arguments.output.c_str(), error,
                     io::FileMessages::kWithReason);
  return false;
}

bool decompile(const DecompileArguments& arguments) {
  const std::optional<std::vector<std::uint8_t>> bytes =
      io::readWholeInput(arguments.input.c_str(), io::FileMessages::kWithReason);
  if (!bytes) return false;
  const std::span<const std::uint8_t> data(*bytes);
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!job::checkIsCcf(text, arguments.input)) return false;
  const io::RunInputs inputs{arguments.input.c_str()};
  if (io::outputIsAnInput(arguments.output.c_str(), inputs)) return false;
  const std::optional<ccf::Configuration> configuration =
      ccf::readCcf(data, arguments.input, arguments.read);
  if (!configuration) return false;
  if (!outputFolderExists(arguments)) return false;

  csf::CsfNode root;
  const std::vector<mapping::PictureFile> pictures =
      mapping::csfFromCcf(*configuration, root, {}, job::defaultArtwork());
  const std::filesystem::path folder =
      std::filesystem::path(arguments.output).parent_path() / mapping::kPictureFolder;
  const auto toWrite = picturesToWrite(pictures, folder, arguments.force, inputs);
  if (!toWrite || !writePictures(*toWrite, folder)) return false;
  if (!io::writeWholeOutput(arguments.output.c_str(), root.toText(), io::FileMessages::kWithReason))
    return false;
  text::consolePrint(
      "%s", job::decompiledLine(arguments.output, pictures.size(), folder.string(), toWrite->size())
                .c_str());
  return true;
}

}  // namespace

int runDecompileCommand(Arguments arguments) {
  const std::optional<DecompileArguments> parsed = parseArguments(arguments);
  if (!parsed) return io::kExitUsage;
  return decompile(*parsed) ? io::kExitSuccess : io::kExitFailure;
}

}  // namespace carousix::bridge
