// Fuzz target: any bytes read as a CCF file.
//
// Properties: the reader never crashes, hangs or runs out of memory; a file it refuses gets one
// ERROR line, and that line is its last; a file it takes prints no ERROR line, and every index
// in the configuration is below the size of its table; a file taken with its checksum checked
// is taken with the checksum ignored too.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ccf/ccf_model.h"
#include "ccf/ccf_models.h"
#include "ccf/ccf_reader.h"
#include "fuzz/fuzz_support.h"
#include "text/console.h"

namespace carousix {
namespace {

using ccf::Index;
using ccf::kNone;

// A reference that may be absent: kNone passes as well as an index into the table. With three
// panels, 0 to 2 and kNone pass, and 3 fails.
bool inRange(Index index, std::size_t size) { return index == kNone || index < size; }
// The stricter test, for places where an entry has to exist. It tests kNone by itself, so the
// result does not rest on kNone being larger than the table.
bool present(Index index, std::size_t size) { return index != kNone && index < size; }

// A child's index has no meaning without its kind, which picks the table it is measured against.
// Nested frames are not followed here: checkIndices visits every frame of the table, so the depth
// of nesting, or a cycle of frames, costs nothing.
void checkChildren(const ccf::Configuration& config, const std::vector<ccf::Child>& children) {
  for (const ccf::Child& child : children) {
    const std::size_t size =
        child.kind == ccf::Child::Kind::kFrame ? config.frames.size() : config.buttons.size();
    fuzzCheck(present(child.index, size), "a child is a frame or button of the tables");
  }
}

// Works in two steps. First each reference, whatever the action's type, has to be kNone or in
// range; then the type decides which of them may not be kNone. That is why most cases below test
// only against kNone.
void checkAction(const ccf::Configuration& config, const ccf::Action& action) {
  fuzzCheck(inRange(action.device, config.devices.size()), "an action's device is in range");
  fuzzCheck(inRange(action.panel, config.panels.size()), "an action's panel is in range");
  fuzzCheck(inRange(action.button, config.buttons.size()), "an action's button is in range");
  fuzzCheck(inRange(action.irCode, config.irCodes.size()), "an action's IR code is in range");
  fuzzCheck(inRange(action.timer, config.timers.size()), "an action's timer is in range");
  using ccf::ActionType;
  switch (action.type) {
    case ActionType::kIr:
      fuzzCheck(action.irCode != kNone, "an IR action has its code");
      break;
    case ActionType::kButtonAlias:
      fuzzCheck(action.device != kNone && action.button != kNone, "a button alias has its target");
      break;
    case ActionType::kJump:
    case ActionType::kMarantzJump:
      // A jump with a special target needs neither device nor panel; any other jump needs both.
      fuzzCheck(action.special.has_value() || (action.device != kNone && action.panel != kNone),
                "a jump has its target");
      break;
    case ActionType::kKeyAlias:
      // The value is a position in the key table of the layout, which comes from the
      // configuration's capability and not from the device named. With ten keys, 9 is the last
      // value that passes.
      fuzzCheck(
          action.device != kNone &&
              action.value < ccf::keyCodes(ccf::deviceLayoutOf(config.header.capability)).size(),
          "a key alias names a device and a key of the layout");
      break;
    case ActionType::kTimer:
      fuzzCheck(action.timer != kNone, "a timer action has its timer");
      break;
    // Other types have no required reference, so the range checks above are all that applies.
    default:
      break;
  }
}

// An absent list and an empty one both pass.
void checkList(const ccf::Configuration& config, const std::optional<ccf::ActionList>& list) {
  if (!list) return;
  for (const ccf::Action& action : *list) checkAction(config, action);
}

void checkIcon(const ccf::Configuration& config, Index index) {
  fuzzCheck(inRange(index, config.icons.size()), "an icon index is in range");
}

// Goes through each table from end to end instead of following references from the home list, so
// entries that nothing refers to are checked too.
void checkIndices(const ccf::Configuration& config) {
  for (const auto* list : {&config.home, &config.deviceList, &config.macros}) {
    for (Index index : *list) fuzzCheck(present(index, config.devices.size()), "a list device");
  }
  for (Index index : config.timerChain) fuzzCheck(present(index, config.timers.size()), "timer");
  for (Index index : config.templatePanels) {
    fuzzCheck(present(index, config.panels.size()), "a template panel is in range");
  }
  for (const ccf::Device& device : config.devices) {
    checkIcon(config, device.iconUnselected);
    checkIcon(config, device.iconSelected);
    checkList(config, device.onSelect);
    for (const auto& key : device.keys) checkList(config, key);
    for (Index panel : device.panels) fuzzCheck(present(panel, config.panels.size()), "panel");
  }
  for (const ccf::Panel& panel : config.panels) checkChildren(config, panel.children);
  for (const ccf::Frame& frame : config.frames) {
    checkIcon(config, frame.icon);
    checkChildren(config, frame.children);
  }
  for (const ccf::Button& button : config.buttons) {
    for (Index icon : button.icons) checkIcon(config, icon);
    checkList(config, button.actions);
  }
  for (const ccf::Timer& timer : config.timers) {
    // A timer holds its two actions directly, not as optional lists, so both are always checked.
    checkAction(config, timer.startAction);
    checkAction(config, timer.endAction);
  }
  for (const ccf::Icon& icon : config.icons) {
    const std::size_t bytesPerPixel = icon.encoding == ccf::IconEncoding::kArgb32 ? 4 : 1;
    // Widening the width first makes the whole product a std::size_t. An icon of 4 by 2 pixels
    // needs 32 bytes as kArgb32 and 8 in any other encoding.
    fuzzCheck(icon.pixels.size() == std::size_t{icon.width} * icon.height * bytesPerPixel,
              "an icon has all its pixels");
  }
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  bool strictOk = false;
  {
    // This capture ends with its block, so the text examined below comes from the second read
    // alone.
    text::ConsoleCapture console;
    strictOk = ccf::readCcf(bytes, "fuzz.ccf").has_value();
  }
  text::ConsoleCapture console;
  const std::optional<ccf::Configuration> config =
      ccf::readCcf(bytes, "fuzz.ccf", ccf::ReadOptions{.ignoreCrc = true});
  const std::string& text = console.text();
  if (!config) {
    // The rule runs one way: a file refused with its checksum checked may still be taken here.
    fuzzCheck(!strictOk, "a file taken with its checksum is taken without it");
    fuzzCheck(errorLineCount(text) == 1, "a refused file gets one ERROR line");
    const std::size_t last = text.rfind("ERROR: ");
    // The count above guarantees that rfind finds something. The first line break after it has to
    // be the final character: in "ERROR: x\n", position 8 of 9 characters.
    fuzzCheck(text.find('\n', last) == text.size() - 1, "the ERROR line is the last line");
    return 0;
  }
  fuzzCheck(errorLineCount(text) == 0, "a file taken prints no ERROR line");
  checkIndices(*config);
  return 0;
}

}  // namespace carousix
