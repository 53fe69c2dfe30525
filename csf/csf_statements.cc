/*
 * Writes a statement as keyword and parenthesised arguments, taken as given; statementLine adds
 * the semicolon.
 */
#include "csf/csf_statements.h"

#include <algorithm>

#include "text/ascii.h"

namespace carousix::csf {
namespace {

// Checks the number of rows, not their order: two swapped rows would pass and give wrong keywords.
static_assert(kStatements.size() == static_cast<std::size_t>(Statement::kUnknownAction) + 1);

std::string statementText(Statement statement, std::string_view arguments, std::string_view end) {
  const std::string_view keyword = keywordOf(statement);
  std::string text;
  // The 2 is for the parentheses.
  text.reserve(keyword.size() + arguments.size() + 2 + end.size());
  text.append(keyword).append(1, '(').append(arguments).append(1, ')').append(end);
  return text;
}

}  // namespace

std::string statementCall(Statement statement, std::string_view arguments) {
  return statementText(statement, arguments, "");
}

std::string statementLine(Statement statement, std::string_view arguments) {
  return statementText(statement, arguments, ";");
}

}  // namespace carousix::csf
