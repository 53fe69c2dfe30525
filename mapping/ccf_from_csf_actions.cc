// The compiler's action section: action lists, IR codes and beeps, and the references to devices,
// panels, buttons, keys and timers, resolved once the whole configuration is read.
#include "mapping/ccf_from_csf_internal.h"

namespace carousix::mapping::compiler {

using csf::CsfNode;
using csf::parseNumber;
using csf::Statement;
using csf::StatementFields;
using csf::statementKeyword;

// ---- Actions ----

bool Compiler::compileActions(const CsfNode& block, ActionPlace place, Index holder,
                              ActionList& list) {
  // This scratch is separate from elementFields_, so splitting the actions does not overwrite the
  // fields of the Action statement that compileButtonChild still holds. Each split refills it, so
  // nothing here may count on the fields of an earlier statement.
  StatementFields& fields = actionFields_;
  for (const CsfNode* node : block.children()) {
    // The position counts the actions stored, not the statements read, because actionAt later uses
    // it as an index into this list. With Delay, UnknownAction and SetTimer in a block, SetTimer
    // gets position 1, as UnknownAction stores nothing.
    place.position = static_cast<std::uint32_t>(list.size());
    std::optional<Action> action;
    if (!compileAction(*node, place, holder, fields, action)) return false;
    // An empty action with a true result means the statement was left out with a warning, and the
    // block goes on.
    if (action) list.push_back(*action);
  }
  // The limit is checked on what is stored, so statements left out do not count towards it.
  if (list.size() > kMaxCount) {
    const std::string_view keyword = statementKeyword(statementText(block));
    return fail(block, "%.*s holds %zu actions; an action list holds at most %zu", size(keyword),
                keyword.data(), list.size(), kMaxCount);
  }
  return true;
}

namespace {

// The caller passes one of the five statements in the table; a new special jump needs an entry
// here as well as a case in compileAction.
SpecialJump specialJumpOf(Statement statement) {
  static constexpr std::array<std::pair<Statement, SpecialJump>, 5> kJumps{{
      {Statement::kJumpForward, SpecialJump::kForward},
      {Statement::kJumpBack, SpecialJump::kBack},
      {Statement::kScrollDown, SpecialJump::kScrollDown},
      {Statement::kScrollUp, SpecialJump::kScrollUp},
      {Statement::kMouseMode, SpecialJump::kMouseMode},
  }};
  for (const auto& [name, jump] : kJumps) {
    if (name == statement) return jump;
  }
  // Not reached for the statements compileAction passes; it only gives every path a value.
  return SpecialJump::kForward;
}

}  // namespace

// Turns one statement into an action. Codes, beeps, delays and special jumps are complete on
// return. Actions that point at a device, panel, button, key or timer come back with their target
// unset, and refer queues a reference that resolve fills in later. A false result means an error;
// true with `action` still empty means the statement is skipped.
bool Compiler::compileAction(const CsfNode& node, ActionPlace place, Index holder,
                             StatementFields& fields, std::optional<Action>& action) {
  if (!split(node, fields)) return false;
  const std::string_view keyword = fields.keyword;
  const std::optional<Statement> statement = csf::findStatement(keyword);
  if (statement) {
    Action made;
    using Kind = PendingReference::Kind;
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a Statement is added. A case that breaks out of the switch ends in the error at the
    // bottom.
    switch (*statement) {
      case Statement::kIR:
      case Statement::kIRCode:
        if (!compileIr(node, fields, made)) return false;
        action = made;
        return true;
      case Statement::kJumpForward:
      case Statement::kJumpBack:
      case Statement::kScrollDown:
      case Statement::kScrollUp:
      case Statement::kMouseMode:
        if (!expectArguments(node, fields, 0, 0)) return false;
        made.type = ActionType::kJump;
        made.special = specialJumpOf(*statement);
        action = made;
        return true;
      case Statement::kDelay:
        made.type = ActionType::kDelay;
        if (!expectArguments(node, fields, 1, 1) ||
            !numberArgument(node, fields, 0, 0xFFFFFFFFu, made.value)) {
          return false;
        }
        action = made;
        return true;
      case Statement::kBeep:
        if (!compileBeep(node, fields, made)) return false;
        action = made;
        return true;
      case Statement::kNoAction:
        if (!expectArguments(node, fields, 0, 0)) return false;
        // The type stays at Action's default; only the value sets this action apart.
        made.value = kDummyActionValue;
        action = made;
        return true;
      case Statement::kUnknownAction:
        // `action` stays empty, so compileActions stores nothing and the file still compiles.
        warn(node, "an action of a kind the remote does not define is left out");
        return true;
      case Statement::kAliasDeviceButton:
        made.type = ActionType::kButtonAlias;
        return referringAction(node, fields, Kind::kButton, place, holder, made, action);
      case Statement::kJumpDevicePanel:
        made.type = ActionType::kJump;
        return referringAction(node, fields, Kind::kPanel, place, holder, made, action);
      case Statement::kAliasDeviceKey:
        made.type = ActionType::kKeyAlias;
        return referringAction(node, fields, Kind::kKey, place, holder, made, action);
      case Statement::kAliasDevice:
        made.type = ActionType::kDeviceAlias;
        // resolve sets only the device of a device alias, so the value given here is the one that
        // stays.
        made.value = kDummyActionValue;
        return referringAction(node, fields, Kind::kDevice, place, holder, made, action);
      case Statement::kSetTimer:
        made.type = ActionType::kTimer;
        return referringAction(node, fields, Kind::kTimer, place, holder, made, action);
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
        break;
    }
  }
  // Reached both by a word that is no statement at all and by a statement that belongs to another
  // block, so both get the same message.
  return fail(node, "unknown action %.*s", size(keyword), keyword.data());
}

bool Compiler::referringAction(const CsfNode& node, const StatementFields& fields,
                               PendingReference::Kind kind, ActionPlace place, Index holder,
                               const Action& made, std::optional<Action>& action) {
  // The reference is queued before the action is stored: it names a place in a list, not an
  // address, and that place is filled when compileActions appends the action. After a failure
  // `action` stays empty.
  if (!refer(node, fields, kind, place, holder)) return false;
  action = made;
  return true;
}

// Reads the hexadecimal words into bytes, then shares codes: statements with the same name and the
// same bytes refer to one entry of config_.irCodes.
bool Compiler::compileIr(const CsfNode& node, const StatementFields& fields, Action& action) {
  if (!expectArguments(node, fields, 1, 2)) return false;
  IrCode code;
  std::string_view words = fields.arguments[0].text;
  while (!words.empty()) {
    const std::size_t start = words.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    words.remove_prefix(start);
    // The last word has no blank behind it, so the search gives npos and the minimum cuts at the
    // end of the text.
    const std::size_t end = std::min(words.find_first_of(" \t"), words.size());
    const std::string_view word = words.substr(0, end);
    words.remove_prefix(end);
    // A two-digit word is taken only at the very end, which lets a code have an odd number of
    // bytes: "0001 00AD 7F" gives 00 01 00 AD 7F. `words` has already moved past this word, so the
    // test looks at what follows it.
    const bool lastByte =
        word.size() == 2 && words.find_first_not_of(" \t") == std::string_view::npos;
    // Words of any other length get no value and so fail below, even when they are valid
    // hexadecimal.
    const std::optional<std::uint32_t> value =
        word.size() == 4 || lastByte ? parseNumber("0x" + std::string(word)) : std::nullopt;
    if (!value) {
      return fail(node, "IR code word \"%.*s\" is not four hexadecimal digits", size(word),
                  word.data());
    }
    // The high byte goes first, and a final two-digit word has none to store.
    if (!lastByte) code.data.push_back(static_cast<std::uint8_t>(*value >> 8));
    code.data.push_back(static_cast<std::uint8_t>(*value & 0xFF));
  }
  // The limit covers the whole stored object, not just the data: 100 data bytes count as 106, or
  // as 112 when isUdb holds. The message gives this larger size too.
  const std::size_t objectSize = code.data.size() + 6 + (isUdb(capability_) ? 6 : 0);
  if (objectSize > kMaxIrObject) {
    return fail(node, "IR code of %zu bytes is too long: a code takes at most %zu bytes",
                objectSize, kMaxIrObject);
  }
  std::optional<std::string_view> name;
  if (fields.arguments.size() == 2) name = fields.arguments[1].text;
  if (!storeOptionalText(node, name, code.name)) return false;
  // The key keeps different codes apart. Its first byte tells a missing name from an empty one,
  // which would otherwise both read "0:". The length before the colon marks where the name ends,
  // so name bytes cannot be mistaken for data bytes. A code named "ab" starts with the byte 1 and
  // "2:ab", followed by its data.
  std::string key(1, code.name ? '\1' : '\0');
  key += std::to_string(code.name ? code.name->size() : 0) + ':' + code.name.value_or("");
  key.append(code.data.begin(), code.data.end());
  // The index offered is the one the code would get if appended. When the key is there already,
  // emplace changes nothing and `found` gives the earlier index.
  const auto [found, added] =
      irByContent_.emplace(std::move(key), static_cast<Index>(config_.irCodes.size()));
  // Code and line are added together, so the lines noted for IR codes stay in step with
  // config_.irCodes and show the first use.
  if (added) {
    config_.irCodes.push_back(std::move(code));
    noteLine(ElementKind::kIrCode, &node);
  }
  action.type = ActionType::kIr;
  action.irCode = found->second;
  return true;
}

// Packs the three numbers into one 32-bit value: tens of milliseconds in the top byte, the
// frequency in the middle 16 bits, the duty in the low byte. The limits of the arguments match
// these widths, 2550 being 255 tens, so no field runs into its neighbour.
bool Compiler::compileBeep(const CsfNode& node, const StatementFields& fields, Action& action) {
  std::uint32_t duration = 0;
  std::uint32_t frequency = 0;
  std::uint32_t duty = 0;
  if (!expectArguments(node, fields, 3, 3) || !numberArgument(node, fields, 0, 2550, duration) ||
      !numberArgument(node, fields, 1, 0xFFFF, frequency) ||
      !numberArgument(node, fields, 2, 0xFF, duty)) {
    return false;
  }
  // A duty from 101 to 255 fits its byte and does not fail the compile here.
  noteUndefinedValue(node, fields, "duty", duty, 100);
  // The division below would drop the remainder without a word: 255 ms would be stored as 25 tens.
  if (duration % 10 != 0) {
    return fail(node, "a beep lasts a multiple of 10 ms, not %u ms", duration);
  }
  action.type = ActionType::kBeep;
  // For 500 ms, 1000 and 50 this is 50 << 24 | 1000 << 8 | 50, which is 0x3203E832.
  action.value = (duration / 10) << 24 | frequency << 8 | duty;
  return true;
}

// Checks the arguments and queues the reference without looking its target up, so a statement may
// name a device, button or timer that comes later in the file. Only key names are settled here,
// because they depend on the model alone.
bool Compiler::refer(const CsfNode& node, const StatementFields& fields,
                     PendingReference::Kind kind, ActionPlace place, Index holder) {
  using Kind = PendingReference::Kind;
  PendingReference reference;
  reference.kind = kind;
  reference.place = place;
  // The node is kept for the messages of resolve, so the tree has to outlive the queued
  // references.
  reference.node = &node;
  reference.holder = holder;
  const auto& arguments = fields.arguments;
  switch (kind) {
    case Kind::kButton:
      if (!expectArguments(node, fields, 3, 4)) return false;
      reference.panel = arguments[1].text;
      reference.button = arguments[2].text;
      // The number may be missing at this point; resolveButton reports that, with all the names in
      // its message.
      reference.hasNumber = arguments.size() == 4;
      if (reference.hasNumber && !numberArgument(node, fields, 3, 0xFFFFFFFFu, reference.number)) {
        return false;
      }
      break;
    case Kind::kPanel:
      if (!expectArguments(node, fields, 2, 2)) return false;
      reference.panel = arguments[1].text;
      break;
    case Kind::kKey:
      if (!expectArguments(node, fields, 2, 2)) return false;
      reference.button = arguments[1].text;
      break;
    case Kind::kDevice:
      if (!expectArguments(node, fields, 1, 1)) return false;
      break;
    case Kind::kTimer:
      if (!expectArguments(node, fields, 1, 1) ||
          !numberArgument(node, fields, 0, 0xFFFFFFFFu, reference.number)) {
        return false;
      }
      break;
  }
  // Every kind but the timer has been checked to have at least one argument, so the first one
  // exists.
  if (kind != Kind::kTimer) reference.device = arguments[0].text;
  if (kind == Kind::kKey) {
    // A number is a key code the model has no key for, kept as it is.
    const std::optional<std::uint32_t> number =
        arguments[1].quoted ? std::nullopt : parseNumber(reference.button);
    const std::optional<HardKey> key = hardKeyByName(reference.button);
    // An unquoted number is used as the key code directly, while the same digits in quotes are
    // looked up as a name only. A known key that this model lacks gives no code and gets the same
    // error as an unknown name.
    const std::optional<std::uint32_t> code = number ? number
                                              : key  ? keyCode(layout_, *key)
                                                     : std::nullopt;
    if (!code) {
      return fail(node, "the %s has no key \"%.*s\"", out_.modelName.c_str(),
                  size(reference.button), reference.button.data());
    }
    reference.number = *code;
  }
  references_.push_back(reference);
  return true;
}

// Finds an action by owner, index and position instead of by pointer, since the lists are moved
// and their vectors grow while the file is read. The owner's list must be stored already, because
// the optional lists are dereferenced without a check.
Action& Compiler::actionAt(const ActionPlace& place) {
  using Owner = ActionPlace::Owner;
  switch (place.owner) {
    case Owner::kButton:
      return (*config_.buttons[place.index].actions)[place.position];
    case Owner::kOnSelect:
      return (*config_.devices[place.index].onSelect)[place.position];
    case Owner::kKey:
      return (*config_.devices[place.index].keys[place.key])[place.position];
    case Owner::kTimerStart:
      return config_.timers[place.index].startAction;
    case Owner::kTimerEnd:
      break;
  }
  return config_.timers[place.index].endAction;
}

// ---- References ----

bool Compiler::resolve(const PendingReference& reference) {
  using Kind = PendingReference::Kind;
  // Valid only once the list holding the action has been stored with its button, device or key.
  Action& action = actionAt(reference.place);
  if (reference.kind == Kind::kTimer) {
    const auto found = timerByNumber_.find(reference.number);
    if (found == timerByNumber_.end()) {
      return fail(*reference.node, "SetTimer(%u): there is no Timer(%u)", reference.number,
                  reference.number);
    }
    // The action takes the timer's index in the configuration, not the number written in the CSF.
    action.timer = found->second;
    return true;
  }
  // A button brings its own device from its entry, so the device step below is not for it.
  if (reference.kind == Kind::kButton) return resolveButton(reference, action);
  Index device = kNone;
  if (!resolveDevice(reference, device)) return false;
  action.device = device;
  if (reference.kind == Kind::kKey) action.value = reference.number;
  // The panel is searched within the device just found, as different devices may have panels of
  // the same name.
  if (reference.kind == Kind::kPanel) return resolvePanel(reference, device, action);
  return true;
}

bool Compiler::resolveDevice(const PendingReference& reference, Index& device) const {
  if (reference.device == kThis) {
    if (reference.holder == kNone) {
      return fail(*reference.node,
                  "\"this\" names the device holding the statement, and this one stands in "
                  "no device");
    }
    device = reference.holder;
    return true;
  }
  const auto found = deviceByName_.find(reference.device);
  if (found == deviceByName_.end()) {
    return fail(*reference.node, "there is no device \"%.*s\"", size(reference.device),
                reference.device.data());
  }
  device = found->second;
  return true;
}

bool Compiler::resolvePanel(const PendingReference& reference, Index device, Action& action) const {
  // Only named panels inside a device are in this map; compilePanel leaves the others out.
  const auto found = panelByName_.find({device, reference.panel});
  if (found == panelByName_.end()) {
    const std::string_view deviceName = deviceNames_[device].value_or("");
    return fail(*reference.node, "device \"%.*s\" has no panel \"%.*s\"", size(deviceName),
                deviceName.data(), size(reference.panel), reference.panel.data());
  }
  action.panel = found->second;
  return true;
}

// The button's number alone finds the target. The device, panel and button names only have to
// agree with it, so an alias whose number has gone stale is reported instead of pointing at
// another button.
bool Compiler::resolveButton(const PendingReference& reference, Action& action) const {
  Index device = kNone;
  const bool thisDevice = reference.device == kThis;
  // With no holder resolveDevice is certain to fail, and it is called for its message. Going on
  // would index deviceNames_ with kNone.
  if (thisDevice && reference.holder == kNone) return resolveDevice(reference, device);
  const std::string_view deviceName =
      thisDevice ? deviceNames_[reference.holder].value_or("") : reference.device;
  if (!reference.hasNumber) {
    return fail(*reference.node,
                "AliasDeviceButton(\"%.*s\",\"%.*s\",\"%.*s\") needs the number of its button",
                size(reference.device), reference.device.data(), size(reference.panel),
                reference.panel.data(), size(reference.button), reference.button.data());
  }
  const auto found = buttonByNumber_.find(reference.number);
  if (found == buttonByNumber_.end()) {
    return fail(*reference.node,
                "button %u (\"%.*s\" of panel \"%.*s\" of device \"%.*s\") does "
                "not exist",
                reference.number, size(reference.button), reference.button.data(),
                size(reference.panel), reference.panel.data(), size(deviceName), deviceName.data());
  }
  const ButtonEntry& entry = found->second;
  const std::string_view targetDevice =
      entry.device == kNone ? std::string_view() : deviceNames_[entry.device].value_or("");
  const std::string_view targetPanel = panelNames_[entry.panel].value_or("");
  const std::string_view targetButton = entry.name.value_or("");
  // "this" compares indexes, so a button in another device of the same name does not pass. A
  // device given by name is compared by name, and a button that stands in no device never agrees
  // with one.
  const bool deviceAgrees = thisDevice ? entry.device == reference.holder
                                       : entry.device != kNone && targetDevice == deviceName;
  // Missing names were replaced by empty ones above, so an alias refers to an unnamed panel or
  // button by "".
  if (!deviceAgrees || targetPanel != reference.panel || targetButton != reference.button) {
    return fail(*reference.node,
                "the alias names button \"%.*s\" of panel \"%.*s\" of device \"%.*s\", but button "
                "%u (line %u) is \"%.*s\" of panel \"%.*s\" of device \"%.*s\"",
                size(reference.button), reference.button.data(), size(reference.panel),
                reference.panel.data(), size(deviceName), deviceName.data(), reference.number,
                lines_.lineOf(*entry.node), size(targetButton), targetButton.data(),
                size(targetPanel), targetPanel.data(), size(targetDevice), targetDevice.data());
  }
  action.device = entry.device;
  action.button = entry.button;
  return true;
}

// In each list the last jump stays a kJump and all jumps before it become kMarantzJump: jump,
// delay, jump, jump turns into Marantz jump, delay, Marantz jump, jump. Lists of buttons, of
// OnSelect and of keys are covered; other models are left as they are.
void Compiler::applyMarantzJumps() {
  if (!isNewMarantz(capability_)) return;
  const auto apply = [](std::optional<ActionList>& list) {
    if (!list) return;
    Action* last = nullptr;
    for (Action& action : *list) {
      // Jumps already converted are taken in again, so a second run over the same list gives the
      // same result.
      if (action.type != ActionType::kJump && action.type != ActionType::kMarantzJump) continue;
      action.type = ActionType::kMarantzJump;
      last = &action;
    }
    if (last) last->type = ActionType::kJump;
  };
  for (Button& button : config_.buttons) apply(button.actions);
  for (Device& device : config_.devices) {
    apply(device.onSelect);
    for (std::optional<ActionList>& key : device.keys) apply(key);
  }
}

}  // namespace carousix::mapping::compiler
