#include "csf/statement_fields.h"

#include "text/ascii.h"

namespace carousix::csf {

using text::asciiLower;
using text::isAsciiDigit;
using text::isCSpace;

namespace {

// White space is trimmed here in line: this runs for every statement of a configuration.
std::string_view withoutLeadingSpaces(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && isCSpace(static_cast<unsigned char>(text[begin]))) ++begin;
  return text.substr(begin);
}

std::string_view withoutTrailingSpaces(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && isCSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(0, end);
}

std::string_view trimmed(std::string_view text) {
  return withoutTrailingSpaces(withoutLeadingSpaces(text));
}

// Where the last "/*" of `text` starts, found by its "*" (a search for the pair compares at
// every place).
std::size_t lastCommentOpening(std::string_view text) {
  for (std::size_t star = text.rfind('*'); star != std::string_view::npos && star > 0;
       star = text.rfind('*', star - 1)) {
    if (text[star - 1] == '/') return star - 1;
  }
  return std::string_view::npos;
}

// The text between the "(" after the keyword and the last ")", once a trailing comment and
// ";" are gone; none without such a pair.
// `open` is the place of the first "(".
std::optional<std::string_view> argumentList(std::string_view statement, std::size_t open) {
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view rest = trimmed(statement);
  if (rest.ends_with("*/")) {
    const std::size_t comment = lastCommentOpening(rest);
    if (comment != std::string_view::npos && comment > open)
      rest = trimmed(rest.substr(0, comment));
  }
  if (rest.ends_with(';')) rest = trimmed(rest.substr(0, rest.size() - 1));
  if (!rest.ends_with(')') || rest.size() - 1 <= open) return std::nullopt;
  return rest.substr(open + 1, rest.size() - open - 2);
}

// Whether the text ends as a statement does: with its ")", then perhaps a ";" and a comment.
bool endsAsStatement(std::string_view text) {
  text = withoutTrailingSpaces(text);
  if (text.ends_with("*/")) {
    const std::size_t comment = lastCommentOpening(text);
    if (comment != std::string_view::npos) text = withoutTrailingSpaces(text.substr(0, comment));
  }
  if (text.ends_with(';')) text = withoutTrailingSpaces(text.substr(0, text.size() - 1));
  return text.ends_with(')');
}

bool endsAfterArguments(std::string_view text) {
  text = withoutTrailingSpaces(text);
  return text.ends_with(')') || text.ends_with(';') || text.ends_with("*/");
}

// Whether the quote at `at` closes a string: white space and then a comma, the end, or (where
// the list's end is not known yet) a ")".
bool quoteCloses(std::string_view text, std::size_t at, bool beforeParenthesis) {
  const std::string_view after = withoutLeadingSpaces(text.substr(at + 1));
  return after.empty() || after.front() == ',' || (beforeParenthesis && after.front() == ')');
}

// Where the quoted argument starting at `list[0]` ends: the first quote followed by white space
// and then a comma or the end.
std::optional<std::size_t> closingQuote(std::string_view list) {
  for (std::size_t at = list.find('"', 1); at != std::string_view::npos;
       at = list.find('"', at + 1)) {
    if (quoteCloses(list, at, false)) return at;
  }
  return std::nullopt;
}

bool isBlank(char c) { return isCSpace(static_cast<unsigned char>(c)); }

std::string_view keywordBefore(std::string_view statement, std::size_t open) {
  return trimmed(statement.substr(0, open));
}

bool splitAt(std::string_view statement, std::size_t open, std::size_t most,
             StatementFields& fields, const char*& why) {
  fields.arguments.clear();
  const std::optional<std::string_view> list = argumentList(statement, open);
  if (!list) {
    why = "has no argument list \"(...)\"";
    return false;
  }
  // The list's end is trimmed once; each argument then trims only its front.
  std::string_view rest = trimmed(*list);
  if (rest.empty()) return true;
  for (;;) {
    rest = withoutLeadingSpaces(rest);
    Argument argument;
    if (fields.arguments.size() + 1 == most) {
      const bool quoted = rest.size() >= 2 && rest.front() == '"' && rest.back() == '"';
      argument.text = quoted ? rest.substr(1, rest.size() - 2) : rest;
      argument.quoted = quoted;
      fields.arguments.push_back(argument);
      return true;
    }
    if (rest.starts_with('"')) {
      const std::optional<std::size_t> end = closingQuote(rest);
      if (!end) {
        why = "has a string without its closing quote";
        return false;
      }
      argument.text = rest.substr(1, *end - 1);
      argument.quoted = true;
      rest = withoutLeadingSpaces(rest.substr(*end + 1));
    } else {
      const std::size_t comma = rest.find(',');
      argument.text = withoutTrailingSpaces(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma);
    }
    fields.arguments.push_back(argument);
    if (rest.empty()) return true;
    rest.remove_prefix(1);  // the comma
  }
}

}  // namespace

std::string_view withoutLineComment(std::string_view statement) {
  std::size_t at = statement.find("//");
  if (at == std::string_view::npos) return statement;
  const bool whole = endsAsStatement(statement);
  std::size_t quotes = 0;
  std::size_t counted = 0;
  for (; at != std::string_view::npos; at = statement.find("//", at + 1)) {
    for (; counted < at; ++counted) quotes += statement[counted] == '"' ? 1u : 0u;
    if (quotes % 2 != 0 || !endsAfterArguments(statement.substr(0, at))) continue;
    if (whole && statement.find('"', at) != std::string_view::npos) continue;
    return withoutTrailingSpaces(statement.substr(0, at));
  }
  return statement;
}

std::string_view statementKeyword(std::string_view statement) {
  return keywordBefore(statement, statement.find('('));
}

std::optional<StatementFields> splitStatement(std::string_view statement, const char*& why,
                                              std::size_t most) {
  StatementFields fields;
  const std::size_t open = statement.find('(');
  fields.keyword = keywordBefore(statement, open);
  if (!splitAt(statement, open, most, fields, why)) return std::nullopt;
  return fields;
}

bool splitStatementInto(std::string_view statement, MostArguments mostArguments,
                        StatementFields& fields, const char*& why) {
  const std::size_t open = statement.find('(');
  fields.keyword = keywordBefore(statement, open);
  return splitAt(statement, open, mostArguments(fields.keyword), fields, why);
}

namespace {

// The lenient reading of one argument list, from just after its "(": each unquoted argument is
// the text up to its separator, trimmed, and each quoted one the text between its quotes, taken
// whole rather than a character at a time (a page's worth of statements is read for every
// drawing); only a text after a closing quote is gathered character by character.
class LenientArguments {
 public:
  LenientArguments(std::string_view text, std::size_t at, std::vector<std::string>& arguments)
      : text_(text), at_(at), arguments_(arguments) {}

  void read() {
    while (at_ < text_.size()) {
      if (!readOne()) return;
    }
  }

 private:
  static constexpr std::string_view kUnquotedStops = "\",)";

  // One argument and its separator; false after the list's ")".
  bool readOne() {
    const std::size_t start = at_;
    for (at_ = text_.find_first_of(kUnquotedStops, at_); at_ != std::string_view::npos;
         at_ = text_.find_first_of(kUnquotedStops, at_ + 1)) {
      const std::string_view before = text_.substr(start, at_ - start);
      if (text_[at_] != '"') return separate(std::string(trimmed(before)), false);
      if (trimmed(before).empty()) return readQuoted();
    }
    at_ = text_.size();
    return false;
  }

  // A string from its opening quote at `at_`, up to the quote that closes it, then whatever
  // follows it up to the separator.
  bool readQuoted() {
    const std::size_t start = at_ + 1;
    for (at_ = text_.find('"', start); at_ != std::string_view::npos;
         at_ = text_.find('"', at_ + 1)) {
      if (quoteCloses(text_, at_, true)) return readAfterQuote(text_.substr(start, at_ - start));
    }
    at_ = text_.size();
    return false;
  }

  bool readAfterQuote(std::string_view quoted) {
    std::string argument(quoted);
    for (++at_; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == ',' || c == ')') return separate(std::move(argument), true);
      if (!isBlank(c)) argument += c;
    }
    return false;
  }

  // The argument ends at the separator at `at_`; "Keyword()" has none.
  bool separate(std::string argument, bool quoted) {
    const bool end = text_[at_] == ')';
    ++at_;
    const bool noArguments = end && arguments_.empty() && !quoted && argument.empty();
    if (!noArguments) arguments_.push_back(std::move(argument));
    return !end;
  }

  std::string_view text_;
  std::size_t at_;
  std::vector<std::string>& arguments_;
};

}  // namespace

std::string_view lenientKeyword(std::string_view text, std::size_t* listStart) {
  std::size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  const std::size_t keywordStart = at;
  while (at < text.size() && !isBlank(text[at]) && text[at] != '(') ++at;
  const std::size_t keywordEnd = at;
  while (at < text.size() && isBlank(text[at])) ++at;
  if (keywordEnd == keywordStart || at == text.size() || text[at] != '(') {
    if (listStart != nullptr) *listStart = std::string_view::npos;
    return trimmed(text);
  }
  if (listStart != nullptr) *listStart = at + 1;
  return text.substr(keywordStart, keywordEnd - keywordStart);
}

StatementParts splitStatementLeniently(std::string_view text) {
  StatementParts parts;
  std::size_t listStart = 0;
  parts.keyword = std::string(lenientKeyword(text, &listStart));
  if (listStart != std::string_view::npos) {
    LenientArguments(text, listStart, parts.arguments).read();
  }
  return parts;
}

std::optional<HeaderFields> splitHeader(std::string_view statement, std::size_t count) {
  const std::optional<std::string_view> list = argumentList(statement, statement.find('('));
  if (!list) return std::nullopt;
  std::string_view rest = *list;
  HeaderFields fields;
  fields.numbers.resize(count);
  for (std::size_t i = count; i-- > 0;) {
    const std::size_t comma = rest.rfind(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint32_t> number = parseNumber(trimmed(rest.substr(comma + 1)));
    if (!number) return std::nullopt;
    fields.numbers[i] = *number;
    rest = rest.substr(0, comma);
  }
  const std::string_view name = trimmed(rest);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    fields.name = name.substr(1, name.size() - 2);
  } else if (!name.empty()) {
    fields.name = name;
  }
  return fields;
}

std::optional<std::uint32_t> parseNumber(std::string_view text) {
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    unsigned digit = 0;
    if (isAsciiDigit(byte)) {
      digit = byte - '0';
    } else if (base == 16 && asciiLower(byte) >= 'a' && asciiLower(byte) <= 'f') {
      digit = asciiLower(byte) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace carousix::csf
