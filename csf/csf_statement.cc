#include "csf/csf_statement.h"

#include <algorithm>
#include <optional>

#include "csf/statement_builder.h"
#include "text/ascii.h"
#include "text/byte_text.h"
#include "text/decimal.h"
#include "text/report.h"

namespace carousix::csf {
namespace {

// The openings of the headers read here, "Keyword(".
constexpr auto kButtonOpening = joinTexts(kKeywordText<Statement::kButton>.text, "(");
constexpr auto kDeviceOpening = joinTexts(kKeywordText<Statement::kDevice>.text, "(");
constexpr auto kPanelOpening = joinTexts(kKeywordText<Statement::kPanel>.text, "(");
constexpr auto kAliasOpening = joinTexts(kKeywordText<Statement::kAliasDeviceButton>.text, "(");

// The text between the prefix and the first ")" after it, if the text is such a header.
bool headerParameters(std::string_view text, std::string_view prefix, std::string_view& params) {
  if (!text::startsWithFolded(text, prefix)) return false;
  const std::size_t close = text.find(')', prefix.size());
  if (close == std::string_view::npos) return false;
  params = text.substr(prefix.size(), close - prefix.size());
  return true;
}

std::string_view unquotedName(std::string_view field) {
  if (field.size() > 1 && field.front() == '"' && field.back() == '"') {
    return field.substr(1, field.size() - 2);
  }
  return field;
}

// White space, then decimal digits up to the first other character; 1 to 4294967295.
bool readButtonNumber(std::string_view field, std::uint32_t& number) {
  const std::optional<text::Decimal> read =
      text::readDecimal(field, text::DecimalSign::kForbidden, kMaxButtonNumber);
  if (!read || read->beyondLimit || read->magnitude == 0) return false;
  number = static_cast<std::uint32_t>(read->magnitude);
  return true;
}

bool parseNamedHeader(std::optional<std::string_view> text, std::string_view prefix,
                      std::string* name, std::string_view& rest) {
  if (name != nullptr) name->clear();
  if (!text || !headerParameters(*text, prefix, rest)) return false;
  if (name == nullptr) return text::nextField(rest, ",", nullptr);
  std::string_view first;
  if (!text::nextFieldView(rest, ",", &first)) return false;
  name->assign(unquotedName(first));
  return true;
}

// Passes over one comma-separated field as nextField does when the field is not wanted: false
// when only white space is left.
bool skipField(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && text::isCSpace(static_cast<unsigned char>(rest[start]))) ++start;
  if (start == rest.size()) return false;
  // Fields are a few digits long: a plain loop, not a call.
  std::size_t comma = start;
  while (comma < rest.size() && rest[comma] != ',') ++comma;
  rest = comma == rest.size() ? std::string_view() : rest.substr(comma + 1);
  return true;
}

// The button number in the parameters that follow a Button statement's name: the fifth field
// after it.
bool readNumberAfterName(std::string_view rest, std::uint32_t& number) {
  bool ok = true;
  for (int i = 2; i <= 5 && ok; ++i) ok = skipField(rest);
  std::string_view field;
  return ok && text::nextFieldView(rest, ",", &field) && readButtonNumber(field, number);
}

// The number of a Button statement read with its quoted name taken whole, up to the
// statement's last double quote: the number a name with a comma or a ")" in it hides from the
// header reading, quotes inside the name or not. Nothing when the name is not quoted or the
// statement does not have that shape.
std::optional<std::uint32_t> numberBehindQuotedName(std::string_view text) {
  constexpr std::string_view kPrefix = kButtonOpening.view();
  if (!text::startsWithFolded(text, kPrefix)) return std::nullopt;
  std::string_view rest = text::trimSpaces(text.substr(kPrefix.size()));
  if (rest.empty() || rest.front() != '"') return std::nullopt;
  const std::size_t quote = rest.rfind('"');
  if (quote == 0) return std::nullopt;
  // A name without a comma or a ")" hides nothing: the header reading finds the same number.
  if (!nameMayHideButtonNumber(rest.substr(1, quote - 1))) return std::nullopt;
  rest.remove_prefix(quote + 1);
  const std::size_t close = rest.find(')');
  const std::size_t comma = rest.find(',');
  if (close == std::string_view::npos || comma > close ||
      !text::trimSpaces(rest.substr(0, comma)).empty()) {
    return std::nullopt;
  }
  std::uint32_t number = 0;
  if (!readNumberAfterName(rest.substr(comma + 1, close - comma - 1), number)) return std::nullopt;
  return number;
}

bool parseButtonText(std::optional<std::string_view> text, std::string* name,
                     std::uint32_t* number) {
  std::string_view rest;
  if (!parseNamedHeader(text, kButtonOpening.view(), name, rest)) return false;
  // Only the sixth field, the number, is kept.
  std::uint32_t value = 0;
  if (!readNumberAfterName(rest, value)) {
    if (name != nullptr) name->clear();
    return false;
  }
  if (number != nullptr) *number = value;
  return true;
}

}  // namespace

bool parseButtonHeader(const CsfNode& node, std::string* name, std::uint32_t* number) {
  return parseButtonText(node.text(), name, number);
}

bool parseDeviceHeader(const CsfNode& node, std::string* name) {
  std::string_view rest;
  return parseNamedHeader(node.text(), kDeviceOpening.view(), name, rest);
}

bool parsePanelHeader(const CsfNode& node, std::string* name) {
  std::string_view rest;
  return parseNamedHeader(node.text(), kPanelOpening.view(), name, rest);
}

std::optional<std::uint32_t> buttonNumberInUse(const CsfNode& node) {
  if (!node.text()) return std::nullopt;
  return buttonNumberInUse(*node.text());
}

bool nameMayHideButtonNumber(std::string_view name) {
  // A plain loop: find_first_of looks each byte up in the set with a call of its own.
  return std::any_of(name.begin(), name.end(), [](char c) { return c == ',' || c == ')'; });
}

std::optional<std::uint32_t> buttonNumberInUse(std::string_view statement) {
  std::optional<std::uint32_t> inUse;
  std::uint32_t number = 0;
  if (parseButtonText(statement, nullptr, &number)) inUse = number;
  // A quoted name with a comma or a ")" in it makes the header reading miss the button's own
  // number. The counter goes past that number too, so that no new button is given it.
  const std::optional<std::uint32_t> hidden = numberBehindQuotedName(statement);
  if (hidden && (!inUse || *hidden > *inUse)) inUse = hidden;
  return inUse;
}

namespace {

// The first child of `node` whose text passes `matches`, as const as `node`.
template <typename Node, typename Matches>
Node* firstChildWhere(Node& node, Matches matches) {
  for (Node* child : node.children()) {
    if (child->text() && matches(*child->text())) return child;
  }
  return nullptr;
}

template <typename Node>
Node* findButtonIn(Node& device, std::string_view name, ButtonSearchType type) {
  return visitButtonsNamed(device, name,
                           [type](const CsfNode& button) { return buttonQualifies(button, type); });
}

}  // namespace

const CsfNode* findChild(const CsfNode& node, std::string_view text) {
  return firstChildWhere(node,
                         [text](std::string_view own) { return text::equalsFolded(own, text); });
}

CsfNode* findChild(CsfNode& node, std::string_view text) {
  return firstChildWhere(node,
                         [text](std::string_view own) { return text::equalsFolded(own, text); });
}

const CsfNode* findChildByPrefix(const CsfNode& node, std::string_view prefix) {
  return firstChildWhere(
      node, [prefix](std::string_view own) { return text::startsWithFolded(own, prefix); });
}

CsfNode* findChildByPrefix(CsfNode& node, std::string_view prefix) {
  return firstChildWhere(
      node, [prefix](std::string_view own) { return text::startsWithFolded(own, prefix); });
}

bool buttonQualifies(const CsfNode& button, ButtonSearchType type) {
  switch (type) {
    case ButtonSearchType::kAnyButton:
      return true;
    case ButtonSearchType::kInactiveButton:
      return findChild(button, kActionStatement.view()) == nullptr;
    case ButtonSearchType::kAliasFreeButton: {
      const CsfNode* action = findChild(button, kActionStatement.view());
      return action != nullptr && findChildByPrefix(*action, kAliasOpening.view()) == nullptr;
    }
  }
  text::reportWarning("Internal error, unknown button search type");
  return false;
}

const CsfNode* findButton(const CsfNode& device, std::string_view name, ButtonSearchType type) {
  return findButtonIn(device, name, type);
}

CsfNode* findButton(CsfNode& device, std::string_view name, ButtonSearchType type) {
  return findButtonIn(device, name, type);
}

}  // namespace carousix::csf
