#include "layout/page_buttons.h"

#include <optional>
#include <string>

namespace carousix {
namespace {

// The panels of the CD List device: A<n> for artist pages, D<n> for disc pages.
std::string pageName(char letter, std::uint32_t number) { return letter + std::to_string(number); }

void addJumpAction(CsfSink& button, std::string_view panel) {
  button.openKept("Action()");
  addJump(button, "this", panel);
  button.close();
}

void addAction(PageButtons& buttons, CsfSink& button, ActionKind kind, std::uint32_t target) {
  switch (kind) {
    case ActionKind::NoAction:
      return;
    case ActionKind::PlayDisc:
      button.openKept("Action()");
      buttons.addPlayDisc(button, target);
      button.close();
      return;
    case ActionKind::JumpArtistPage:
      addJumpAction(button, pageName('A', target));
      return;
    case ActionKind::JumpDiscPage:
      addJumpAction(button, pageName('D', target));
      return;
    case ActionKind::JumpAlphabet:
      addJumpAction(button, "Alphabet");
      return;
    case ActionKind::JumpCredits:
      addJumpAction(button, "Credits");
      return;
  }
}

// Whether a Button statement with this name, read back, can give another number than its own:
// only a comma or a ")" in the name moves the fields that the reading takes the number from.
bool mayHideNumber(std::string_view name) {
  return name.find_first_of(",)") != std::string_view::npos;
}

}  // namespace

bool addButton(PageButtons& buttons, CsfSink& block, std::string_view name, std::uint32_t x,
               std::uint32_t y, std::uint32_t width, std::uint32_t height, std::uint32_t font,
               TextColour colour, std::string_view icons, ActionKind kind, std::uint32_t target) {
  const std::optional<std::uint32_t> number = buttons.takeButtonNumber();
  if (!number) return false;
  const ButtonHeader header(name, x, y, width, height, *number);
  openButton(block, header, font, colour, icons);
  if (mayHideNumber(name)) buttons.noteButton(header.text());
  addAction(buttons, block, kind, target);
  block.close();
  return true;
}

}  // namespace carousix
