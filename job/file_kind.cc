/*
 * Tells from the bytes of a file, and for tables also from its name, what kind of file it is.
 * fileKindOf tries the signature of a CCF first, then the look of a CSF statement, then a NUL
 * byte, and takes the text that is left for a table or a disc list. describeFile builds on it,
 * reading a configuration quietly to find its model and to sort the model names. The two check
 * functions use the same tests to refuse a file given in the wrong place.
 */
#include "job/file_kind.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "ccf/ccf_models.h"
#include "ccf/ccf_reader.h"
#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "job/compiled_ccf.h"
#include "list/disc_list_input.h"
#include "text/ascii.h"
#include "text/console.h"
#include "text/file_signature.h"
#include "text/line_reader.h"
#include "text/report.h"

namespace carousix::job {
namespace {

int size(std::string_view text) { return static_cast<int>(text.size()); }

// What a compile takes a CSF file without Model(...) or Capability(...) for.
constexpr std::string_view kDefaultModel = "TSU2000";
// Goes with kDefaultModel: kindOf gives the two together, so they must be changed together.
constexpr std::uint32_t kDefaultCapability = 0x00060001u;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view firstSignificantLine(std::string_view text) {
  std::string_view first;
  bool seen = false;
  text::forEachSignificantLine(text, [&](std::string_view line) {
    // The callback is called for later lines too, so the flag keeps the first one from being
    // overwritten.
    if (!seen) first = line;
    seen = true;
  });
  return first;
}

// A CSF file is taken for one only when its first line could not be a disc line, which has at
// least three "~".
bool isCsfNotDiscList(std::string_view bytes) {
  if (!looksLikeCsf(bytes)) return false;
  const std::string_view first = firstSignificantLine(bytes);
  // Something like "Artist(x) ~ Title ~ 1 ~ 2" begins as a statement does, but its three "~" make
  // it a disc line.
  return std::count(first.begin(), first.end(), '~') < 3;
}

// The model a file is made for, as a compile without --model takes it: a CCF file's by its
// capability word, a CSF file's from its Model(...), or by its Capability(...), else the
// compile's default; and its capability word. Without a word of its own.
OwnKind kindOf(std::string_view bytes, FileKind kind) {
  // Holds back the readers' messages until the function returns, since the file is only being
  // described.
  const text::ConsoleCapture quiet;
  if (kind == FileKind::kCcf) {
    // A wrong checksum does not keep the model from being told.
    const std::optional<ccf::Configuration> configuration =
        ccf::readCcf(bytesOf(bytes), "", ccf::ReadOptions{.ignoreCrc = true});
    if (!configuration) return {};
    const std::uint32_t capability = configuration->header.capability;
    return {capability, ccf::modelForCapability(capability)};
  }
  csf::CsfLineList lines;
  lines.addText(bytes);
  csf::CsfNode root;
  std::size_t cursor = 0;
  // A text that begins like CSF but does not parse gives neither a capability nor a model, not the
  // default.
  if (!root.parse(lines, cursor)) return {};
  OwnKind own = ownKind(root);
  // A Capability statement has no model of its own, so one is looked up for its word.
  if (own.model == nullptr && own.capability) own.model = ccf::modelForCapability(*own.capability);
  // Also reached when ownKind gave up on a malformed statement or an unknown model name.
  if (!own.capability) own = {kDefaultCapability, ccf::findModel(kDefaultModel)};
  return own;
}

// Every model name: the file's own first, then the others of its kind, then the rest, each part
// in the table's order.
std::vector<std::string> modelsOfKindFirst(const OwnKind& own) {
  std::vector<std::string> names;
  if (own.model != nullptr) names.emplace_back(own.model->name);
  std::vector<std::string> others;
  // Without a known capability every name goes into `others`, which leaves the plain order of the
  // table.
  for (const ccf::RemoteModel& model : ccf::remoteModels()) {
    // The comparison is by address, so own.model must point into the table that remoteModels()
    // returns.
    if (&model == own.model) continue;
    (own.capability && model.capability == *own.capability ? names : others)
        .emplace_back(model.name);
  }
  names.insert(names.end(), others.begin(), others.end());
  return names;
}

}  // namespace

bool looksLikeCsf(std::string_view bytes) {
  bytes = text::withoutByteOrderMark(bytes);
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // The last line may lack a newline; the rest is then emptied, which ends the loop.
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    // This strips '\r' too, so a blank line ending in CRLF becomes empty and is skipped.
    while (!line.empty() && text::isCSpace(static_cast<unsigned char>(line.front()))) {
      line.remove_prefix(1);
    }
    if (line.empty() || line.substr(0, 2) == "//") continue;
    // From here the first significant line decides alone; later lines are not looked at.
    if (!text::isAsciiLetter(static_cast<unsigned char>(line.front()))) return false;
    std::size_t i = 1;
    while (i < line.size() && (text::isAsciiLetter(static_cast<unsigned char>(line[i])) ||
                               text::isAsciiDigit(static_cast<unsigned char>(line[i])) ||
                               line[i] == '+' || line[i] == '-')) {
      ++i;
    }
    // The name must run straight into the parenthesis: "Vol+()" stops at '(' and passes, while
    // "Pronto \"a\"" stops at the space and fails.
    return i < line.size() && line[i] == '(';
  }
  // Nothing but blank lines and comments, or nothing at all, is not taken for CSF.
  return false;
}

std::string_view fileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::kCcf:
      return "ccf";
    case FileKind::kCsf:
      return "csf";
    case FileKind::kTable:
      return "table";
    case FileKind::kDiscList:
      return "disc-list";
    case FileKind::kUnknown:
      return "unknown";
  }
  // Reached only by a value outside the enumeration.
  return "unknown";
}

FileKind fileKindOf(std::string_view bytes, std::string_view name) {
  // The order matters: a CCF file can hold NUL bytes, so its signature must be tested before they
  // are taken as a sign of an unknown kind.
  if (text::beginsLikeCcf(bytesOf(bytes))) return FileKind::kCcf;
  if (isCsfNotDiscList(bytes)) return FileKind::kCsf;
  if (bytes.find('\0') != std::string_view::npos) return FileKind::kUnknown;
  return list::isTableInput(bytes, name) ? FileKind::kTable : FileKind::kDiscList;
}

FileDescription describeFile(std::string_view bytes, std::string_view name) {
  FileDescription description;
  description.kind = fileKindOf(bytes, name);
  OwnKind own;
  // For the other kinds `own` stays empty, so no model is named and the names keep the table's
  // order.
  if (description.kind == FileKind::kCcf || description.kind == FileKind::kCsf) {
    own = kindOf(bytes, description.kind);
  }
  if (own.model != nullptr) description.model = std::string(own.model->name);
  description.models = modelsOfKindFirst(own);
  if (description.kind == FileKind::kUnknown) {
    // The message is handed back as data instead of going through reportError, so it carries its
    // own "ERROR: ".
    description.message = "ERROR: " + std::string(name) +
                          " is neither a disc list nor a configuration (a CCF or CSF file)";
  }
  return description;
}

bool checkIsDiscList(std::string_view bytes, std::string_view name) {
  const char* kind = nullptr;
  if (text::beginsLikeCcf(bytesOf(bytes))) {
    // The pointer serves as the verdict as well: null means that neither kind was recognised.
    kind = "CCF";
  } else if (isCsfNotDiscList(bytes)) {
    kind = "CSF";
  }
  if (kind == nullptr) return true;
  text::reportError(
      "%.*s is a %s file, not a CD list: the CD list comes first, then the CCF file "
      "(carousix-ccf cdlist CDS.txt HOME.ccf OUT.ccf)",
      size(name), name.data(), kind);
  return false;
}

bool checkIsNotCsf(std::string_view bytes, std::string_view name) {
  // Bytes that are neither CCF nor CSF pass here too; this check refuses CSF text alone. Unlike
  // checkIsDiscList it does not count "~".
  if (text::beginsLikeCcf(bytesOf(bytes)) || !looksLikeCsf(bytes)) return true;
  text::reportError(
      "%.*s is a CSF file, not CCF: run carousix on it, or carousix-ccf compile first", size(name),
      name.data());
  return false;
}

}  // namespace carousix::job
