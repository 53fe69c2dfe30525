#include "csf/csf_statements.h"

#include <algorithm>

#include "text/ascii.h"

namespace carousix::csf {
namespace {

static_assert(kStatements.size() == static_cast<std::size_t>(Statement::kUnknownAction) + 1);

constexpr std::size_t kLongestKeyword = 32;

// The statements ordered by the length of their keyword, and where each length begins: a
// keyword is compared only with those of its own length.
struct KeywordIndex {
  std::array<std::uint8_t, kStatements.size()> byLength{};
  std::array<std::uint8_t, kLongestKeyword + 2> firstOfLength{};
};

constexpr KeywordIndex makeKeywordIndex() {
  KeywordIndex index;
  std::size_t next = 0;
  for (std::size_t length = 0; length <= kLongestKeyword; ++length) {
    index.firstOfLength[length] = static_cast<std::uint8_t>(next);
    for (std::size_t i = 0; i < kStatements.size(); ++i) {
      if (kStatements[i].keyword.size() == length)
        index.byLength[next++] = static_cast<std::uint8_t>(i);
    }
  }
  index.firstOfLength[kLongestKeyword + 1] = static_cast<std::uint8_t>(next);
  return index;
}

constexpr KeywordIndex kKeywordIndex = makeKeywordIndex();
static_assert(kKeywordIndex.firstOfLength[kLongestKeyword + 1] == kStatements.size(),
              "a keyword is longer than kLongestKeyword");

std::string statementText(Statement statement, std::string_view arguments,
                          std::string_view end) {
  const std::string_view keyword = keywordOf(statement);
  std::string text;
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

std::optional<Statement> findStatement(std::string_view keyword) {
  if (keyword.size() > kLongestKeyword) return std::nullopt;
  const std::size_t first = kKeywordIndex.firstOfLength[keyword.size()];
  const std::size_t last = kKeywordIndex.firstOfLength[keyword.size() + 1];
  for (std::size_t at = first; at < last; ++at) {
    const std::uint8_t i = kKeywordIndex.byLength[at];
    const std::string_view name = kStatements[i].keyword;
    if (keyword == name || text::equalsFolded(keyword, name)) return static_cast<Statement>(i);
  }
  return std::nullopt;
}

}  // namespace carousix::csf
