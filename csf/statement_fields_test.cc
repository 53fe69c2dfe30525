/*
 * Checks the strict and the lenient splitting of CSF statements, first against tables of texts
 * with their expected parts, then against each other and a slower reference. The strict side
 * covers splitStatement, splitHeader and withoutLineComment, the lenient side
 * splitStatementLeniently and lenientKeyword. On a directory of sample statements both sides must
 * give the same keyword and arguments. The lenient side must also agree with
 * lenientReadingByCharacter on every short text over a small alphabet, so a change to its rules
 * has to be made in both places.
 */
#include "csf/statement_fields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csf/csf_statements.h"
#include "tests/support/test_support.h"
#include "text/byte_text.h"

namespace carousix::csf {
namespace {

TEST(StatementFields, StringsWithoutEscapesCommentsAndNamesFromTheRight) {
  struct Case {
    std::string_view statement;
    std::size_t most;
    std::vector<std::string_view> arguments;
  };
  // The limit decides where the last string ends. With 2, the IR case takes everything after its
  // first comma as one string; with SIZE_MAX the quote after hi, standing before a comma, would
  // close it and leave a third argument, twice".
  const std::vector<Case> cases{
      {"Font(8)", SIZE_MAX, {"8"}},
      {"TextColor(Black)  ", SIZE_MAX, {"Black"}},
      {"AliasDeviceButton(\"CD\",\"Main\",\"Disc\",1); /* Reference to Button 1 */",
       SIZE_MAX,
       {"CD", "Main", "Disc", "1"}},
      {"JumpDevicePanel(\"this\", \"A0\");", 2, {"this", "A0"}},
      {"IR(\"0000 006D\",\"say \"hi\", twice\");", 2, {"0000 006D", "say \"hi\", twice"}},
      {"Device(\"a\",b)\")", 1, {"a\",b)"}},
      {"Pronto()", 1, {}},
      {"Chan+()", SIZE_MAX, {}},
      {"Font(8); /* a*b */", SIZE_MAX, {"8"}},
      {"Font(10) /**/", SIZE_MAX, {"10"}},
      {"Delay( 5 ,\t6 ) ;", SIZE_MAX, {"5", "6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // splitStatement sets this only when it fails, so it needs a printable value from the start.
    const char* why = "";
    const std::optional<StatementFields> fields = splitStatement(c.statement, why, c.most);
    ASSERT_TRUE(fields) << why;
    std::vector<std::string_view> arguments;
    for (const Argument& argument : fields->arguments) arguments.push_back(argument.text);
    EXPECT_EQ(arguments, c.arguments);
  }
  const char* why = "";
  EXPECT_FALSE(splitStatement("IR(\"0000, 006D)", why));
  EXPECT_STREQ(why, "has a string without its closing quote");
  EXPECT_FALSE(splitStatement("Hidden", why));

  // Five numbers are cut off at the last five commas, and what is left is the name, so its own
  // comma, quotes and parentheses do no harm.
  const std::optional<HeaderFields> header =
      splitHeader("Button(\"say \"hi\", (twice)\",1,2,3,4,5) /* Button 5 */", 5);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->name, "say \"hi\", (twice)");
  EXPECT_EQ(header->numbers, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  // After four numbers only "a" is left, with no comma to cut at for the fifth.
  EXPECT_FALSE(splitHeader("Button(\"a\",1,2,3,4)", 5));
}

TEST(StatementFields, LineCommentsAfterTheStatementAndNotInItsStrings) {
  // What follows the "//" matters as well as what precedes it. The comment with "model" in quotes
  // goes because that line does not end as a statement; the one before b"); stays, though four
  // quotes precede it, because the line ends with ");" and has a quote further on.
  const std::vector<std::pair<std::string_view, std::string_view>> cases{
      {"Frame(\"Model\",0,0,240,20)  // model name on top", "Frame(\"Model\",0,0,240,20)"},
      {"Frame(\"Logo\",0,20,240,20) // a logo (small)", "Frame(\"Logo\",0,20,240,20)"},
      {"Frame(\"M\",0,0,1,1) // the \"model\" frame", "Frame(\"M\",0,0,1,1)"},
      {"Font(8); // small", "Font(8);"},
      {"Button(\"On\",0,0,8,3,1) /* Button 1 */ // on", "Button(\"On\",0,0,8,3,1) /* Button 1 */"},
      {"Device(\"TV\")//tv", "Device(\"TV\")"},
      // In a string: behind an odd number of quotes, or before a quote of a statement that
      // ends as one.
      {"IR(\"0000 006D\",\"Power) // on\");", "IR(\"0000 006D\",\"Power) // on\");"},
      {"IR(\"0000 006D\",\"a\") // b\");", "IR(\"0000 006D\",\"a\") // b\");"},
      {"Button(\"a) //b\",0,0,1,1,2) /* Button 2 */",
       "Button(\"a) //b\",0,0,1,1,2) /* Button 2 */"},
      {"Icon(\"BMP//a.bmp\");", "Icon(\"BMP//a.bmp\");"},
      {"Hidden // not after a \")\"", "Hidden // not after a \")\""},
  };
  for (const auto& [statement, kept] : cases) {
    EXPECT_EQ(withoutLineComment(statement), kept) << statement;
  }
}

TEST(StatementFields, LenientlyArgumentsSplitOutsideQuotes) {
  struct Case {
    std::string text;
    std::string keyword;
    std::vector<std::string> arguments;
  };
  // In the first Jump the quote after Hi stands before a comma and closes the string, so there"
  // becomes an unquoted argument that keeps its quote. In the second it stands before a word and
  // stays in the text. Pair(, ) has two empty arguments, since only a lone empty one counts as
  // none.
  const std::vector<Case> cases = {
      {R"(AliasDeviceButton("CD","Main","Disc",12); /* Reference to Button 12 */)",
       "AliasDeviceButton",
       {"CD", "Main", "Disc", "12"}},
      {R"(JumpDevicePanel("this", "A3");)", "JumpDevicePanel", {"this", "A3"}},
      {R"(  IRCode ( "0000 006D" ) ;)", "IRCode", {"0000 006D"}},
      {R"(Jump("Say "Hi", there", "a)b"))", "Jump", {R"(Say "Hi)", R"(there")", "a)b"}},
      {R"(Jump("Say "Hi" now", x))", "Jump", {R"(Say "Hi" now)", "x"}},
      {"ScrollUp();", "ScrollUp", {}},
      {"Delay( 200 );", "Delay", {"200"}},
      {"Pair(, )", "Pair", {"", ""}},
      {"Chan+()", "Chan+", {}},
      {R"(Left("CD"))", "Left", {"CD"}},
      {"  Beep ", "Beep", {}},
      {"(x)", "(x)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const StatementParts parts = splitStatementLeniently(c.text);
    EXPECT_EQ(parts.keyword, c.keyword);
    EXPECT_EQ(parts.arguments, c.arguments);
  }
}

// On the statements the decompiler writes, the preview reads what the compiler reads.
TEST(StatementFields, BothReadingsAgreeOnWrittenStatements) {
  std::size_t compared = 0;
  for (const auto& file :
       std::filesystem::directory_iterator(CAROUSIX_SOURCE_DIR "/ccf/testdata/decompiled")) {
    std::istringstream lines(testing::readWholeFile(file.path()));
    for (std::string line; std::getline(lines, line);) {
      const std::string_view statement = text::trimSpaces(line);
      // Braces stand on lines of their own and have no argument list, so the strict reading would
      // refuse them.
      if (statement.empty() || statement == "{" || statement == "}") continue;
      SCOPED_TRACE(file.path().filename().string() + ": " + line);
      const std::optional<Statement> known = findStatement(statementKeyword(statement));
      // The lenient reading knows no such limit. A sample whose last string holds a quote before a
      // comma would be split further there and fail the comparison.
      const std::size_t most = known ? statementKind(*known).mostArguments : SIZE_MAX;
      const char* why = "";
      const std::optional<StatementFields> strict = splitStatement(statement, why, most);
      ASSERT_TRUE(strict) << why;
      const StatementParts lenient = splitStatementLeniently(statement);
      EXPECT_EQ(lenient.keyword, strict->keyword);
      std::vector<std::string> arguments;
      for (const Argument& argument : strict->arguments) arguments.emplace_back(argument.text);
      EXPECT_EQ(lenient.arguments, arguments);
      ++compared;
    }
  }
  EXPECT_GT(compared, 500u);  // the samples were found
}

// The lenient reading a character at a time, as its rules say it: the reading the splitter
// must give, however it finds its arguments.
StatementParts lenientReadingByCharacter(std::string_view text) {
  // Space and tab are the only blanks in kAlphabet; another one added there must be added here
  // too.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto trim = [&blank](std::string_view t) {
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return std::string(t);
  };
  StatementParts parts;
  std::size_t at = 0;
  while (at < text.size() && blank(text[at])) ++at;
  const std::size_t keywordStart = at;
  while (at < text.size() && !blank(text[at]) && text[at] != '(') ++at;
  const std::size_t keywordEnd = at;
  while (at < text.size() && blank(text[at])) ++at;
  if (keywordEnd == keywordStart || at == text.size() || text[at] != '(') {
    parts.keyword = trim(text);
    return parts;
  }
  parts.keyword = std::string(text.substr(keywordStart, keywordEnd - keywordStart));
  const auto closes = [&](std::size_t quote) {
    std::size_t next = quote + 1;
    while (next < text.size() && blank(text[next])) ++next;
    return next == text.size() || text[next] == ',' || text[next] == ')';
  };
  std::string current;
  // Stays set after the closing quote until the separator, while inQuotes ends at the quote
  // itself.
  bool quoted = false;
  bool inQuotes = false;
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (inQuotes) {
      if (c == '"' && closes(at)) {
        inQuotes = false;
      } else {
        current += c;
      }
    } else if (c == '"' && !quoted && trim(current).empty()) {
      inQuotes = quoted = true;
      // Drops the blanks gathered before the opening quote, because a quoted argument is stored
      // untrimmed.
      current.clear();
    } else if (quoted && blank(c)) {
      continue;
    } else if (c == ',' || c == ')') {
      parts.arguments.push_back(quoted ? current : trim(current));
      // Key() has just stored one empty unquoted argument, which is taken back; Key("") keeps its
      // empty string and Key(,) its two empty arguments.
      if (c == ')' && parts.arguments.size() == 1 && !quoted && parts.arguments[0].empty()) {
        parts.arguments.clear();
      }
      current.clear();
      quoted = false;
      if (c == ')') break;
    } else {
      current += c;
    }
  }
  // An argument that the text's end cuts off is not stored: Key(a,b gives only a.
  return parts;
}

// Every text of up to six of the characters that matter, alone and after a keyword: the
// splitter and the keyword alone read each as the reading a character at a time does.
TEST(StatementFields, LenientlyEveryShortTextReadsAsCharacterByCharacter) {
  constexpr std::string_view kAlphabet = "a \t\",)(";
  // Seven characters in up to six places make 137,257 texts, each read in three forms; one more
  // place would multiply the work by about seven.
  constexpr std::size_t kLongest = 6;
  std::vector<std::size_t> digits;
  for (std::size_t length = 0; length <= kLongest; ++length) {
    digits.assign(length, 0);
    for (;;) {
      std::string text;
      for (const std::size_t digit : digits) text += kAlphabet[digit];
      // The prefixes put all six characters inside a list, which the bare text reaches only by
      // spending some of them on a keyword and its parenthesis.
      for (const std::string& statement : {text, "Key(" + text, " Key (" + text}) {
        const StatementParts expected = lenientReadingByCharacter(statement);
        const StatementParts parts = splitStatementLeniently(statement);
        ASSERT_EQ(parts.keyword, expected.keyword) << "[" << statement << "]";
        ASSERT_EQ(parts.arguments, expected.arguments) << "[" << statement << "]";
        ASSERT_EQ(lenientKeyword(statement), expected.keyword) << "[" << statement << "]";
      }
      // Counts up like an odometer with its fastest wheel first: a digit that reaches the
      // alphabet's size returns to 0 and carries into the next place.
      std::size_t place = 0;
      while (place < length && ++digits[place] == kAlphabet.size()) digits[place++] = 0;
      // A carry out of the last place means that every text of this length was read; for length 0
      // that is so after the one empty text.
      if (place == length) break;
    }
  }
}

}  // namespace
}  // namespace carousix::csf
