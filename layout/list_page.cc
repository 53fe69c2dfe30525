#include "layout/list_page.h"

#include <charconv>
#include <string>

#include "csf/csf_elements.h"
#include "layout/cd_list_pages.h"
#include "text/report.h"

namespace carousix::layout {

using csf::Statement;
using picture::Gray;

namespace {

// Font(0), the list panels' font.
constexpr auto kNoTextFont = csf::joinTexts(csf::kKeywordText<Statement::kFont>.text, "(0)");

// The text up to its first NUL byte, where a C text would end.
std::string_view upToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

void addCount(csf::StatementBuilder& text, std::size_t count) {
  char digits[20];
  const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  text.add(" [").add(std::string_view(digits, static_cast<std::size_t>(end - digits))).add("]");
}

// The looks of a footer's halves, a button or a frame over the left or right end of the bar,
// made once for the program's life: a tree may keep their texts as they are.
struct FooterLooks {
  csf::ButtonLook leftButton{kFooterFont, Gray::kBlack, kFooterBarLeft, csf::CsfText::kKept};
  csf::ButtonLook rightButton{kFooterFont, Gray::kBlack, kFooterBarRight, csf::CsfText::kKept};
  csf::FrameLook leftFrame{kFooterFont, Gray::kBlack, kFooterBarLeft, csf::CsfText::kKept};
  csf::FrameLook rightFrame{kFooterFont, Gray::kBlack, kFooterBarRight, csf::CsfText::kKept};
};

const FooterLooks& footerLooks() {
  static const FooterLooks looks;
  return looks;
}

void renderFooterPart(PageButtons& buttons, csf::CsfSink& panel, const FooterPart& part,
                      std::uint32_t x, const csf::ButtonLook& buttonLook,
                      const csf::FrameLook& frameLook) {
  csf::StatementBuilder room;
  // A caption is shown whole, however long: nothing the user wrote is cut.
  const std::string_view text = part.label.view(room);
  if (part.kind != ActionKind::kNoAction) {
    addButton(buttons, panel, text, x, kFooterY, kFooterHalfWidth, kFooterHeight, buttonLook,
              part.kind, part.target);
  } else {
    csf::addFrame(panel, text, x, kFooterY, kFooterHalfWidth, kFooterHeight, frameLook);
  }
}

}  // namespace

void FooterLabel::write(csf::StatementBuilder& text) const {
  const std::string_view letter(&letter_, letter_ == '\0' ? 0 : 1);
  switch (shape_) {
    case Shape::kNone:
      return;
    case Shape::kFixed:
      text.add(words_);
      return;
    case Shape::kLetter:
      text.add(letter);
      return;
    case Shape::kLetterGoesOn:
      // A letter 0 ends the text before the dots.
      if (!letter.empty()) text.add(letter).add("...");
      return;
    case Shape::kLetterGoneOn:
      text.add("...").add(letter);
      return;
    case Shape::kCaption:
      text.add(upToNul(words_));
      return;
    case Shape::kCaptionAndCount:
      text.add(upToNul(words_));
      addCount(text, count_);
      return;
  }
}

std::string_view FooterLabel::view(csf::StatementBuilder& room) const {
  if (shape_ == Shape::kFixed) return words_;
  if (shape_ == Shape::kCaption) return upToNul(words_);
  write(room);
  return room.text();
}

std::optional<std::string> FooterLabel::text() const {
  if (!hasText()) return std::nullopt;
  csf::StatementBuilder text;
  write(text);
  return std::string(text.text());
}

void ListPage::addRow(const PageRow& row) {
  if (rowCount_ == kRowsPerPage) {
    text::reportWarning("Internal error. Line added to full panel ignored.");
    return;
  }
  rows_[rowCount_++] = row;
}

void addListPanelStatements(csf::CsfSink& panel) {
  // Made once for the program's life: a tree may keep the texts as they are.
  static const csf::CsfStatementRun statements(
      {std::string(kNoTextFont.view()),
       csf::colourStatement(Statement::kBackColor, Gray::kDarkGray),
       csf::colourStatement(Statement::kTextColor, Gray::kBlack),
       csf::colourPairStatement(Statement::kInactiveUnselectedColor, Gray::kLightGray,
                                Gray::kDarkGray),
       csf::colourPairStatement(Statement::kInactiveSelectedColor, Gray::kDarkGray, Gray::kBlack),
       csf::colourPairStatement(Statement::kActiveUnselectedColor, Gray::kLightGray, Gray::kBlack),
       csf::colourPairStatement(Statement::kActiveSelectedColor, Gray::kLightGray,
                                Gray::kDarkGray)},
      csf::CsfText::kKept);
  panel.addRun(statements);
}

void renderFooter(csf::CsfSink& panel, const FooterPart& left, const FooterPart& right,
                  PageButtons& buttons) {
  const FooterLooks& looks = footerLooks();
  renderFooterPart(buttons, panel, left, 0, looks.leftButton, looks.leftFrame);
  renderFooterPart(buttons, panel, right, kFooterHalfWidth, looks.rightButton, looks.rightFrame);
}

void ListPage::prefetchTexts() const {
  for (const PageRow& row : rows()) prefetchRowTexts(row);
  for (const FooterPart* part : {&leftFooter_, &rightFooter_}) {
    const std::string_view words = part->label.words();
    if (!words.empty()) __builtin_prefetch(words.data());
  }
}

void ListPage::render(csf::CsfSink& device, PageButtons& buttons) const {
  csf::StatementBuilder header;
  header.opening(Statement::kPanel)
      .add("\"")
      .add(std::string_view(&letter_, 1))
      .number(number_)
      .add("\")");
  device.open(header.text());
  // What follows goes into the panel's block, up to its close().
  csf::CsfSink& panel = device;
  addListPanelStatements(panel);
  std::uint32_t y = kFirstRowY;
  for (const PageRow& row : rows()) {
    renderRow(row, panel, y, buttons);
    y += kRowHeight;
  }
  renderFooter(panel, leftFooter_, rightFooter_, buttons);
  panel.close();
}

}  // namespace carousix::layout
