#include "layout/page_buttons.h"

#include <optional>
#include <string>

namespace carousix {
namespace {

// The panels of the CD List device: A<n> for artist pages, D<n> for disc pages.
std::string pageName(char letter, std::uint32_t number) { return letter + std::to_string(number); }

void addAction(PageButtons& buttons, CsfNode& button, ActionKind kind, std::uint32_t target) {
  switch (kind) {
    case ActionKind::NoAction:
      return;
    case ActionKind::PlayDisc:
      buttons.addPlayDisc(button.addChildKeptText("Action()"), target);
      return;
    case ActionKind::JumpArtistPage:
      addJump(button.addChildKeptText("Action()"), "this", pageName('A', target));
      return;
    case ActionKind::JumpDiscPage:
      addJump(button.addChildKeptText("Action()"), "this", pageName('D', target));
      return;
    case ActionKind::JumpAlphabet:
      addJump(button.addChildKeptText("Action()"), "this", "Alphabet");
      return;
    case ActionKind::JumpCredits:
      addJump(button.addChildKeptText("Action()"), "this", "Credits");
      return;
  }
}

// Whether a Button statement with this name, read back, can give another number than its own:
// only a comma or a ")" in the name moves the fields that the reading takes the number from.
bool mayHideNumber(std::string_view name) {
  return name.find_first_of(",)") != std::string_view::npos;
}

}  // namespace

CsfNode* addButton(PageButtons& buttons, CsfNode& parent, std::string_view name, std::uint32_t x,
                   std::uint32_t y, std::uint32_t width, std::uint32_t height, std::uint32_t font,
                   TextColour colour, std::string_view icons, ActionKind kind,
                   std::uint32_t target) {
  const std::optional<std::uint32_t> number = buttons.takeButtonNumber();
  if (!number) return nullptr;
  CsfNode& button = addButton(parent, name, x, y, width, height, font, colour, icons, *number);
  if (mayHideNumber(name)) buttons.noteButton(button);
  addAction(buttons, button, kind, target);
  return &button;
}

}  // namespace carousix
