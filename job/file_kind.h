// What kind of file a job is given, told from its bytes: the remote's CCF file, a CSF text, a
// table of discs, a disc list. The checks that refuse a file of the wrong kind in its place say
// which kind it is and what to run instead.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace carousix::job {

// Whether `bytes` read as CSF text: after an optional UTF-8 byte order mark, blank lines and
// "//" comments, the first line is a statement (a name of letters, digits, '+' or '-', then
// "(").
bool looksLikeCsf(std::string_view bytes);

enum class FileKind { kCcf, kCsf, kTable, kDiscList, kUnknown };

// "ccf", "csf", "table", "disc-list" or "unknown".
std::string_view fileKindName(FileKind kind);

// What a file given to a job is, told as a disc list is told from a configuration: a CSF text
// whose first line could be a disc line (three "~" or more) is a disc list. A file that holds a
// NUL byte and is none of the others is of no known kind.
FileKind fileKindOf(std::string_view bytes, std::string_view name);

// What a file is, for the page that is handed one: its kind, the model it is made for (the
// CCF's capability word, the CSF's Model(...) or Capability(...); empty when not known), every
// model name with the file's own kind first, and the message that refuses a file of no known
// kind.
struct FileDescription {
  FileKind kind = FileKind::kUnknown;
  std::string model;
  std::vector<std::string> models;
  std::string message;
};

FileDescription describeFile(std::string_view bytes, std::string_view name);

// False, after its message, when the disc list of a cdlist job is the remote's CCF file or a
// CSF file, as when the first two files are swapped.
[[nodiscard]] bool checkIsDiscList(std::string_view bytes, std::string_view name);

// False, after its message, when the configuration of a cdlist job is a CSF file.
[[nodiscard]] bool checkIsNotCsf(std::string_view bytes, std::string_view name);

}  // namespace carousix::job
