// The compiler's root section: the root's lists, the devices with their keys and the timers.
#include <algorithm>

#include "mapping/ccf_from_csf_internal.h"

namespace carousix::mapping::compiler {

using csf::CsfNode;
using csf::parseNumber;
using csf::Statement;
using csf::StatementFields;
using csf::statementKeyword;

// ---- The root's lists ----

bool Compiler::run(const CsfNode& root) {
  // The header comes first because the lines below depend on what it leaves in config_.header and
  // capability_: the screen size lookup and the picture store both take them as input.
  if (!readHeader(root)) return false;
  const auto screen = screenFor(capability_, config_.header.screenSize);
  screenWidth_ = screen.first;
  screenHeight_ = screen.second;
  // Built after the header is read and before the first statement, since device icons are looked
  // up while the statements compile.
  pictures_.emplace(source_.pictureFolder, source_.pictures, capability_, config_);
  // Statements compile in file order, and that order decides the indexes of devices, panels and
  // timers. The first statement that fails ends the whole run.
  for (const CsfNode* node : root.children()) {
    if (!compileRootStatement(*node)) return false;
  }
  // This has to wait until the loop is over, because a TemplatePanel statement may stand anywhere
  // in the root.
  if (config_.templatePanels.empty()) addTemplatePanel();
  // For the custom layout the size is looked up again, so that a screen size changed by one of the
  // root's statements counts from here on. The statements themselves ran with the size found
  // before the loop.
  if (layout_ == DeviceLayout::kCustom) {
    const auto custom = screenFor(capability_, config_.header.screenSize);
    screenWidth_ = custom.first;
    screenHeight_ = custom.second;
  }
  // References are resolved only once every root statement has compiled, so an action can name a
  // device, panel or timer that stands further down the file.
  for (const PendingReference& reference : references_) {
    if (!resolve(reference)) return false;
  }
  applyMarantzJumps();
  // Only devices of the root's own list are looked at, not those under Home or Macros. If several
  // carry the name, the last one wins; an unnamed device has an empty optional here and never
  // matches.
  for (const Index device : config_.deviceList) {
    if (deviceNames_[device] == kCdListDevice) out_.cdListDevice = device;
  }
  out_.pictureFiles = pictures_->filesRead();
  return true;
}

// Every file an editor saves has a template panel, an empty one named "macro" unless the user
// filled it; an editor adds it back to a file without one.
void Compiler::addTemplatePanel() {
  Panel panel;
  panel.name = std::string(kTemplatePanelName);
  // The index is taken before the panel is appended, so the present size is the position the panel
  // is about to get. Swapping this line with the next would make the list point one past it.
  config_.templatePanels.push_back(static_cast<Index>(config_.panels.size()));
  config_.panels.push_back(std::move(panel));
  // No statement stands behind this panel, hence the null node. The call is still made, as it is
  // for compiled devices and timers, because noteLine is given no index and goes by kind alone.
  noteLine(ElementKind::kPanel, nullptr);
  panelNames_.push_back(kTemplatePanelName);
}

// Dispatches one statement of the root by its keyword. Simple values go to the header readers,
// while devices, timers and panels go to methods that append to the arrays in config_ and hand
// back or record an index. The switch has no default label, so a compiler that warns about
// unhandled enumerators can point here when a Statement is added.
bool Compiler::compileRootStatement(const CsfNode& node) {
  StatementFields fields;
  if (!split(node, fields)) return false;
  const std::string_view keyword = fields.keyword;
  const std::optional<Statement> statement = csf::findStatement(keyword);
  if (statement) {
    switch (*statement) {
      case Statement::kModel:
      case Statement::kCapability:
        return true;  // read with the header, before the root's other statements
      case Statement::kDate:
        return readDate(node, fields);
      case Statement::kNoTimersHeader:
        // The timers header is always written: editors and remotes read it for every model.
        return expectArguments(node, fields, 0, 0);
      case Statement::kScreen:
        return readScreen(node, fields);
      case Statement::kAttributes:
      case Statement::kChannelId:
      case Statement::kTransparentColour:
        return readHeaderNumber(node, fields, *statement);
      case Statement::kDevice: {
        Index device = kNone;
        if (!compileDevice(node, device)) return false;
        // The device itself already lies in config_.devices; this list holds just its index. Home
        // and Macros fill their own lists with indexes into the same array, so an index is unique
        // across all three.
        config_.deviceList.push_back(device);
        return true;
      }
      case Statement::kHome:
        return compileDeviceList(node, config_.home);
      case Statement::kMacros:
        return compileDeviceList(node, config_.macros);
      case Statement::kTimer:
        return compileTimer(node);
      case Statement::kTemplatePanel: {
        Index panel = kNone;
        // A template panel belongs to no device, so kNone stands in for the device index.
        if (!compilePanel(node, kNone, panel)) return false;
        config_.templatePanels.push_back(panel);
        return true;
      }
        // The statements of other blocks.
      case Statement::kPronto:
      case Statement::kReadOnly:
      case Statement::kTimerGroup:
      case Statement::kNeedsProgramming:
      case Statement::kSeparator:
      case Statement::kTemplate:
      case Statement::kDeviceAttributes:
      case Statement::kRfExtender:
      case Statement::kDeviceIcons:
      case Statement::kOnSelect:
      case Statement::kPanel:
      case Statement::kLeft:
      case Statement::kRight:
      case Statement::kFarLeft:
      case Statement::kFarRight:
      case Statement::kVolumeUp:
      case Statement::kVolumeDown:
      case Statement::kChannelUp:
      case Statement::kChannelDown:
      case Statement::kMute:
      case Statement::kMenu:
      case Statement::kReturn:
      case Statement::kExit:
      case Statement::kUp:
      case Statement::kLeftArrow:
      case Statement::kRightArrow:
      case Statement::kDown:
      case Statement::kHidden:
      case Statement::kFrame:
      case Statement::kButton:
      case Statement::kIcon:
      case Statement::kIdTag:
      case Statement::kInactiveIcons:
      case Statement::kActiveIcons:
      case Statement::kAction:
      case Statement::kStart:
      case Statement::kEnd:
      case Statement::kFont:
      case Statement::kFontCode:
      case Statement::kTextColor:
      case Statement::kBackColor:
      case Statement::kInactiveUnselectedColor:
      case Statement::kInactiveSelectedColor:
      case Statement::kActiveUnselectedColor:
      case Statement::kActiveSelectedColor:
      case Statement::kTextAlign:
      case Statement::kWordWrap:
      case Statement::kTextOptions:
      case Statement::kIR:
      case Statement::kIRCode:
      case Statement::kAliasDeviceButton:
      case Statement::kJumpDevicePanel:
      case Statement::kJumpForward:
      case Statement::kJumpBack:
      case Statement::kScrollDown:
      case Statement::kScrollUp:
      case Statement::kMouseMode:
      case Statement::kDelay:
      case Statement::kAliasDeviceKey:
      case Statement::kAliasDevice:
      case Statement::kSetTimer:
      case Statement::kBeep:
      case Statement::kNoAction:
      case Statement::kUnknownAction:
        break;
    }
  }
  // Two cases end here: a keyword that findStatement does not know, and a known statement that
  // belongs in another block. The keyword is a view without a terminating zero, so its length is
  // passed along for %.*s.
  return fail(node, "unknown statement %.*s in the configuration", size(keyword), keyword.data());
}

// Compiles the block of Home or Macros, appending one index for each Device in file order. A child
// with another keyword fails before anything of it is compiled. An empty block is accepted and
// leaves the list as it was, and a second block of the same kind adds to the first one's list.
bool Compiler::compileDeviceList(const CsfNode& node, std::vector<Index>& list) {
  for (const CsfNode* child : node.children()) {
    if (!isStatement(statementKeyword(statementText(*child)), Statement::kDevice)) {
      return fail(*child, "only Device statements stand in %.*s()",
                  size(statementKeyword(statementText(node))),
                  statementKeyword(statementText(node)).data());
    }
    Index device = kNone;
    if (!compileDevice(*child, device)) return false;
    list.push_back(device);
  }
  return true;
}

// Appends a device and then compiles its block into it. The index is set before the block is read,
// because the statements inside reach the device through config_.devices[index]. After a failure
// the half-filled device stays in the array, so the caller has to give up the run, as run() does.
bool Compiler::compileDevice(const CsfNode& node, Index& index) {
  StatementFields fields;
  if (!split(node, fields) || !expectArguments(node, fields, 0, 1)) return false;
  index = static_cast<Index>(config_.devices.size());
  Device device;
  // A missing argument and an empty one differ: without an argument the optional stays empty,
  // while Device("") has a name of length zero.
  std::optional<std::string_view> name;
  if (!fields.arguments.empty()) name = fields.arguments[0].text;
  if (!storeOptionalText(node, name, device.name)) return false;
  config_.devices.push_back(std::move(device));
  noteLine(ElementKind::kDevice, &node);
  // Grows in step with config_.devices, so that a device index is valid in both. It keeps a view
  // and not a copy, so the statement's text must outlive this call and stay valid while names are
  // still compared in run().
  deviceNames_.push_back(name);
  if (name) deviceByName_.emplace(*name, index);
  // One record for each device: a key given twice in the same device is a duplicate, but the same
  // key in two devices is not.
  GivenOnce once;
  for (const CsfNode* child : node.children()) {
    if (!compileDeviceStatement(*child, index, once)) return false;
  }
  return true;
}

namespace {

// The attribute bit of a flag statement of a device.
std::uint8_t deviceFlag(Statement statement) {
  static constexpr std::array<std::pair<Statement, std::uint8_t>, 5> kFlags{{
      {Statement::kReadOnly, kDeviceReadOnly},
      {Statement::kTimerGroup, kDeviceTimerGroup},
      {Statement::kNeedsProgramming, kDeviceNeedsProgramming},
      {Statement::kSeparator, kDeviceHasSeparator},
      {Statement::kTemplate, kDeviceTemplate},
  }};
  for (const auto& [flag, bit] : kFlags) {
    if (flag == statement) return bit;
  }
  // Zero is the answer for a statement that is no flag; ORed into the attributes it changes
  // nothing.
  return 0;
}

}  // namespace

// Compiles one statement of a device's block. The keyword is looked up both as a statement and as
// a hard key, since a key's name may be known to either table. Duplicates are refused first, then
// the switch handles the proper statements, and what is left over is a key or an error.
bool Compiler::compileDeviceStatement(const CsfNode& node, Index index, GivenOnce& once) {
  StatementFields fields;
  if (!split(node, fields)) return false;
  const std::string_view keyword = fields.keyword;
  const std::optional<Statement> statement = csf::findStatement(keyword);
  const std::optional<HardKey> key = hardKeyByName(keyword);
  // These replace what the device holds, so a second one would silently discard the first. Flags
  // and DeviceAttributes are ORed together and panels are appended, so those may be repeated.
  if (key || statement == Statement::kOnSelect || statement == Statement::kDeviceIcons ||
      statement == Statement::kRfExtender) {
    // A key is recorded under the name hardKeyName gives, not as it was written, so different
    // spellings that lead to the same key count as one.
    const std::string_view name = key ? hardKeyName(*key) : keyword;
    if (!givenOnce(once, name, node, [&] { return quoted("device", deviceNames_[index]); })) {
      return false;
    }
  }
  if (statement) {
    switch (*statement) {
      case Statement::kReadOnly:
      case Statement::kTimerGroup:
      case Statement::kNeedsProgramming:
      case Statement::kSeparator:
      case Statement::kTemplate:
        if (!expectArguments(node, fields, 0, 0)) return false;
        // ORed in, like the number of DeviceAttributes, so the order of these statements does not
        // matter and none clears a bit that another has set.
        config_.devices[index].attributes |= deviceFlag(*statement);
        return true;
      case Statement::kDeviceAttributes:
      case Statement::kRfExtender:
        return compileDeviceNumber(node, fields, *statement, index);
      case Statement::kDeviceIcons:
        return compileDeviceIcons(node, fields, index);
      case Statement::kOnSelect: {
        // The actions are gathered in a local list and moved into the device only when all of them
        // have compiled.
        ActionList list;
        const ActionPlace place{ActionPlace::Owner::kOnSelect, index, 0, 0};
        if (!expectArguments(node, fields, 0, 0) || !compileActions(node, place, index, list)) {
          return false;
        }
        config_.devices[index].onSelect = std::move(list);
        return true;
      }
      case Statement::kPanel: {
        Index panel = kNone;
        if (!compilePanel(node, index, panel)) return false;
        config_.devices[index].panels.push_back(panel);
        return true;
      }
      case Statement::kLeft:
      case Statement::kRight:
      case Statement::kFarLeft:
      case Statement::kFarRight:
      case Statement::kVolumeUp:
      case Statement::kVolumeDown:
      case Statement::kChannelUp:
      case Statement::kChannelDown:
      case Statement::kMute:
      case Statement::kMenu:
      case Statement::kReturn:
      case Statement::kExit:
      case Statement::kUp:
      case Statement::kLeftArrow:
      case Statement::kRightArrow:
      case Statement::kDown:
        break;  // a hard key, below
        // The statements of other blocks.
      case Statement::kPronto:
      case Statement::kModel:
      case Statement::kCapability:
      case Statement::kDate:
      case Statement::kAttributes:
      case Statement::kChannelId:
      case Statement::kNoTimersHeader:
      case Statement::kTransparentColour:
      case Statement::kScreen:
      case Statement::kHome:
      case Statement::kMacros:
      case Statement::kTemplatePanel:
      case Statement::kTimer:
      case Statement::kDevice:
      case Statement::kHidden:
      case Statement::kFrame:
      case Statement::kButton:
      case Statement::kIcon:
      case Statement::kIdTag:
      case Statement::kInactiveIcons:
      case Statement::kActiveIcons:
      case Statement::kAction:
      case Statement::kStart:
      case Statement::kEnd:
      case Statement::kFont:
      case Statement::kFontCode:
      case Statement::kTextColor:
      case Statement::kBackColor:
      case Statement::kInactiveUnselectedColor:
      case Statement::kInactiveSelectedColor:
      case Statement::kActiveUnselectedColor:
      case Statement::kActiveSelectedColor:
      case Statement::kTextAlign:
      case Statement::kWordWrap:
      case Statement::kTextOptions:
      case Statement::kIR:
      case Statement::kIRCode:
      case Statement::kAliasDeviceButton:
      case Statement::kJumpDevicePanel:
      case Statement::kJumpForward:
      case Statement::kJumpBack:
      case Statement::kScrollDown:
      case Statement::kScrollUp:
      case Statement::kMouseMode:
      case Statement::kDelay:
      case Statement::kAliasDeviceKey:
      case Statement::kAliasDevice:
      case Statement::kSetTimer:
      case Statement::kBeep:
      case Statement::kNoAction:
      case Statement::kUnknownAction:
        break;
    }
  }
  // A key's name alone (Home, Light, Back and Ahead too: key names no device has a key of) is
  // refused by the model's keys.
  if (key) return compileHardKey(node, fields, *key, index);
  return fail(node, "unknown statement %.*s in a device", size(keyword), keyword.data());
}

// Handles the two device statements that take a single number. The limit of 0xFF given to
// numberArgument is what makes the casts to one byte below lossless.
bool Compiler::compileDeviceNumber(const CsfNode& node, const StatementFields& fields,
                                   Statement statement, Index index) {
  std::uint32_t value = 0;
  if (!expectArguments(node, fields, 1, 1) || !numberArgument(node, fields, 0, 0xFF, value)) {
    return false;
  }
  Device& device = config_.devices[index];
  if (statement == Statement::kDeviceAttributes) {
    device.attributes |= static_cast<std::uint8_t>(value);
  } else {
    // The outcome of this call is not looked at: an extender id that passed the limit above is
    // stored as given, for example 200.
    noteUndefinedValue(node, fields, "extender id", value, 15);
    device.rfExtender = static_cast<std::uint8_t>(value);
  }
  return true;
}

bool Compiler::compileDeviceIcons(const CsfNode& node, const StatementFields& fields, Index index) {
  if (!expectArguments(node, fields, 1, 2)) return false;
  // With a single argument, back() is also the first one, so the same picture serves both states.
  // With two, the first is the unselected icon and the second the selected one.
  const std::string_view selected = fields.arguments.back().text;
  Index unselectedIcon = kNone;
  Index selectedIcon = kNone;
  // Both pictures are found before either index is stored, so a failure leaves the device's icons
  // untouched.
  if (!picture(node, fields.arguments[0].text, unselectedIcon) ||
      !picture(node, selected, selectedIcon)) {
    return false;
  }
  config_.devices[index].iconUnselected = unselectedIcon;
  config_.devices[index].iconSelected = selectedIcon;
  return true;
}

// Compiles a hard key of a device: an optional label, for soft keys only, and an optional block of
// actions. Either may be given without the other.
bool Compiler::compileHardKey(const CsfNode& node, const StatementFields& fields, HardKey key,
                              Index index) {
  // The layout decides which keys exist. A name known to hardKeyByName can still be refused here,
  // and the error then names the model.
  const std::span<const HardKey> keys = recordKeys(layout_);
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
    return fail(node, "the %s has no %.*s key", out_.modelName.c_str(), size(hardKeyName(key)),
                hardKeyName(key).data());
  }
  const std::optional<SoftKey> softKey = softKeyOf(key);
  // A soft key takes zero or one argument, its label; every other key takes none, so a label on it
  // is an error and is not dropped silently.
  if (!expectArguments(node, fields, 0, softKey ? 1 : 0)) return false;
  if (softKey && !fields.arguments.empty()) {
    std::string label;
    if (!storeText(node, fields.arguments[0].text, label)) return false;
    config_.devices[index].labels[static_cast<std::size_t>(*softKey)] = std::move(label);
  }
  // A statement without a block sets at most the label and leaves the key's actions as they were.
  // With a block, even an empty one, the compiled list is stored.
  if (!node.hasBlock()) return true;
  ActionList list;
  const ActionPlace place{ActionPlace::Owner::kKey, index, static_cast<std::uint8_t>(key), 0};
  if (!compileActions(node, place, index, list)) return false;
  // The array is indexed by the HardKey value itself, not by the key's position in the layout's
  // list of keys.
  config_.devices[index].keys[static_cast<std::size_t>(key)] = std::move(list);
  return true;
}

namespace {

// "hh:mm", minutes after midnight. The file's field holds up to 65535 minutes, which editors do
// not check: hours past 23 are read too.
bool parseTime(std::string_view text, std::uint16_t& minutes) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::optional<std::uint32_t> hours = parseNumber(text.substr(0, colon));
  const std::optional<std::uint32_t> rest = parseNumber(text.substr(colon + 1));
  // The size test asks for exactly two characters after the colon, so "7:5" fails while "7:30"
  // passes and gives 450; the hours may have one digit or more. Hours are capped at 65535 / 60 =
  // 1092 before the multiplication, which keeps the product far from overflowing 32 bits.
  if (!hours || !rest || *hours > 0xFFFF / 60 || *rest > 59 || text.size() - colon != 3) {
    return false;
  }
  const std::uint32_t total = *hours * 60 + *rest;
  // The cap on the hours alone is not enough: 1092:15 is 65535 and just fits, but 1092:16 is 65536
  // and would wrap to 0 in the cast.
  if (total > 0xFFFF) return false;
  minutes = static_cast<std::uint16_t>(total);
  return true;
}

}  // namespace

// Compiles a timer under the number its statement gives. That number is only a name for finding
// the timer; everything else uses its index in config_.timers, which follows file order.
bool Compiler::compileTimer(const CsfNode& node) {
  StatementFields fields;
  std::uint32_t number = 0;
  if (!split(node, fields) || !expectArguments(node, fields, 1, 1) ||
      !numberArgument(node, fields, 0, 0xFFFFFFFFu, number)) {
    return false;
  }
  const auto index = static_cast<Index>(config_.timers.size());
  // The emplace does two jobs: it registers the number and, when nothing was inserted, reveals a
  // duplicate. It comes before the timer is appended, so a duplicate adds no entry to
  // config_.timers.
  if (!timerByNumber_.emplace(number, index).second) {
    return fail(node, "timer %u is defined twice", number);
  }
  config_.timers.emplace_back();
  noteLine(ElementKind::kTimer, &node);
  bool hidden = false;
  GivenOnce once;
  for (const CsfNode* child : node.children()) {
    if (!compileTimerStatement(*child, index, number, once, hidden)) return false;
  }
  // Decided after the whole block, since Hidden may stand before or after Start and End. A hidden
  // timer keeps its place in config_.timers and can still be found by its number; it is just left
  // out of the chain.
  if (!hidden) config_.timerChain.push_back(index);
  return true;
}

bool Compiler::compileTimerStatement(const CsfNode& node, Index index, std::uint32_t number,
                                     GivenOnce& once, bool& hidden) {
  // Only the keyword is needed to choose here; compileTimerAction splits the statement into its
  // arguments itself.
  const std::string_view keyword = statementKeyword(statementText(node));
  if (const std::optional<Statement> statement = csf::findStatement(keyword)) {
    switch (*statement) {
      case Statement::kHidden:
        hidden = true;
        return true;
      case Statement::kStart:
      case Statement::kEnd: {
        const auto timer = [&] { return "timer " + std::to_string(number); };
        // Start and End are recorded under their own keywords, so a timer may have one of each. A
        // repeated one stops at givenOnce, before its action is compiled.
        return givenOnce(once, keyword, node, timer) &&
               compileTimerAction(node, index, *statement == Statement::kStart);
      }
        // The statements of other blocks.
      case Statement::kPronto:
      case Statement::kModel:
      case Statement::kCapability:
      case Statement::kDate:
      case Statement::kAttributes:
      case Statement::kChannelId:
      case Statement::kNoTimersHeader:
      case Statement::kTransparentColour:
      case Statement::kScreen:
      case Statement::kHome:
      case Statement::kMacros:
      case Statement::kTemplatePanel:
      case Statement::kTimer:
      case Statement::kDevice:
      case Statement::kReadOnly:
      case Statement::kTimerGroup:
      case Statement::kNeedsProgramming:
      case Statement::kSeparator:
      case Statement::kTemplate:
      case Statement::kDeviceAttributes:
      case Statement::kRfExtender:
      case Statement::kDeviceIcons:
      case Statement::kOnSelect:
      case Statement::kPanel:
      case Statement::kLeft:
      case Statement::kRight:
      case Statement::kFarLeft:
      case Statement::kFarRight:
      case Statement::kVolumeUp:
      case Statement::kVolumeDown:
      case Statement::kChannelUp:
      case Statement::kChannelDown:
      case Statement::kMute:
      case Statement::kMenu:
      case Statement::kReturn:
      case Statement::kExit:
      case Statement::kUp:
      case Statement::kLeftArrow:
      case Statement::kRightArrow:
      case Statement::kDown:
      case Statement::kFrame:
      case Statement::kButton:
      case Statement::kIcon:
      case Statement::kIdTag:
      case Statement::kInactiveIcons:
      case Statement::kActiveIcons:
      case Statement::kAction:
      case Statement::kFont:
      case Statement::kFontCode:
      case Statement::kTextColor:
      case Statement::kBackColor:
      case Statement::kInactiveUnselectedColor:
      case Statement::kInactiveSelectedColor:
      case Statement::kActiveUnselectedColor:
      case Statement::kActiveSelectedColor:
      case Statement::kTextAlign:
      case Statement::kWordWrap:
      case Statement::kTextOptions:
      case Statement::kIR:
      case Statement::kIRCode:
      case Statement::kAliasDeviceButton:
      case Statement::kJumpDevicePanel:
      case Statement::kJumpForward:
      case Statement::kJumpBack:
      case Statement::kScrollDown:
      case Statement::kScrollUp:
      case Statement::kMouseMode:
      case Statement::kDelay:
      case Statement::kAliasDeviceKey:
      case Statement::kAliasDevice:
      case Statement::kSetTimer:
      case Statement::kBeep:
      case Statement::kNoAction:
      case Statement::kUnknownAction:
        break;
    }
  }
  return fail(node, "unknown statement %.*s in a timer", size(keyword), keyword.data());
}

// Fills either the start or the end half of a timer from a day value, a time and a block with at
// most one action. Nothing is written to the timer until all three have been accepted.
bool Compiler::compileTimerAction(const CsfNode& node, Index index, bool start) {
  StatementFields fields;
  std::uint32_t days = 0;
  std::uint16_t minutes = 0;
  if (!split(node, fields) || !expectArguments(node, fields, 2, 2) ||
      !numberArgument(node, fields, 0, 0xFF, days)) {
    return false;
  }
  if (!parseTime(fields.arguments[1].text, minutes)) {
    return fail(node, "%.*s: the time \"%.*s\" must be \"hh:mm\", 00:00 to 23:59",
                size(fields.keyword), fields.keyword.data(), size(fields.arguments[1].text),
                fields.arguments[1].text.data());
  }
  // 23:59 is 1439 and passes quietly; 24:00 is 1440 and gets the warning. Compilation then goes on
  // with the value unchanged, unlike the failure above for text that cannot be read as a time.
  if (minutes >= 24 * 60) {
    warn(node,
         "%.*s: the time \"%.*s\" is past 23:59, which the remote does not define; "
         "written as it is",
         size(fields.keyword), fields.keyword.data(), size(fields.arguments[1].text),
         fields.arguments[1].text.data());
  }
  // The index in this place is the timer's, not a device's; the owner kind tells the two apart.
  // For the same reason compileActions gets kNone as its device below.
  const ActionPlace place{start ? ActionPlace::Owner::kTimerStart : ActionPlace::Owner::kTimerEnd,
                          index, 0, 0};
  ActionList list;
  if (!compileActions(node, place, kNone, list)) return false;
  // A timer has room for one action at each end, so a longer list is refused and not cut short.
  if (list.size() > 1) {
    return fail(node, "a timer's %.*s holds one action, not %zu", size(fields.keyword),
                fields.keyword.data(), list.size());
  }
  Timer& timer = config_.timers[index];
  // An empty block is allowed. The timer then gets a default action carrying kDummyActionValue, so
  // the field is set in either case.
  Action action;
  action.value = kDummyActionValue;
  if (!list.empty()) action = list.front();
  (start ? timer.startDays : timer.endDays) = static_cast<std::uint8_t>(days);
  (start ? timer.startMinutes : timer.endMinutes) = minutes;
  (start ? timer.startAction : timer.endAction) = action;
  return true;
}

}  // namespace carousix::mapping::compiler
