#include "csf/csf_elements.h"

#include <cassert>
#include <charconv>

#include "text/text_format.h"

namespace carousix {
namespace {

std::string concat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

// Builds the statements of generated elements; reused, so a panel of buttons costs no
// allocation per statement.
class StatementBuilder {
 public:
  StatementBuilder& add(std::string_view piece) {
    text_.append(piece);
    return *this;
  }
  StatementBuilder& number(std::uint32_t value) {
    char digits[10];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, end);
    return *this;
  }
  // "<x>,<y>,<width>,<height>"
  StatementBuilder& box(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                        std::uint32_t height) {
    return number(x).add(",").number(y).add(",").number(width).add(",").number(height);
  }
  std::string_view text() const { return text_; }
  StatementBuilder& clear() {
    text_.clear();
    return *this;
  }

 private:
  std::string text_;
};

StatementBuilder& builder() {
  static StatementBuilder statement;
  return statement.clear();
}

void addFontStatement(CsfNode& element, std::uint32_t font) {
  element.addChildText(builder().add("Font(").number(font).add(");").text());
}

void addDiscPlayMacro(CsfNode& action, std::uint32_t discNumber) {
  const CsfDocumentContext& context = action.context();
  // The merge stores all twelve aliases before any disc button is made.
  assert(context.discAlias() != nullptr && context.enterAlias() != nullptr);
  const DigitString digits(discNumber);
  auto pressDigit = [&](unsigned digit) {
    const ButtonAlias* alias = context.digitAlias(digit);
    assert(alias != nullptr);
    action.addChildText(alias->actionText());
  };
  action.addChildText(context.discAlias()->actionText());
  pressDigit(digits.digitAt(0));
  for (std::uint32_t i = 1; i < digits.digitCount(); ++i) {
    // The changer takes two quick presses of one key as one; pause between them.
    if (digits.digitAt(i) == digits.digitAt(i - 1)) action.addChildText("Delay(200);");
    pressDigit(digits.digitAt(i));
  }
  action.addChildText(context.enterAlias()->actionText());
  action.addChildText("JumpDevicePanel(\"CD\", \"Main\");");
}

void addAction(CsfNode& action, ActionKind kind, std::uint32_t target) {
  switch (kind) {
    case ActionKind::JumpArtistPage:
      action.addChildText(
          builder().add("JumpDevicePanel(\"this\", \"A").number(target).add("\");").text());
      return;
    case ActionKind::JumpDiscPage:
      action.addChildText(
          builder().add("JumpDevicePanel(\"this\", \"D").number(target).add("\");").text());
      return;
    case ActionKind::JumpAlphabet:
      action.addChildText("JumpDevicePanel(\"this\", \"Alphabet\");");
      return;
    case ActionKind::JumpCredits:
      action.addChildText("JumpDevicePanel(\"this\", \"Credits\");");
      return;
    default:
      addDiscPlayMacro(action, target);
      return;
  }
}

}  // namespace

const char* colourWord(TextColour colour) {
  switch (colour) {
    case TextColour::DarkGray:
      return "DarkGray";
    case TextColour::LightGray:
      return "LightGray";
    case TextColour::White:
      return "White";
    default:
      return "Black";
  }
}

ButtonAlias::ButtonAlias(std::string device, std::string panel, std::string button,
                         std::uint32_t number)
    : device_(std::move(device)),
      panel_(std::move(panel)),
      button_(std::move(button)),
      number_(number) {
  const std::string digits = formatText("%u", number_);
  actionText_ = concat({"AliasDeviceButton(\"", device_, "\",\"", panel_, "\",\"", button_, "\",",
                        digits, "); /* Reference to Button ", digits, " */"});
}

DigitString::DigitString(std::uint32_t value) : value_(value), text_(std::to_string(value)) {}

unsigned DigitString::digitAt(std::uint32_t position) const {
  if (position >= text_.size()) return 0;
  return static_cast<unsigned>(text_[position] - '0');
}

CsfNode& addFrame(CsfNode& parent, std::string_view text, std::uint32_t x, std::uint32_t y,
                  std::uint32_t width, std::uint32_t height, std::uint32_t font, TextColour colour,
                  std::string_view icon) {
  CsfNode& frame = parent.addChild();
  frame.setText(
      builder().add("Frame(\"").add(text).add("\",").box(x, y, width, height).add(")").text());
  frame.addChildText(builder().add("TextColor(").add(colourWord(colour)).add(")").text());
  addFontStatement(frame, font);
  if (!icon.empty()) frame.addChildText(builder().add("Icon(\"").add(icon).add("\");").text());
  return frame;
}

CsfNode* addButton(CsfNode& parent, std::string_view name, std::uint32_t x, std::uint32_t y,
                   std::uint32_t width, std::uint32_t height, std::uint32_t font, TextColour colour,
                   std::string_view icons, ActionKind kind, std::uint32_t target) {
  const std::optional<std::uint32_t> number = parent.context().takeButtonNumber();
  if (!number) return nullptr;
  CsfNode& button = parent.addChild();
  button.setText(builder()
                     .add("Button(\"")
                     .add(name)
                     .add("\",")
                     .box(x, y, width, height)
                     .add(",")
                     .number(*number)
                     .add(") /* Button ")
                     .number(*number)
                     .add(" */")
                     .text());
  const std::string_view word = colourWord(colour);
  button.addChildText(builder().add("ActiveUnselectedColor(LightGray,").add(word).add(");").text());
  button.addChildText(builder().add("ActiveSelectedColor(LightGray,").add(word).add(");").text());
  addFontStatement(button, font);
  button.addChildText(builder().add("ActiveIcons(\"").add(icons).add("\");").text());
  addAction(button.addChildText("Action()"), kind, target);
  return &button;
}

}  // namespace carousix
