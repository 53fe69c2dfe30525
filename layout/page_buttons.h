// The buttons of the generated pages: what each one does (open another page of the CD List
// device, or play a disc), and what the pages need from the configuration they are drawn into,
// a number for each new button and the statements that play a disc on the changer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "csf/csf_elements.h"
#include "csf/csf_sink.h"

namespace carousix::layout {

// What a generated button does. Page footers use NoAction for a half without a button.
enum class ActionKind : std::uint32_t {
  kNoAction = 0,
  kPlayDisc = 1,
  kJumpArtistPage = 2,
  kJumpDiscPage = 3,
  kJumpAlphabet = 4,
  kJumpCredits = 5,
};

// Given by whoever has the pages drawn (the merge): the numbering of the configuration's
// buttons and the changer's keys.
class PageButtons {
 public:
  virtual ~PageButtons() = default;

  // The next free button number, or none once every number is in use.
  virtual std::optional<std::uint32_t> takeButtonNumber() = 0;
  // Called with the header of each Button statement the pages add whose name holds a comma or
  // a ")": read back, such a statement may put another number in use than the one it was given.
  virtual void noteButton(std::string_view header) = 0;
  // Puts into the block of `action` the statements that play disc `disc` on the changer.
  virtual void addPlayDisc(csf::CsfSink& action, std::uint32_t disc) = 0;
};

// Puts a Button with the next button number, its look and an Action() block for `kind`
// (PlayDisc plays disc `target`; the jumps go to page `target`; NoAction gives no Action()).
// False, and nothing put, when no button number is left.
bool addButton(PageButtons& buttons, csf::CsfSink& block, std::string_view name, std::uint32_t x,
               std::uint32_t y, std::uint32_t width, std::uint32_t height,
               const csf::ButtonLook& look, ActionKind kind, std::uint32_t target);

}  // namespace carousix::layout
