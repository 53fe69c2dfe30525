/*
 * Checks the statement table against its lookup and against texts in the source tree that have to
 * stay in step with it: the language description and the fuzz dictionaries. The description is
 * checked both ways, keywords against its text and its statement tables against kStatements, while
 * the dictionaries are only searched for the keywords. The helpers before the tests scan the
 * description by plain character search.
 */
#include "csf/csf_statements.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "tests/support/test_support.h"
#include "text/ascii.h"

namespace carousix::csf {
namespace {

using testing::readWholeFile;

// Reads from the source tree at run time, so the tests that use it need that tree where
// CAROUSIX_SOURCE_DIR says.
std::string sourceFile(std::string_view path) {
  return readWholeFile(std::string(CAROUSIX_SOURCE_DIR) + "/" + std::string(path));
}

bool isKeywordByte(char c) {
  // As unsigned char, a byte above 127 does not become a negative value.
  const auto byte = static_cast<unsigned char>(c);
  return text::isAsciiDigit(byte) || text::isAsciiLower(text::asciiLower(byte)) || c == '+' ||
         c == '-';
}

// The keyword a text begins with: letters, digits, "+" and "-".
std::string_view leadingKeyword(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && isKeywordByte(text[end])) ++end;
  return text.substr(0, end);
}

// Whether `text` names `keyword` as a statement: the whole word, followed by "(" or a closing
// "`" (as a table names a statement of the same shape as the one before it).
bool namesStatement(std::string_view text, std::string_view keyword) {
  for (std::size_t at = text.find(keyword); at != std::string_view::npos;
       at = text.find(keyword, at + 1)) {
    const std::size_t end = at + keyword.size();
    const bool wordStart = at == 0 || !isKeywordByte(text[at - 1]);
    const bool statementEnd = end < text.size() && (text[end] == '(' || text[end] == '`');
    if (wordStart && statementEnd) return true;
  }
  return false;
}

// The keywords the language's description lists in the first column of its statement tables.
std::set<std::string, std::less<>> documentedStatements(std::string_view document) {
  std::set<std::string, std::less<>> keywords;
  bool inTable = false;
  std::size_t start = 0;
  while (start < document.size()) {
    std::size_t end = document.find('\n', start);
    if (end == std::string_view::npos) end = document.size();
    const std::string_view line = document.substr(start, end - start);
    start = end + 1;
    if (!line.starts_with('|')) {
      inTable = false;
      continue;
    }
    // This header row turns reading on until a line without a leading bar; tables with another
    // header are skipped.
    if (line.starts_with("| statement |")) inTable = true;
    if (!inTable) continue;
    // Without a second bar find gives npos, and substr then takes the rest of the line.
    const std::string_view cell = line.substr(1, line.find('|', 1) - 1);
    // Each "`...`" span of the cell names one statement.
    for (std::size_t open = cell.find('`'); open != std::string_view::npos;) {
      const std::size_t close = cell.find('`', open + 1);
      if (close == std::string_view::npos) break;
      const std::string_view keyword = leadingKeyword(cell.substr(open + 1, close - open - 1));
      if (!keyword.empty()) keywords.emplace(keyword);
      open = cell.find('`', close + 1);
    }
  }
  return keywords;
}

TEST(StatementTableTest, FindsEveryKeywordWhateverItsLetterCase) {
  for (std::size_t i = 0; i < kStatements.size(); ++i) {
    const auto statement = static_cast<Statement>(i);
    const std::string_view keyword = keywordOf(statement);
    // The table's own spelling is met by the exact comparison; the capitals below need the folded
    // one, except where a keyword such as IR is all capitals.
    EXPECT_EQ(findStatement(keyword), statement) << keyword;
    std::string upper(keyword);
    for (char& c : upper) c = static_cast<char>(text::asciiUpper(static_cast<unsigned char>(c)));
    EXPECT_EQ(findStatement(upper), statement) << upper;
  }
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero byte, so "Device\0" has 7 bytes and is not cut to Device. The
  // last text has 42, more than kLongestKeyword, and must be refused before its length is used as
  // an index.
  const std::string_view unknowns[] = {
      ""sv,     "Devic"sv,  "Devices"sv,  "Vol"sv,
      "Vol*"sv, "Colour"sv, "Device\0"sv, "ActiveUnselectedColorActiveUnselectedColor"sv};
  for (const std::string_view unknown : unknowns) {
    EXPECT_EQ(findStatement(unknown), std::nullopt) << unknown;
  }
}

TEST(StatementTableTest, KeywordsAreUniqueAndEachStandsSomewhere) {
  std::set<std::string, std::less<>> folded;
  for (const StatementKind& kind : kStatements) {
    std::string key(kind.keyword);
    for (char& c : key) c = static_cast<char>(text::asciiLower(static_cast<unsigned char>(c)));
    // With two keywords equal but for case, the folded search could give only the first.
    EXPECT_TRUE(folded.insert(key).second) << kind.keyword;
    EXPECT_NE(kind.places, 0u) << kind.keyword;
    // Only a statement whose last argument is a text takes its last argument whole.
    const bool endsWithText =
        kind.arguments == StatementArguments::kText || kind.arguments == StatementArguments::kTexts;
    EXPECT_TRUE(kind.mostArguments == SIZE_MAX || endsWithText) << kind.keyword;
  }
}

TEST(StatementTableTest, TheLanguageDescriptionListsTheStatementsOfTheTable) {
  const std::string document = sourceFile("docs/csf-language.md");
  for (const StatementKind& kind : kStatements) {
    EXPECT_TRUE(namesStatement(document, kind.keyword))
        << kind.keyword << " is not described in docs/csf-language.md";
  }
  const auto documented = documentedStatements(document);
  // Without this check, a description whose tables are not recognised would leave the loop below
  // nothing to test, and it would pass.
  EXPECT_GT(documented.size(), 40u);  // the tables were found
  for (const std::string& keyword : documented) {
    EXPECT_TRUE(findStatement(keyword).has_value())
        << keyword << " is in a statement table of docs/csf-language.md, not in kStatements";
  }
}

TEST(StatementTableTest, TheFuzzDictionariesHoldEveryKeyword) {
  for (const std::string_view dictionary : {"fuzz/csf.dict", "fuzz/preview.dict"}) {
    const std::string text = sourceFile(dictionary);
    for (const StatementKind& kind : kStatements) {
      // The line break and the quote pin the keyword to the start of a line, so an entry for
      // AliasDevice cannot pass for Device.
      const std::string entry = "\n\"" + std::string(kind.keyword) + "(";
      EXPECT_NE(text.find(entry), std::string::npos) << kind.keyword << " in " << dictionary;
    }
  }
}

}  // namespace
}  // namespace carousix::csf
