/*
 * Lays a compiled configuration out as CCF bytes and words what is said about its size.
 * layOutCompiled runs the writer, and when the memory report says that the image does not fit, it
 * joins that report, the lines about larger remotes and the CD List device, and the caller's
 * advice into one message. memoryReportOf takes the same way through writerOptionsFor but keeps
 * only the report. The rest looks at the source text: ownKind reads the model or capability that a
 * CSF tree names, noteOtherKind compares it with the one asked for, and checkOneEncoding refuses a
 * text of mixed character sets.
 */
#include "job/compiled_ccf.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ccf/ccf_models.h"
#include "csf/csf_statements.h"
#include "csf/statement_fields.h"
#include "text/console.h"
#include "text/report.h"
#include "text/text_format.h"

namespace carousix::job {

using text::consolePrint;
using text::formatText;
using text::reportError;
using text::reportWarning;

namespace {

// The share of the model's memory the generated CD List device takes, when there is one.
std::string cdListShare(const ccf::MemoryReport& memory, const mapping::CompiledCsf& compiled) {
  std::string text;
  for (const ccf::DeviceMemory& device : memory.perDevice) {
    // Entries for kNone are skipped first, so that a cdListDevice that is itself kNone matches
    // nothing.
    if (device.device == ccf::kNone || device.device != compiled.cdListDevice) continue;
    text += formatText(
        "The generated CD List device takes %s bytes, %.1f%% of the %s's memory\n",
        grouped(device.total()).c_str(),
        100.0 * static_cast<double>(device.total()) / static_cast<double>(memory.modelBytes),
        std::string(memory.modelName).c_str());
  }
  return text;
}

// The precision of "%.*s" must be an int, and a string_view need not end in a NUL, so views are
// printed with their length.
int size(std::string_view text) { return static_cast<int>(text.size()); }

// The model with the most memory of those laid out as `capability` is (gray, colour, Marantz or
// custom, with or without colour).
const ccf::RemoteModel& largestOfItsKind(std::uint32_t capability) {
  const ccf::RemoteModel* largest = nullptr;
  for (const ccf::RemoteModel& model : ccf::remoteModels()) {
    // Layout and colour are compared, not the capability word itself, so models with different
    // words can count as one kind here.
    if (ccf::deviceLayoutOf(model.capability) != ccf::deviceLayoutOf(capability) ||
        ccf::isColour(model.capability) != ccf::isColour(capability)) {
      continue;
    }
    // Strictly more: of two models with equal memory the one earlier in the table stays.
    if (!largest || model.memoryKb > largest->memoryKb) largest = &model;
  }
  // The fallback is dereferenced at once, so the model table must keep an entry named TS1000.
  return largest ? *largest : *ccf::findModel("TS1000");
}

// A line saying so when no remote of the file's kind has the memory for it.
std::string whenNoRemoteHoldsIt(const ccf::MemoryReport& memory, std::uint32_t capability) {
  const ccf::RemoteModel& largest = largestOfItsKind(capability);
  // The operand is widened before the multiplication; a model of 2048 KB gives 2,097,152 bytes.
  const std::size_t largestBytes = std::size_t{largest.memoryKb} * 1024;
  // A file of exactly the largest model's size still counts as held.
  if (memory.fileBytes <= largestBytes) return "";
  return formatText("No remote of its kind holds it: the largest, the %.*s, has %s bytes\n",
                    size(largest.name), largest.name.data(), grouped(largestBytes).c_str());
}

// "lines 3 and 5 hold", "line 3 holds".
std::string hold(std::string lines, const mapping::LineSample& sample) {
  // The verb follows the total count, as linesText does, not the number of lines listed.
  return lines + (sample.count == 1 ? " holds" : " hold");
}

// " (TSU2000, RAV2000, RAV2000Z)": the models of that capability word, if any.
std::string modelsOfKind(std::uint32_t capability) {
  std::string names;
  for (const ccf::RemoteModel& model : ccf::remoteModels()) {
    // Here the whole capability word must be equal, a narrower test than the one in
    // largestOfItsKind.
    if (model.capability == capability)
      names += (names.empty() ? "" : ", ") + std::string(model.name);
  }
  return names.empty() ? "" : " (" + names + ")";
}

// The describe callback keeps a reference to `compiled`, so the options must not outlive it. Both
// callers pass them straight to writeCcf.
ccf::WriterOptions writerOptionsFor(const mapping::CompiledCsf& compiled) {
  ccf::WriterOptions writerOptions;
  writerOptions.capability = compiled.configuration.header.capability;
  writerOptions.model = ccf::findModel(compiled.modelName);
  writerOptions.describe = [&compiled](ccf::ElementRef element) {
    return mapping::describeCompiledElement(compiled, element);
  };
  return writerOptions;
}

}  // namespace

// The first Model or Capability statement among the root's direct children decides. When it is
// malformed, or names an unknown model, the search ends with an empty result and does not go on to
// a later statement.
OwnKind ownKind(const csf::CsfNode& root) {
  for (const csf::CsfNode* child : root.children()) {
    const std::string_view text = child->text().value_or(std::string_view());
    const std::optional<csf::Statement> statement = csf::findStatement(csf::statementKeyword(text));
    const bool model = statement == csf::Statement::kModel;
    if (!model && statement != csf::Statement::kCapability) continue;
    const char* why = "";
    const std::optional<csf::StatementFields> fields = csf::splitStatement(text, why);
    if (!fields || fields->arguments.size() != 1) return {};
    const std::string_view argument = fields->arguments[0].text;
    // A Capability statement gives the word alone and leaves the model null; a caller that needs a
    // model must look one up from the word.
    if (!model) return {csf::parseNumber(argument), nullptr};
    const ccf::RemoteModel* found = ccf::findModel(argument);
    if (!found) return {};
    return {found->capability, found};
  }
  return {};
}

std::optional<std::uint32_t> ownCapability(const csf::CsfNode& root) {
  return ownKind(root).capability;
}

std::string grouped(std::size_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, this one included, are a multiple of
    // three: in 1234567 at i = 1 (6 left) and i = 4 (3 left). Without i > 0, 123456 would begin
    // with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string linesText(const mapping::LineSample& lines) {
  std::string text = lines.count == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < lines.first.size(); ++i) {
    const bool last = i + 1 == lines.first.size() && lines.count == lines.first.size();
    text += (i == 0 ? "" : last ? " and " : ", ") + std::to_string(lines.first[i]);
  }
  if (lines.count > lines.first.size()) {
    text += " and " + grouped(lines.count - lines.first.size()) + " more";
  }
  return text;
}

bool checkOneEncoding(std::string_view text, std::string_view fileName,
                      const mapping::CompileOptions& options) {
  // An encoding chosen by the user settles the question, and a text that is valid UTF-8 throughout
  // has nothing to mix.
  if (options.encoding != mapping::TextEncoding::kAuto || mapping::isValidUtf8(text)) return true;
  const mapping::LinesByEncoding lines = mapping::linesByEncoding(text);
  // Not valid as a whole, yet no line counted as UTF-8: the text is in one other character set,
  // which is no mixture.
  if (lines.utf8.count == 0) return true;
  reportError(
      "%.*s mixes two character sets: %s UTF-8, %s other bytes (Windows-1252, it "
      "seems), and no one reading shows them all right; convert the file the UTF-8 texts came "
      "from (a CD list?) to Windows-1252 and make this one again, or say how to read it with "
      "--encoding cp1252 or --encoding utf-8",
      size(fileName), fileName.data(), hold(linesText(lines.utf8), lines.utf8).c_str(),
      hold(linesText(lines.other), lines.other).c_str());
  return false;
}

void noteOtherKind(const mapping::CompiledCsf& compiled, const mapping::CompileOptions& options,
                   std::string_view fileName) {
  // The comparison needs both sides: a model asked for, and the tree that holds the file's own
  // statement.
  if (options.model.empty() || !compiled.tree) return;
  const std::optional<std::uint32_t> own = ownCapability(*compiled.tree);
  const std::uint32_t asked = compiled.configuration.header.capability;
  // Two model names that share a capability word are the same kind, so asking for one in place of
  // the other gives no note.
  if (!own || *own == asked) return;
  consolePrint(
      "Note: %.*s is made for a remote of capability 0x%08X%s; it is compiled for the %s "
      "(0x%08X), another kind, as --model asks\n",
      size(fileName), fileName.data(), *own, modelsOfKind(*own).c_str(), compiled.modelName.c_str(),
      asked);
}

bool layOutCompiled(const mapping::CompiledCsf& compiled, std::string_view outputName, bool force,
                    ccf::CcfImage& image, const TooLargeAdvice& advise, std::string* report) {
  // On this return `report` is left untouched, and nothing is added here to what the writer
  // reports.
  if (!ccf::writeCcf(compiled.configuration, writerOptionsFor(compiled), image)) return false;
  const ccf::MemoryReport& memory = image.memory;
  // A file that fits leaves before `report` is set, so the caller's string changes only for one
  // too large.
  if (memory.fits()) return true;
  // One message, so that all its lines go where its first goes.
  const std::string memoryReport = ccf::formatMemoryReport(memory, outputName);
  if (report != nullptr) *report = memoryReport;
  std::string message = memoryReport +
                        whenNoRemoteHoldsIt(memory, compiled.configuration.header.capability) +
                        cdListShare(memory, compiled);
  if (advise) message += advise(memory);
  if (!force) message += "Nothing written: --force writes it anyway\n";
  // The parts end in newlines; the last one is dropped because the report functions are given
  // their text without one.
  if (message.ends_with('\n')) message.pop_back();
  if (force) {
    // The message is an argument and not the format, since it holds percent signs of its own and
    // names from outside.
    reportWarning("%s", message.c_str());
  } else {
    reportError("%s", message.c_str());
  }
  // The image is already filled at this point, so a caller must go by this result before writing
  // it.
  return force;
}

// The whole file is laid out just to measure it, and the bytes are dropped on return. A
// configuration too large for its model still gives a report; only a failed layout gives none.
std::optional<ccf::MemoryReport> memoryReportOf(const mapping::CompiledCsf& compiled) {
  ccf::CcfImage image;
  if (!ccf::writeCcf(compiled.configuration, writerOptionsFor(compiled), image)) {
    return std::nullopt;
  }
  return image.memory;
}

std::string writtenLine(const ccf::CcfImage& image, std::string_view outputName) {
  const ccf::MemoryReport& memory = image.memory;
  return formatText("Wrote %.*s: %s bytes, %.1f%% of the %s bytes of a %s%s\n", size(outputName),
                    outputName.data(), grouped(memory.fileBytes).c_str(), memory.percentOfModel(),
                    grouped(memory.modelBytes).c_str(), std::string(memory.modelName).c_str(),
                    memory.fits() ? "" : " (forced: it does not fit)");
}

void printWritten(const ccf::CcfImage& image, std::string_view outputName) {
  consolePrint("%s", writtenLine(image, outputName).c_str());
}

}  // namespace carousix::job
