/*
 * Draws one button into an open block: addButton takes a number, writes header and look, has
 * addAction write the Action() block that fits the kind, and closes the button. Jumps stay within
 * the generated device and go by panel name, which PageName must spell exactly as ListPage::render
 * does.
 */
#include "layout/page_buttons.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

#include "csf/csf_statement.h"
#include "layout/cd_list_pages.h"

namespace carousix::layout {
namespace {

// The name of a panel of the CD List device: A<n> for artist pages, D<n> for disc pages.
class PageName {
 public:
  PageName(char letter, std::uint32_t number) : text_{letter} {
    end_ = std::to_chars(text_ + 1, text_ + sizeof text_, number).ptr;
  }
  std::string_view text() const {
    return std::string_view(text_, static_cast<std::size_t>(end_ - text_));
  }

 private:
  // One letter and at most ten digits: 'D' with 4294967295 fills all 11 bytes. No NUL is added, so
  // text() goes by end_.
  char text_[11];
  char* end_;
};

void addJumpAction(csf::CsfSink& button, std::string_view panel) {
  button.openKept(csf::kActionStatement.view());
  csf::addJump(button, csf::kThisDevice, panel);
  button.close();
}

// `target` is a disc number for kPlayDisc and a page number for the artist and disc jumps; the
// other kinds ignore it.
void addAction(PageButtons& buttons, csf::CsfSink& button, ActionKind kind, std::uint32_t target) {
  switch (kind) {
    case ActionKind::kNoAction:
      return;
    case ActionKind::kPlayDisc:
      button.openKept(csf::kActionStatement.view());
      buttons.addPlayDisc(button, target);
      button.close();
      return;
    case ActionKind::kJumpArtistPage:
      addJumpAction(button, PageName(kArtistPageLetter, target).text());
      return;
    case ActionKind::kJumpDiscPage:
      addJumpAction(button, PageName(kDiscPageLetter, target).text());
      return;
    case ActionKind::kJumpAlphabet:
      addJumpAction(button, kAlphabetPanel);
      return;
    case ActionKind::kJumpCredits:
      addJumpAction(button, kCreditsPanel);
      return;
  }
}

}  // namespace

bool addButton(PageButtons& buttons, csf::CsfSink& block, std::string_view name, std::uint32_t x,
               std::uint32_t y, std::uint32_t width, std::uint32_t height,
               const csf::ButtonLook& look, ActionKind kind, std::uint32_t target) {
  // Taken before anything is written, so that without a number the block stays untouched.
  const std::optional<std::uint32_t> number = buttons.takeButtonNumber();
  if (!number) return false;
  const csf::ButtonHeader header(name, x, y, width, height, *number);
  csf::openButton(block, header, look);
  // Comes before the next number is taken, so that `buttons` can step past a number this header
  // puts in use.
  if (csf::nameMayHideButtonNumber(name)) buttons.noteButton(header.text());
  addAction(buttons, block, kind, target);
  block.close();
  return true;
}

}  // namespace carousix::layout
