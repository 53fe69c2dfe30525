// Emitters of common panel elements: frames (text or picture, no action), buttons with their
// look, jumps to a panel and the alias statement that replays another device's button. The
// caller decides what is put where: the names of panels, the buttons' numbers and what their
// actions hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "csf/csf_sink.h"
#include "csf/statement_builder.h"
#include "picture/gray_levels.h"

namespace carousix::csf {

// <keyword>(<colour>); as a panel's BackColor and TextColor.
std::string colourStatement(Statement statement, picture::Gray colour);
// <keyword>(<background>,<text>); the colours of a button in one of its states.
std::string colourPairStatement(Statement statement, picture::Gray background, picture::Gray text);

// An existing button of a device, with the statement that replays it from another device:
//   AliasDeviceButton("<device>","<panel>","<button>",<number>); /* Reference to Button <number> */
class ButtonAlias {
 public:
  ButtonAlias(std::string device, std::string panel, std::string button, std::uint32_t number);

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

// The look of a frame: its text colour, its font and, when `icon` is not empty, its picture.
// `use` as for CsfStatementRun: Kept only for a look that outlives every tree it is put into.
class FrameLook : public CsfStatementRun {
 public:
  FrameLook(std::uint32_t font, picture::Gray colour, std::string_view icon,
            CsfText use = CsfText::kShared);
};

// Puts Frame("<text>",x,y,width,height) with its look.
void addFrame(CsfSink& block, std::string_view text, std::uint32_t x, std::uint32_t y,
              std::uint32_t width, std::uint32_t height, const FrameLook& look);

// Button("<name>",x,y,width,height,<number>) /* Button <number> */, built on the stack.
class ButtonHeader {
 public:
  ButtonHeader(std::string_view name, std::uint32_t x, std::uint32_t y, std::uint32_t width,
               std::uint32_t height, std::uint32_t number);
  ButtonHeader(const ButtonHeader&) = delete;
  ButtonHeader& operator=(const ButtonHeader&) = delete;

  std::string_view text() const { return text_.text(); }

 private:
  StatementBuilder text_;
};

// The look of a button: its colours for `colour` text, its font and its pictures; `use` as for
// a FrameLook.
class ButtonLook : public CsfStatementRun {
 public:
  ButtonLook(std::uint32_t font, picture::Gray colour, std::string_view icons,
             CsfText use = CsfText::kShared);
};

// Opens the button of `header` with its look; the caller puts its action, if any, and closes it.
void openButton(CsfSink& block, const ButtonHeader& header, const ButtonLook& look);

// The device a jump names for the one that holds the statement.
inline constexpr char kThisDevice[] = "this";

// The pieces of JumpDevicePanel("<device>", "<panel>"); around its two names.
inline constexpr auto kJumpOpening =
    joinTexts(kKeywordText<Statement::kJumpDevicePanel>.text, "(\"");
inline constexpr char kJumpBetweenNames[] = "\", \"";
inline constexpr char kJumpClosing[] = "\");";

// Puts JumpDevicePanel("<device>", "<panel>"); the device kThisDevice is the one that holds the
// statement.
void addJump(CsfSink& block, std::string_view device, std::string_view panel);

// The same statement's text made at compile time, for a jump between fixed names.
template <std::size_t DeviceSize, std::size_t PanelSize>
constexpr auto fixedJump(const char (&device)[DeviceSize], const char (&panel)[PanelSize]) {
  return joinTexts(kJumpOpening.text, device, kJumpBetweenNames, panel, kJumpClosing);
}

}  // namespace carousix::csf
