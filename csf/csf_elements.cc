#include "csf/csf_elements.h"

#include <iterator>
#include <span>

namespace carousix {
namespace {

// The colour statements of frames and buttons, one text per colour in TextColour's order, kept
// as they are by every element that uses them.
constexpr std::string_view kTextColorStatements[] = {"TextColor(Black)", "TextColor(DarkGray)",
                                                     "TextColor(LightGray)", "TextColor(White)"};
constexpr std::string_view kActiveUnselectedStatements[] = {
    "ActiveUnselectedColor(LightGray,Black);", "ActiveUnselectedColor(LightGray,DarkGray);",
    "ActiveUnselectedColor(LightGray,LightGray);", "ActiveUnselectedColor(LightGray,White);"};
constexpr std::string_view kActiveSelectedStatements[] = {
    "ActiveSelectedColor(LightGray,Black);", "ActiveSelectedColor(LightGray,DarkGray);",
    "ActiveSelectedColor(LightGray,LightGray);", "ActiveSelectedColor(LightGray,White);"};

// The statement of `colour` from one of the tables; any other value is written as Black.
std::string_view colourStatement(const std::string_view (&statements)[4], TextColour colour) {
  const auto index = static_cast<std::uint32_t>(colour);
  return statements[index < 4 ? index : 0];
}

// The font statements of the sizes a panel uses, kept as they are by every element.
constexpr std::string_view kFontStatements[] = {
    "Font(0);",  "Font(1);",  "Font(2);",  "Font(3);",  "Font(4);",  "Font(5);",
    "Font(6);",  "Font(7);",  "Font(8);",  "Font(9);",  "Font(10);", "Font(11);",
    "Font(12);", "Font(13);", "Font(14);", "Font(15);", "Font(16);"};

// The font statement of `font`: a kept text, or one built in `built` for a size no table holds.
CsfStatement fontStatement(std::uint32_t font, StatementBuilder& built) {
  if (font < std::size(kFontStatements)) return {kFontStatements[font], CsfText::Kept};
  return {built.add("Font(").number(font).add(");").text(), CsfText::Shared};
}

}  // namespace

const char* colourWord(TextColour colour) {
  switch (colour) {
    case TextColour::Black:
      return "Black";
    case TextColour::DarkGray:
      return "DarkGray";
    case TextColour::LightGray:
      return "LightGray";
    case TextColour::White:
      return "White";
  }
  return "Black";
}

ButtonAlias::ButtonAlias(std::string device, std::string panel, std::string button,
                         std::uint32_t number)
    : device_(std::move(device)),
      panel_(std::move(panel)),
      button_(std::move(button)),
      number_(number) {
  StatementBuilder text;
  text.add("AliasDeviceButton(\"").add(device_).add("\",\"").add(panel_).add("\",\"");
  text.add(button_).add("\",").number(number_).add("); /* Reference to Button ");
  actionText_ = text.number(number_).add(" */").text();
}

void addFrame(CsfSink& block, std::string_view text, std::uint32_t x, std::uint32_t y,
              std::uint32_t width, std::uint32_t height, std::uint32_t font, TextColour colour,
              std::string_view icon) {
  block.open(StatementBuilder().element("Frame", text, x, y, width, height).add(")").text());
  StatementBuilder fontText;
  StatementBuilder iconText;
  const CsfStatement look[] = {
      {colourStatement(kTextColorStatements, colour), CsfText::Kept},
      fontStatement(font, fontText),
      {iconText.add("Icon(\"").add(icon).add("\");").text(), CsfText::Shared},
  };
  // A frame without a picture has no Icon statement.
  block.addEach(std::span(look, icon.empty() ? 2 : 3));
  block.close();
}

ButtonHeader::ButtonHeader(std::string_view name, std::uint32_t x, std::uint32_t y,
                           std::uint32_t width, std::uint32_t height, std::uint32_t number) {
  // The number twice: in the header, and in the comment after it.
  char digits[10];
  const std::string_view numberText(digits,
                                    static_cast<std::size_t>(putDecimal(digits, number) - digits));
  text_.element("Button", name, x, y, width, height).add(",").add(numberText);
  text_.add(") /* Button ").add(numberText).add(" */");
}

void openButton(CsfSink& block, const ButtonHeader& header, std::uint32_t font, TextColour colour,
                std::string_view icons) {
  // The number makes every header a text of its own.
  block.openUnique(header.text());
  StatementBuilder fontText;
  StatementBuilder iconsText;
  const CsfStatement look[] = {
      {colourStatement(kActiveUnselectedStatements, colour), CsfText::Kept},
      {colourStatement(kActiveSelectedStatements, colour), CsfText::Kept},
      fontStatement(font, fontText),
      {iconsText.add("ActiveIcons(\"").add(icons).add("\");").text(), CsfText::Shared},
  };
  block.addEach(look);
}

void addJump(CsfSink& block, std::string_view device, std::string_view panel) {
  block.add(StatementBuilder()
                .add("JumpDevicePanel(\"")
                .add(device)
                .add("\", \"")
                .add(panel)
                .add("\");")
                .text());
}

}  // namespace carousix
