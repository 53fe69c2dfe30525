// The elements Carousix adds to the panels it generates: frames (text or picture, no action)
// and buttons whose Action() block jumps to another panel or plays a disc on the changer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "csf/csf_node.h"

namespace carousix {

enum class TextColour : std::uint32_t { Black = 0, DarkGray = 1, LightGray = 2, White = 3 };

// "Black", "DarkGray", "LightGray" or "White"; any other value is written as "Black".
const char* colourWord(TextColour colour);

// What a generated button does. Page footers use NoAction for a half without a button.
enum class ActionKind : std::uint32_t {
  NoAction = 0,
  PlayDisc = 1,
  JumpArtistPage = 2,
  JumpDiscPage = 3,
  JumpAlphabet = 4,
  JumpCredits = 5,
};

// An existing button of the CD device, with the statement that replays it from another device:
//   AliasDeviceButton("<device>","<panel>","<button>",<number>); /* Reference to Button <number> */
class ButtonAlias {
 public:
  ButtonAlias(std::string device, std::string panel, std::string button, std::uint32_t number);
  virtual ~ButtonAlias() = default;

  const std::string& device() const { return device_; }
  const std::string& panel() const { return panel_; }
  const std::string& button() const { return button_; }
  std::uint32_t number() const { return number_; }
  const std::string& actionText() const { return actionText_; }

 private:
  std::string device_;
  std::string panel_;
  std::string button_;
  std::uint32_t number_;
  std::string actionText_;
};

// The decimal digits of a disc number, most significant first.
class DigitString {
 public:
  explicit DigitString(std::uint32_t value);
  virtual ~DigitString() = default;

  std::uint32_t value() const { return value_; }
  std::uint32_t digitCount() const { return static_cast<std::uint32_t>(text_.size()); }
  const std::string& text() const { return text_; }
  // The digit at `position` (0 is the most significant); 0 at or beyond digitCount().
  unsigned digitAt(std::uint32_t position) const;

 private:
  std::uint32_t value_;
  std::string text_;
};

// Appends Frame("<text>",x,y,width,height) with its colour, font and, when `icon` is not
// empty, its picture. Returns the Frame.
CsfNode& addFrame(CsfNode& parent, std::string_view text, std::uint32_t x, std::uint32_t y,
                  std::uint32_t width, std::uint32_t height, std::uint32_t font, TextColour colour,
                  std::string_view icon);

// Appends a Button with the document's next button number, its colours, font, picture and an
// Action() block for `kind` (PlayDisc plays disc `target`; the jumps go to page `target`).
// Returns the Button, or null when the document has no button number left.
CsfNode* addButton(CsfNode& parent, std::string_view name, std::uint32_t x, std::uint32_t y,
                   std::uint32_t width, std::uint32_t height, std::uint32_t font, TextColour colour,
                   std::string_view icons, ActionKind kind, std::uint32_t target);

}  // namespace carousix
