// A CSF statement taken apart: its keyword and its arguments. Strings have no escapes: a quoted
// argument ends at the first `"` followed (after white space) by a `,` or the end of the list.
// The header of a Frame or Button may hold quotes, commas and `)` in its name, so its numeric
// fields are taken from the right. A trailing `;` and `/* ... */` comment are dropped; a `//`
// comment after them is dropped by withoutLineComment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carousix::csf {

struct Argument {
  std::string_view text;  // without its quotes
  bool quoted = false;
};

struct StatementFields {
  std::string_view keyword;  // the text before "(", trimmed
  std::vector<Argument> arguments;
};

// The statement without a comment that follows its closing ")" (and its ";" or "/* ... */")
// and begins with "//", to the end of the line. A "//" inside a string is no comment: one with an
// odd number of quotes before it is taken to stand in a string, and so is one with a quote after
// it in a statement that ends with its ")" as it is.
std::string_view withoutLineComment(std::string_view statement);

// The keyword alone: the text before "(" (or the whole text), trimmed.
std::string_view statementKeyword(std::string_view statement);

// The statement's arguments; none when it has no "(...)" list or a quoted argument is not
// closed, with `why` saying which. Of a statement that takes at most `most` arguments, the last
// one is the whole rest of the list: a string there ends at the list's last quote, and so may
// hold quotes and commas.
std::optional<StatementFields> splitStatement(std::string_view statement, const char*& why,
                                              std::size_t most = SIZE_MAX);

// The same into `fields`, whose storage is kept for the next statement (a compiler splits
// millions), taking at most `mostArguments(keyword)` arguments. False, with `why`, where
// splitStatement gives none; the keyword is set either way.
using MostArguments = std::size_t (*)(std::string_view keyword);
[[nodiscard]] bool splitStatementInto(std::string_view statement, MostArguments mostArguments,
                                      StatementFields& fields, const char*& why);

// The same statement read leniently, as a page that draws any file reads it, refusing nothing:
// "Keyword(arguments) anything". The keyword ends at the first blank or "(" (a text without "("
// after its keyword is all keyword, with no arguments); the list ends at the first ")" outside
// a string, whatever follows it; a quote closes a string before a comma or a ")" as well as at
// the end; a text after a string's closing quote joins it; no argument takes the rest of the
// list. Each quoted argument is kept as written, every other trimmed; "Keyword()" has none.
struct StatementParts {
  std::string keyword;
  std::vector<std::string> arguments;
};
StatementParts splitStatementLeniently(std::string_view text);
// Only its keyword, as splitStatementLeniently reads it; `listStart`, when given, is set to where
// the argument list starts, after its "(" (npos where there is none).
std::string_view lenientKeyword(std::string_view text, std::size_t* listStart = nullptr);

// A Frame or Button header: the name (its quotes removed when it has them; none when the field
// is empty) and `count` numbers from the right. None when those fields are not numbers.
struct HeaderFields {
  std::optional<std::string_view> name;
  std::vector<std::uint64_t> numbers;
};
std::optional<HeaderFields> splitHeader(std::string_view statement, std::size_t count);

// A decimal number, or hexadecimal after "0x"; none for anything else or above 2^32 - 1.
std::optional<std::uint32_t> parseNumber(std::string_view text);

}  // namespace carousix::csf
