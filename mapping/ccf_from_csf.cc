// The compiler's entry points, and the messages, statements and arguments all its sections read.
#include "mapping/ccf_from_csf.h"

#include <algorithm>
#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "mapping/ccf_from_csf_internal.h"
#include "mapping/csf_source_lines.h"
#include "mapping/text_encoding.h"
#include "text/console.h"
#include "text/report.h"
#include "text/text_format.h"

namespace carousix::mapping {
namespace compiler {

// ---- Messages, statements and their arguments ----

bool Compiler::fail(const csf::CsfNode& node, const char* format, ...) const {
  va_list args;
  va_start(args, format);
  // The message is formatted in full first and then handed on through "%s", so a percent sign in a
  // name or text taken from the source is not read as a format again.
  const std::string message = text::formatTextV(format, args);
  va_end(args);
  text::reportErrorAt(location(node), "%s", message.c_str());
  // The result is false in every case, so a caller can report and give up in one statement,
  // `return fail(...)`.
  return false;
}

// Unlike fail, this returns nothing: the caller goes on with the value it warned of.
void Compiler::warn(const csf::CsfNode& node, const char* format, ...) const {
  va_list args;
  va_start(args, format);
  const std::string message = text::formatTextV(format, args);
  va_end(args);
  text::reportWarningAt(location(node), "%s", message.c_str());
}

namespace {

// The statements whose last argument is the rest of their list (kStatements' mostArguments).
constexpr std::size_t kRestStatementCount = [] {
  // Counted in a pass of its own because the size of the array below must be known at compile
  // time.
  std::size_t count = 0;
  for (const csf::StatementKind& kind : csf::kStatements)
    count += kind.mostArguments != SIZE_MAX ? 1 : 0;
  return count;
}();
constexpr auto kRestStatements = [] {
  std::array<const csf::StatementKind*, kRestStatementCount> kinds{};
  std::size_t next = 0;
  for (const csf::StatementKind& kind : csf::kStatements) {
    // Must be the same test as in the count. With a narrower one, null pointers would stay at the
    // end of the array, and mostArguments dereferences each entry.
    if (kind.mostArguments != SIZE_MAX) kinds[next++] = &kind;
  }
  return kinds;
}();

// The most arguments a statement takes before its last argument is the rest of the list.
std::size_t mostArguments(std::string_view keyword) {
  // Most statements are none of these: their length and first letter rule them out at once.
  // kFirstLetters[length] has bit i set where a name of that length begins with letter i.
  static constexpr std::array<std::uint32_t, 32> kFirstLetters = [] {
    // Indexed by the length of the name, with a bit for its first letter: a name of five letters
    // that begins with D sets bit 3 of entry 5. A keyword of 32 letters or more in kStatements
    // would index beyond the array and fail to compile.
    std::array<std::uint32_t, 32> letters{};
    for (const csf::StatementKind* kind : kRestStatements) {
      letters[kind->keyword.size()] |=
          std::uint32_t{1} << (text::asciiLower(static_cast<unsigned char>(kind->keyword[0])) -
                               'a');
    }
    return letters;
  }();
  // An empty keyword has no first letter to look at, and a length of 32 or more has no entry in
  // the table.
  if (keyword.empty() || keyword.size() >= kFirstLetters.size()) return SIZE_MAX;
  const unsigned char first = text::asciiLower(static_cast<unsigned char>(keyword.front()));
  // The letter test comes first to keep the shift between 0 and 25; another character could give a
  // negative or too large shift, which is undefined.
  if (!text::isAsciiLower(first) || (kFirstLetters[keyword.size()] >> (first - 'a') & 1u) == 0) {
    return SIZE_MAX;
  }
  // Passing the filter proves nothing yet: another statement may share length and first letter, so
  // the name is still compared whole.
  for (const csf::StatementKind* kind : kRestStatements) {
    if (sameName(keyword, kind->keyword)) return kind->mostArguments;
  }
  return SIZE_MAX;
}

}  // namespace

bool Compiler::split(const csf::CsfNode& node, csf::StatementFields& fields) const {
  const char* why = "";
  // mostArguments is handed over as a function, since the keyword it needs is known only once the
  // statement is being split.
  if (csf::splitStatementInto(statementText(node), mostArguments, fields, why)) return true;
  return fail(node, "%.*s %s", size(fields.keyword), fields.keyword.data(), why);
}

bool Compiler::expectArguments(const csf::CsfNode& node, const csf::StatementFields& fields,
                               std::size_t least, std::size_t most) const {
  // Both limits are included. With least and most 1 and three arguments the message is "takes 1
  // argument, not 3"; with 2 and 4 and five arguments, "takes 2 to 4 arguments, not 5".
  const std::size_t count = fields.arguments.size();
  if (count >= least && count <= most) return true;
  const std::string_view keyword = fields.keyword;
  if (least == most) {
    return fail(node, "%.*s takes %zu argument%s, not %zu", size(keyword), keyword.data(), least,
                least == 1 ? "" : "s", count);
  }
  return fail(node, "%.*s takes %zu to %zu arguments, not %zu", size(keyword), keyword.data(),
              least, most, count);
}

// Requires `at` to be below the number of arguments, so the count has to be checked first, as
// expectArguments does. `value` is set only on success. `at` counts from 0, but the message counts
// from 1.
bool Compiler::numberArgument(const csf::CsfNode& node, const csf::StatementFields& fields,
                              std::size_t at, std::uint32_t most, std::uint32_t& value) const {
  const csf::Argument& argument = fields.arguments[at];
  const std::optional<std::uint32_t> number = csf::parseNumber(argument.text);
  // A number in quotes is a text and is refused, even when its digits are within the range.
  if (number && !argument.quoted && *number <= most) {
    value = *number;
    return true;
  }
  return fail(node, "%.*s: argument %zu (\"%.*s\") must be a number from 0 to %u",
              size(fields.keyword), fields.keyword.data(), at + 1, size(argument.text),
              argument.text.data(), most);
}

void Compiler::noteUndefinedValue(const csf::CsfNode& node, const csf::StatementFields& fields,
                                  const char* field, std::uint32_t value,
                                  std::uint32_t defined) const {
  // `defined` is the highest value the remote defines: with 5, a 5 passes silently and a 6 is
  // warned of. The value itself is not changed.
  if (value <= defined) return;
  warn(node, "%.*s: the %s %u is above %u, which the remote does not define; written as it is",
       size(fields.keyword), fields.keyword.data(), field, value, defined);
}

bool Compiler::storeText(const csf::CsfNode& node, std::string_view raw, std::string& out) const {
  if (encoding_ == TextEncoding::kUtf8) {
    std::vector<char32_t> missing;
    // Two different failures come back: no result at all means the bytes are not UTF-8, while
    // characters without a Windows-1252 form are gathered in `missing` beside a result that has
    // "?" for them.
    std::optional<std::string> converted = utf8ToCp1252(raw, missing);
    if (!converted) return fail(node, "text \"%.*s\" is not valid UTF-8", size(raw), raw.data());
    std::string list;
    for (const char32_t character : missing) {
      if (!list.empty()) list += ", ";
      list += describeCharacter(character);
    }
    // With the lossy option the missing characters cost a warning and the text is stored; without
    // it the same list of characters goes into the error, and `out` keeps what it held.
    if (!missing.empty() && options_.lossy) {
      warn(node, "text \"%.*s\" holds characters the remote cannot show: %s, each stored as \"?\"",
           size(raw), raw.data(), list.c_str());
    } else if (!missing.empty()) {
      return fail(node,
                  "text \"%.*s\" holds characters the remote cannot show (not in Windows-1252): "
                  "%s; --lossy puts \"?\" in their place",
                  size(raw), raw.data(), list.c_str());
    }
    out = std::move(*converted);
  } else {
    // The remote's texts are Windows-1252, so text read in that encoding is copied byte for byte
    // and no character can be missing.
    out.assign(raw);
  }
  // Measured after the conversion, because the limit is on stored bytes: "Björk" is six bytes in
  // UTF-8 but five as stored. `out` already holds the long text when this fails.
  if (out.size() > kMaxText) {
    return fail(node, "text \"%.*s...\" is %zu bytes long; the remote stores at most %zu", 32,
                out.data(), out.size(), kMaxText);
  }
  return true;
}

bool Compiler::storeOptionalText(const csf::CsfNode& node, std::optional<std::string_view> raw,
                                 std::optional<std::string>& out) const {
  // Cleared first, so neither an absent text nor a failed one leaves an earlier value behind. An
  // absent text is a success with no value, which differs from an empty text.
  out.reset();
  if (!raw) return true;
  std::string text;
  if (!storeText(node, *raw, text)) return false;
  out = std::move(text);
  return true;
}

bool Compiler::picture(const csf::CsfNode& node, std::string_view name, Index& icon) {
  // iconFor may give an icon that is already there or add one. Comparing the count before and
  // after tells which, so a line is noted just for a new icon, from the statement that first used
  // it.
  const std::size_t known = config_.icons.size();
  if (!pictures_->iconFor(
          name, [&] { return where(node); }, icon))
    return false;
  if (config_.icons.size() > known) noteLine(ElementKind::kIcon, &node);
  return true;
}

}  // namespace compiler

using ccf::Configuration;
using ccf::ElementKind;
using ccf::ElementRef;
using ccf::Index;

namespace {

// The encoding the texts are read in, said once when they hold any byte beyond ASCII.
TextEncoding chooseEncoding(const std::string& fileName, bool ascii, bool validUtf8,
                            TextEncoding asked) {
  // An encoding the user asked for is taken without a check and without a message.
  if (asked != TextEncoding::kAuto) return asked;
  // Plain ASCII counts as valid UTF-8; it reads the same either way, which is why nothing is
  // printed for it.
  const TextEncoding chosen = validUtf8 ? TextEncoding::kUtf8 : TextEncoding::kCp1252;
  if (!ascii) {
    text::consolePrint("Reading %s as %s%s\n", fileName.c_str(),
                       std::string(textEncodingName(chosen)).c_str(),
                       chosen == TextEncoding::kUtf8 ? "" : " (it is not valid UTF-8)");
  }
  return chosen;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TextEncoding chooseEncoding(const CsfSource& source, TextEncoding asked) {
  // Returns before the two scans over the whole text, whose results an asked encoding would not
  // use.
  if (asked != TextEncoding::kAuto) return asked;
  return chooseEncoding(source.fileName, isAscii(source.text), isValidUtf8(source.text), asked);
}

// The same for the texts of a tree: a line break, which ends every statement of its text, is
// ASCII, so the text is valid UTF-8 when each statement is.
TextEncoding chooseEncoding(const csf::CsfNode& root, const std::string& fileName,
                            TextEncoding asked) {
  if (asked != TextEncoding::kAuto) return asked;
  bool ascii = true;
  bool valid = true;
  // The tree is walked with a stack of its own, so its depth does not use up the call stack. The
  // order of the visits does not matter: one statement beyond ASCII or one invalid statement
  // settles its flag.
  std::vector<const csf::CsfNode*> stack{&root};
  while (!stack.empty()) {
    const csf::CsfNode* node = stack.back();
    stack.pop_back();
    // A node without text counts as empty text, which is ASCII and changes neither flag.
    const std::string_view text = node->text().value_or(std::string_view());
    if (!isAscii(text)) {
      ascii = false;
      valid = valid && isValidUtf8(text);
    }
    for (const csf::CsfNode* child : node->children()) stack.push_back(child);
  }
  return chooseEncoding(fileName, ascii, valid, asked);
}

}  // namespace

bool compileCsf(const CsfSource& source, const CompileOptions& options, CompiledCsf& out) {
  // Clears the result first, so after a failure `out` holds nothing of an earlier compilation,
  // just what was filled in before the failing step.
  out = CompiledCsf();
  out.fileName = source.fileName;
  csf::CsfLineList lines;
  lines.addText(source.text);
  if (lines.size() == 0) {
    text::reportErrorAt(text::Location::inFile(source.fileName), "no statements");
    return false;
  }
  // Kept in `out` rather than in a local variable because describeCompiledElement looks up lines
  // after the compilation is over.
  out.sourceLines = std::make_unique<CsfSourceLines>(source.text);
  const CsfSourceLines& sourceLines = *out.sourceLines;
  if (sourceLines.structureErrorLine() != 0) {
    text::reportErrorAt(text::Location::atLine(source.fileName, sourceLines.structureErrorLine()),
                        "%s", sourceLines.structureError());
    return false;
  }
  if (sourceLines.ignoredLines() > 0) {
    text::reportWarningAt(text::Location::atLine(source.fileName, sourceLines.firstIgnoredLine()),
                          "%zu line%s after the end of the root statement ignored",
                          sourceLines.ignoredLines(), sourceLines.ignoredLines() == 1 ? "" : "s");
  }
  out.tree = std::make_unique<csf::CsfNode>();
  std::size_t cursor = 0;
  if (!out.tree->parse(lines, cursor)) return false;
  // Has to follow the parse: it ties the source lines to the tree's nodes, and messages about a
  // node need its line.
  out.sourceLines->attach(*out.tree);
  const TextEncoding encoding = chooseEncoding(source, options.encoding);
  compiler::Compiler compiler(source, options, encoding, *out.sourceLines, out);
  return compiler.run(*out.tree);
}

bool compileCsfTree(std::unique_ptr<csf::CsfNode> root, const CsfSource& source,
                    const CompileOptions& options, CompiledCsf& out) {
  // `root` must not be null, as it is dereferenced below. It is taken over by value, so clearing
  // `out` cannot destroy it even if the caller moved it out of that same `out`.
  out = CompiledCsf();
  out.fileName = source.fileName;
  out.tree = std::move(root);
  // The line numbers are made from the tree here, not from source.text, and the encoding below is
  // judged from the tree's statements too.
  out.sourceLines = std::make_unique<CsfSourceLines>(*out.tree);
  out.sourceLines->attach(*out.tree);
  const TextEncoding encoding = chooseEncoding(*out.tree, source.fileName, options.encoding);
  compiler::Compiler compiler(source, options, encoding, *out.sourceLines, out);
  return compiler.run(*out.tree);
}

// Gives, for example, remote.csf:12: device "TV". What is not known is left out: without a
// statement there is no line number, and an index beyond its table adds no name, so the result can
// be the bare file name.
std::string describeCompiledElement(const CompiledCsf& compiled, ElementRef element) {
  const auto& statements = compiled.statements[static_cast<std::size_t>(element.kind)];
  std::string text = compiled.fileName;
  // An element may lie beyond the noted statements or have a null entry there, and a result that
  // failed early has no sourceLines; each is tested before it is used.
  if (element.index < statements.size() && statements[element.index] && compiled.sourceLines) {
    text.push_back(':');
    text += std::to_string(compiled.sourceLines->lineOf(*statements[element.index]));
  }
  const Configuration& configuration = compiled.configuration;
  const auto named = [&](const char* kind, const std::optional<std::string>& name) {
    // An element without a name is shown with empty quotes, so that its kind is still told.
    text += std::string(": ") + kind + " \"" + name.value_or("") + "\"";
  };
  const Index i = element.index;
  switch (element.kind) {
    case ElementKind::kDevice:
      if (i < configuration.devices.size()) named("device", configuration.devices[i].name);
      break;
    case ElementKind::kPanel:
      if (i < configuration.panels.size()) named("panel", configuration.panels[i].name);
      break;
    case ElementKind::kFrame:
      if (i < configuration.frames.size()) named("frame", configuration.frames[i].name);
      break;
    case ElementKind::kButton:
      // Buttons are told apart by their label, where the other named kinds use a name.
      if (i < configuration.buttons.size()) named("button", configuration.buttons[i].label);
      break;
    case ElementKind::kIrCode:
      if (i < configuration.irCodes.size()) named("IR code", configuration.irCodes[i].name);
      break;
    case ElementKind::kIcon:
      text += ": picture";
      break;
    case ElementKind::kTimer:
      text += ": timer";
      break;
    case ElementKind::kHeader:
      break;
  }
  return text;
}

}  // namespace carousix::mapping
