#include "layout/list_page.h"

#include <cstdarg>
#include <string>

#include "csf/csf_elements.h"
#include "text/console.h"
#include "text/text_format.h"

namespace carousix {
namespace {

constexpr std::uint32_t kFooterY = 204;
constexpr std::uint32_t kFooterWidth = 120;
constexpr std::uint32_t kFooterHeight = 15;
constexpr std::uint32_t kFooterFont = 8;

[[gnu::format(printf, 4, 0)]] void setFooter(FooterPart& part, ActionKind kind,
                                             std::uint32_t target, const char* format,
                                             va_list args) {
  part.text.reset();
  part.kind = kind;
  part.target = target;
  // A caption is shown whole, however long: nothing the user wrote is cut.
  if (format != nullptr) part.text = formatTextV(format, args);
}

void renderFooterPart(PageButtons& buttons, CsfSink& panel, const FooterPart& part, std::uint32_t x,
                      std::string_view picture) {
  const std::string_view text = part.text ? std::string_view(*part.text) : std::string_view();
  if (part.kind != ActionKind::NoAction) {
    addButton(buttons, panel, text, x, kFooterY, kFooterWidth, kFooterHeight, kFooterFont,
              TextColour::Black, picture, part.kind, part.target);
  } else {
    addFrame(panel, text, x, kFooterY, kFooterWidth, kFooterHeight, kFooterFont, TextColour::Black,
             picture);
  }
}

}  // namespace

void ListPage::addRow(std::unique_ptr<PageRow> row) {
  if (rowsLeft_ <= 0) {
    consolePrint("WARNING: Internal error. Line added to full panel ignored.\n");
    return;
  }
  rows_.push_back(std::move(row));
  --rowsLeft_;
}

void ListPage::setLeftFooter(ActionKind kind, std::uint32_t target, const char* format, ...) {
  va_list args;
  va_start(args, format);
  setFooter(leftFooter_, kind, target, format, args);
  va_end(args);
}

void ListPage::setRightFooter(ActionKind kind, std::uint32_t target, const char* format, ...) {
  va_list args;
  va_start(args, format);
  setFooter(rightFooter_, kind, target, format, args);
  va_end(args);
}

void addListPanelStatements(CsfSink& panel) {
  panel.addKept("Font(0)");
  panel.addKept("BackColor(DarkGray);");
  panel.addKept("TextColor(Black);");
  panel.addKept("InactiveUnselectedColor(LightGray,DarkGray);");
  panel.addKept("InactiveSelectedColor(DarkGray,Black);");
  panel.addKept("ActiveUnselectedColor(LightGray,Black);");
  panel.addKept("ActiveSelectedColor(LightGray,DarkGray);");
}

void renderFooter(CsfSink& panel, const FooterPart& left, const FooterPart& right,
                  PageButtons& buttons) {
  renderFooterPart(buttons, panel, left, 0, "BMP\\FinalBarLeft.bmp");
  renderFooterPart(buttons, panel, right, kFooterWidth, "BMP\\FinalBarRight.bmp");
}

void ListPage::render(CsfSink& device, PageButtons& buttons) const {
  device.open(std::string("Panel(\"") + letter_ + std::to_string(number_) + "\")");
  // What follows goes into the panel's block, up to its close().
  CsfSink& panel = device;
  addListPanelStatements(panel);
  std::uint32_t y = 0;
  for (const auto& row : rows_) {
    if (row) row->render(panel, y, buttons);
    y += kRowHeight;
  }
  renderFooter(panel, leftFooter_, rightFooter_, buttons);
  panel.close();
}

}  // namespace carousix
