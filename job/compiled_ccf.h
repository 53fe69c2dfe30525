// What the compile and cdlist jobs share: the compiled configuration laid out as a CCF file
// for its model, with the memory report they print of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ccf/ccf_models.h"
#include "ccf/ccf_writer.h"
#include "csf/csf_node.h"
#include "mapping/ccf_from_csf.h"

namespace carousix::job {

// What a command adds to the report of a file too large for its model, before the end of it:
// lines of text, each ending in a newline, that go out in the same message.
using TooLargeAdvice = std::function<std::string(const ccf::MemoryReport&)>;

// Lays `compiled` out as the bytes of a CCF file for its model, into `image`. When the file does
// not fit the model's memory, prints so (an error; with `force` a warning), naming the output and
// what takes the space, then what `advise` (if given) adds, all in one message; without `force`
// it then says that nothing is written and gives false. `report`, when given, gets the lines of
// the memory report in that message.
[[nodiscard]] bool layOutCompiled(const mapping::CompiledCsf& compiled, std::string_view outputName,
                                  bool force, ccf::CcfImage& image,
                                  const TooLargeAdvice& advise = {}, std::string* report = nullptr);

// The memory report of `compiled` laid out for its model, without a word of its own; none when
// it cannot be laid out (the writer's messages are then printed).
std::optional<ccf::MemoryReport> memoryReportOf(const mapping::CompiledCsf& compiled);

// 1234567 as "1,234,567".
std::string grouped(std::size_t value);

// "line 4", "lines 4, 9 and 12", "lines 4, 9, 12, 15, 20 and 31 more".
std::string linesText(const mapping::LineSample& lines);

// A text left to be read in the encoding it is in (no --encoding) that is not valid UTF-8 but
// holds lines that are: put together from a UTF-8 file and a Windows-1252 one, whatever it is
// read as, some of its texts come out wrong on the remote. False, after an error naming the
// lines of both kinds, for such a text.
[[nodiscard]] bool checkOneEncoding(std::string_view text, std::string_view fileName,
                                    const mapping::CompileOptions& options);

// A note when the model asked for (--model) is of another kind, another capability word, than
// the one the CSF's own Model(...) or Capability(...) names: the file is then laid out as that
// model's, not as the remote it was made for.
void noteOtherKind(const mapping::CompiledCsf& compiled, const mapping::CompileOptions& options,
                   std::string_view fileName);

// The line said once `image` is written: its size and its share of the model's memory.
std::string writtenLine(const ccf::CcfImage& image, std::string_view outputName);
void printWritten(const ccf::CcfImage& image, std::string_view outputName);

// What the root's Model(...) or Capability(...) statement names: the capability word, and the
// model when a Model(...) names one.
struct OwnKind {
  std::optional<std::uint32_t> capability;
  const ccf::RemoteModel* model = nullptr;
};
OwnKind ownKind(const csf::CsfNode& root);

// The capability word of ownKind, if any.
std::optional<std::uint32_t> ownCapability(const csf::CsfNode& root);

}  // namespace carousix::job
