#include "csf/csf_elements.h"

#include <iterator>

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

void addFontStatement(CsfSink& element, std::uint32_t font) {
  if (font < std::size(kFontStatements)) {
    element.addKept(kFontStatements[font]);
    return;
  }
  element.add(StatementBuilder().add("Font(").number(font).add(");").text());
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
  block.addKept(colourStatement(kTextColorStatements, colour));
  addFontStatement(block, font);
  if (!icon.empty()) block.add(StatementBuilder().add("Icon(\"").add(icon).add("\");").text());
  block.close();
}

ButtonHeader::ButtonHeader(std::string_view name, std::uint32_t x, std::uint32_t y,
                           std::uint32_t width, std::uint32_t height, std::uint32_t number) {
  text_.element("Button", name, x, y, width, height).add(",").number(number);
  text_.add(") /* Button ").number(number).add(" */");
}

void openButton(CsfSink& block, const ButtonHeader& header, std::uint32_t font, TextColour colour,
                std::string_view icons) {
  // The number makes every header a text of its own.
  block.openUnique(header.text());
  block.addKept(colourStatement(kActiveUnselectedStatements, colour));
  block.addKept(colourStatement(kActiveSelectedStatements, colour));
  addFontStatement(block, font);
  block.add(StatementBuilder().add("ActiveIcons(\"").add(icons).add("\");").text());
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
