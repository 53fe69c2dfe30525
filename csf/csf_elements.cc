#include "csf/csf_elements.h"

#include <string>
#include <vector>

namespace carousix {
namespace {

// The colour statements of frames and buttons, one text per colour in TextColour's order.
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

// Font(<font>);
std::string fontStatement(std::uint32_t font) {
  return std::string(StatementBuilder().add("Font(").number(font).add(");").text());
}

// TextColor(<colour>), Font(<font>); and, when there is a picture, Icon("<icon>");
std::vector<std::string> frameLookTexts(std::uint32_t font, TextColour colour,
                                        std::string_view icon) {
  std::vector<std::string> texts{std::string(colourStatement(kTextColorStatements, colour)),
                                 fontStatement(font)};
  // A frame without a picture has no Icon statement.
  if (!icon.empty()) {
    texts.emplace_back(StatementBuilder().add("Icon(\"").add(icon).add("\");").text());
  }
  return texts;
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

FrameLook::FrameLook(std::uint32_t font, TextColour colour, std::string_view icon, CsfText use)
    : CsfStatementRun(frameLookTexts(font, colour, icon), use) {}

void addFrame(CsfSink& block, std::string_view text, std::uint32_t x, std::uint32_t y,
              std::uint32_t width, std::uint32_t height, const FrameLook& look) {
  block.open(StatementBuilder().element("Frame", text, x, y, width, height).add(")").text());
  block.addRun(look);
  block.close();
}

ButtonHeader::ButtonHeader(std::string_view name, std::uint32_t x, std::uint32_t y,
                           std::uint32_t width, std::uint32_t height, std::uint32_t number) {
  // The number twice: in the header, and in the comment after it.
  const DecimalText numberText(number);
  text_.element("Button", name, x, y, width, height).add(",").add(numberText);
  text_.add(") /* Button ").add(numberText).add(" */");
}

ButtonLook::ButtonLook(std::uint32_t font, TextColour colour, std::string_view icons, CsfText use)
    : CsfStatementRun(
          {std::string(colourStatement(kActiveUnselectedStatements, colour)),
           std::string(colourStatement(kActiveSelectedStatements, colour)), fontStatement(font),
           std::string(StatementBuilder().add("ActiveIcons(\"").add(icons).add("\");").text())},
          use) {}

void openButton(CsfSink& block, const ButtonHeader& header, const ButtonLook& look) {
  // The number makes every header a text of its own.
  block.openUnique(header.text());
  block.addRun(look);
}

void addJump(CsfSink& block, std::string_view device, std::string_view panel) {
  block.add(StatementBuilder()
                .add(kJumpOpening)
                .add(device)
                .add(kJumpBetweenNames)
                .add(panel)
                .add(kJumpClosing)
                .text());
}

}  // namespace carousix
