/*
 * Builds statement texts for frames, buttons, jumps and aliases and puts them into a sink. A look
 * is a run of texts made once in its constructor, so one object can serve many elements. A frame
 * or button is opened with its header, then given its look as the first statements of its block.
 * Frames are closed here, while a button stays open for its caller.
 */
#include "csf/csf_elements.h"

#include <string>
#include <vector>

#include "csf/gray_names.h"

namespace carousix::csf {

using picture::Gray;

namespace {

// TextColor(<colour>) of a frame: unlike a panel's, without a semicolon.
std::string textColourStatement(Gray colour) {
  // The copy is taken while the temporary builder still lives; text() alone would leave nothing to
  // own the characters.
  return std::string(
      StatementBuilder().opening(Statement::kTextColor).add(grayName(colour)).add(")").text());
}

// Font(<font>);
std::string fontStatement(std::uint32_t font) {
  return std::string(StatementBuilder().opening(Statement::kFont).number(font).add(");").text());
}

// TextColor(<colour>), Font(<font>); and, when there is a picture, Icon("<icon>");
std::vector<std::string> frameLookTexts(std::uint32_t font, Gray colour, std::string_view icon) {
  // The order here is the order in the block: colour, font, then the optional icon.
  std::vector<std::string> texts{textColourStatement(colour), fontStatement(font)};
  // A frame without a picture has no Icon statement.
  if (!icon.empty()) {
    texts.emplace_back(
        StatementBuilder().opening(Statement::kIcon).add("\"").add(icon).add("\");").text());
  }
  return texts;
}

}  // namespace

// A value beyond the four named grays comes out as Black, because grayName decides the word.
std::string colourStatement(Statement statement, Gray colour) {
  return std::string(StatementBuilder().opening(statement).add(grayName(colour)).add(");").text());
}

std::string colourPairStatement(Statement statement, Gray background, Gray text) {
  StatementBuilder texts;
  texts.opening(statement).add(grayName(background)).add(",").add(grayName(text));
  return std::string(texts.add(");").text());
}

ButtonAlias::ButtonAlias(std::string device, std::string panel, std::string button,
                         std::uint32_t number)
    : device_(std::move(device)),
      panel_(std::move(panel)),
      button_(std::move(button)),
      number_(number) {
  StatementBuilder text;
  text.opening(Statement::kAliasDeviceButton)
      .add("\"")
      .add(device_)
      .add("\",\"")
      .add(panel_)
      .add("\",\"");
  text.add(button_).add("\",").number(number_).add("); /* Reference to Button ");
  actionText_ = text.number(number_).add(" */").text();
}

FrameLook::FrameLook(std::uint32_t font, Gray colour, std::string_view icon, CsfText use)
    : CsfStatementRun(frameLookTexts(font, colour, icon), use) {}

void addFrame(CsfSink& block, std::string_view text, std::uint32_t x, std::uint32_t y,
              std::uint32_t width, std::uint32_t height, const FrameLook& look) {
  block.open(StatementBuilder()
                 .element(kKeywordText<Statement::kFrame>.text, text, x, y, width, height)
                 .add(")")
                 .text());
  // The look must come between open and close, or its statements would land outside the frame.
  block.addRun(look);
  block.close();
}

ButtonHeader::ButtonHeader(std::string_view name, std::uint32_t x, std::uint32_t y,
                           std::uint32_t width, std::uint32_t height, std::uint32_t number) {
  // The number twice: in the header, and in the comment after it.
  const DecimalText numberText(number);
  text_.element(kKeywordText<Statement::kButton>.text, name, x, y, width, height)
      .add(",")
      .add(numberText);
  text_.add(") /* Button ").add(numberText).add(" */");
}

// Both states get the same colour pair, on light gray. Unlike a frame's Icon, ActiveIcons is
// written even when `icons` is empty.
ButtonLook::ButtonLook(std::uint32_t font, Gray colour, std::string_view icons, CsfText use)
    : CsfStatementRun(
          {colourPairStatement(Statement::kActiveUnselectedColor, Gray::kLightGray, colour),
           colourPairStatement(Statement::kActiveSelectedColor, Gray::kLightGray, colour),
           fontStatement(font),
           std::string(StatementBuilder()
                           .opening(Statement::kActiveIcons)
                           .add("\"")
                           .add(icons)
                           .add("\");")
                           .text())},
          use) {}

void openButton(CsfSink& block, const ButtonHeader& header, const ButtonLook& look) {
  // The number makes every header a text of its own.
  block.openUnique(header.text());
  // No close here: until the caller closes the block, whatever it adds belongs to this button.
  block.addRun(look);
}

void addJump(CsfSink& block, std::string_view device, std::string_view panel) {
  // Uses the same pieces as fixedJump, so run-time and compile-time jumps match to the character,
  // including the space after the comma.
  block.add(StatementBuilder()
                .add(kJumpOpening.view())
                .add(device)
                .add(kJumpBetweenNames)
                .add(panel)
                .add(kJumpClosing)
                .text());
}

}  // namespace carousix::csf
