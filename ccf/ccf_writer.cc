/*
 * Turns a configuration into the tables from which a CCF image is laid out, and checks on the way
 * what the target model can hold. Devices, panels, frames, buttons and chained timers are
 * collected first; then their texts, icons, IR codes and action lists are pooled; layOut() and
 * emit() finish the image. The order matters because actions are resolved against the written
 * marks and owners that the first pass sets. Elements keep their configuration index, while pooled
 * things get new ids in the writer's own tables. What the file cannot express stops the writing
 * with an error; a feature the target lacks is mostly left out with a warning.
 */
#include "ccf/ccf_writer.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ccf/ccf_writer_internal.h"
#include "text/report.h"
#include "text/text_format.h"

namespace carousix::ccf {

using text::formatText;
using text::formatTextV;
using text::reportError;
using text::reportWarning;

namespace {

// The three limits are inclusive: 255 children or actions pass, 256 are an error.
constexpr std::size_t kMaxCount = 255;
constexpr std::size_t kMaxText = 255;
// Counts the object's head as well as its data, so the room for pixels or IR bytes is smaller than
// this.
constexpr std::size_t kMaxObject = 65535;

// Indexed by the same key number as a device's labels and the record's label slots, so the order
// must follow theirs.
const char* const kSoftKeyNames[kSoftKeyCount] = {"Left", "Right", "FarLeft", "FarRight"};
// Indexed by button state, like a button's icons and colours; these and the names below only serve
// messages.
const char* const kStateNames[kButtonStateCount] = {
    "inactive unselected icon", "inactive selected icon", "active unselected icon",
    "active selected icon"};
const char* const kStateColourNames[kButtonStateCount] = {
    "inactive unselected", "inactive selected", "active unselected", "active selected"};

// The switch has no default, so that a compiler can point out an encoding added later; the return
// after it catches values outside the enumeration.
const char* pictureKind(IconEncoding encoding) {
  switch (encoding) {
    case IconEncoding::kGray4:
      return "4-gray";
    case IconEncoding::kTwoLevel:
      return "two-level";
    case IconEncoding::kColour256:
      return "256-colour";
    case IconEncoding::kArgb32:
      return "32-bit";
  }
  return "unknown";
}

// Puts the size in four bytes, high byte first, before the text, so that a key stays unambiguous
// when more bytes follow. Name "ab" with data "c" gives 0 0 0 2 a b c, name "a" with data "bc"
// gives 0 0 0 1 a b c; without the size both would be abc.
std::string lengthPrefixed(std::string_view bytes) {
  std::string key;
  const auto size = static_cast<std::uint32_t>(bytes.size());
  for (int shift = 24; shift >= 0; shift -= 8) {
    key.push_back(static_cast<char>((size >> shift) & 0xFFu));
  }
  key.append(bytes);
  return key;
}

}  // namespace

// For new-Marantz targets only the low 16 bits of the capability are kept. The layout and the
// model flags are derived from the reduced value, so capability_ must be declared before them:
// members are initialised in the order of their declaration.
CcfWriter::CcfWriter(const Configuration& configuration, const WriterOptions& options)
    : c_(configuration),
      options_(options),
      capability_(isNewMarantz(options.capability) ? options.capability & 0xFFFFu
                                                   : options.capability),
      layout_(deviceLayoutOf(capability_)),
      sourceLayout_(deviceLayoutOf(configuration.header.capability)),
      record_(deviceRecordLayout(layout_)),
      colour_(isColour(capability_)),
      udb_(isUdb(capability_)),
      newMarantz_(isNewMarantz(capability_)) {
  // Two is the most that collectLists() adds, so the devices never move and the pointers that
  // addText() keeps to their names stay valid.
  added_.reserve(2);  // texts point into it
}

// The caller's own description wins. Otherwise the element tree is built at the first message and
// kept for later ones, so a configuration without complaints never needs it.
std::string CcfWriter::describe(ElementRef element) {
  if (options_.describe) return options_.describe(element);
  if (!tree_) tree_.emplace(c_);
  return tree_->describe(element);
}

// Returns false in every case, so that a failing check can report and give up in one return
// statement. The formatted text is passed on as an argument, not as a format, so a percent sign in
// an element's name does no harm.
bool CcfWriter::error(ElementRef element, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string what = formatTextV(format, args);
  va_end(args);
  reportError("%s: %s", describe(element).c_str(), what.c_str());
  return false;
}

// Only reports; the caller goes on and must itself leave out or change what the message speaks of.
void CcfWriter::warning(ElementRef element, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string what = formatTextV(format, args);
  va_end(args);
  reportWarning("%s: %s", describe(element).c_str(), what.c_str());
}

// Ids continue past the configuration's devices into the added ones: with 5 devices, id 5 is
// added_[0] and id 6 is added_[1].
const Device& CcfWriter::deviceAt(Index id) const {
  return id < c_.devices.size() ? c_.devices[id] : added_[id - c_.devices.size()];
}

// Joins the home, device and macro lists into devices_, in that order, and links each list through
// deviceNext_. A device in none of the lists is not written: its position stays kNone, which
// resolveDevice() later reads as "no such target".
bool CcfWriter::collectLists() {
  static constexpr const char* kListNames[3] = {"home", "device", "macro"};
  const std::array<const std::vector<Index>*, 3> lists{&c_.home, &c_.deviceList, &c_.macros};
  // Two entries more than there are devices, for the ids of the Marantz scroll devices.
  devicePosition_.assign(c_.devices.size() + 2, kNone);
  for (std::size_t list = 0; list < lists.size(); ++list) {
    for (Index id : *lists[list]) {
      if (id >= c_.devices.size()) {
        return error({}, "the %s list holds device %u, which does not exist", kListNames[list],
                     id + 1);
      }
      // The position doubles as the mark for a device already met, so this catches a repeat within
      // one list as well as across two.
      if (devicePosition_[id] != kNone) {
        return error({ElementKind::kDevice, id},
                     "the device stands twice in the lists, and its record has one next pointer");
      }
      devicePosition_[id] = static_cast<Index>(devices_.size());
      devices_.push_back(id);
      lists_[list].push_back(id);
    }
    if (list == 0 && isMarantz(capability_)) {
      // Marantz remotes scroll through two home devices of these names; editors add them.
      for (const char* name : {"SCROLL UP", "SCROLL DOWN"}) {
        // Only the home list is searched, and for the exact name; a device of that name in another
        // list does not count.
        const bool present = std::any_of(lists_[0].begin(), lists_[0].end(), [&](Index id) {
          return deviceAt(id).name == std::optional<std::string>(name);
        });
        if (present) continue;
        added_.emplace_back();
        added_.back().name = name;
        // With 5 devices the first addition gets id 5 + 1 - 1 = 5 and the second id 6, as
        // deviceAt() expects.
        const auto id = static_cast<Index>(c_.devices.size() + added_.size() - 1);
        devicePosition_[id] = static_cast<Index>(devices_.size());
        devices_.push_back(id);
        lists_[0].push_back(id);
      }
    }
  }
  // The links stay within a list: home {0, 2} and devices {1} give 0 the successor 2, while 2 and
  // 1 keep kNone and end their chains.
  deviceNext_.assign(devicePosition_.size(), kNone);
  for (const std::vector<Index>& list : lists_) {
    for (std::size_t i = 0; i + 1 < list.size(); ++i) deviceNext_[list[i]] = list[i + 1];
  }
  return true;
}

// Needs devices_ from collectLists(). It first marks the panels of the device chains and the
// templates, then walks their contents, so frames_ and buttons_ follow the order of panels_.
bool CcfWriter::collectPanels() {
  panelWritten_.assign(c_.panels.size(), false);
  panelOwner_.assign(c_.panels.size(), kNone);
  panelNext_.assign(c_.panels.size(), kNone);
  // Checks one chain, records its owner and links its panels. The written mark is shared by the
  // calls, so a panel standing twice is found whether the chains differ or not.
  const auto chain = [&](const std::vector<Index>& panels, Index owner, ElementRef where) {
    Index previous = kNone;
    for (Index panel : panels) {
      if (panel >= c_.panels.size()) {
        return error(where, "its panel chain holds panel %u, which does not exist", panel + 1);
      }
      if (panelWritten_[panel]) {
        return error({ElementKind::kPanel, panel},
                     "the panel stands in two panel chains, and its record has one next pointer");
      }
      panelWritten_[panel] = true;
      panelOwner_[panel] = owner;
      if (previous != kNone) panelNext_[previous] = panel;
      previous = panel;
      panels_.push_back(panel);
    }
    return true;
  };
  for (Index id : devices_) {
    if (!chain(deviceAt(id).panels, id, {ElementKind::kDevice, id})) return false;
  }
  // Template panels have no owning device. resolveJump() takes the kNone as a panel that cannot be
  // jumped to, since it has no device to put into the action.
  if (!chain(c_.templatePanels, kNone, {})) return false;
  // 0 is a frame not met yet, 1 one that is open on the walk's stack, 2 one that is finished.
  frameState_.assign(c_.frames.size(), 0);
  frameOwner_.assign(c_.frames.size(), kNone);
  buttonWritten_.assign(c_.buttons.size(), false);
  buttonOwner_.assign(c_.buttons.size(), kNone);
  // Device panels come before templates here, and the first walk to reach a frame or button sets
  // its owner. A button shared by both thus belongs to the device and can still be the target of
  // an alias.
  for (Index panel : panels_) {
    if (!walkPanel(panel)) return false;
  }
  return true;
}

// Depth first over the panel's frames with an explicit stack of (frame, next child), so that a
// frame met again while it is open is a frame inside itself.
bool CcfWriter::walkPanel(Index panel) {
  // Passed down to whatever the walk reaches for the first time; things reached from an earlier
  // panel keep their earlier owner.
  const Index owner = panelOwner_[panel];
  const std::vector<Child>& children = c_.panels[panel].children;
  const ElementRef where{ElementKind::kPanel, panel};
  if (children.size() > kMaxCount) {
    return error(where, "the panel has %zu children; at most 255 fit", children.size());
  }
  std::vector<std::pair<Index, std::size_t>> stack;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Pushes an entry only for a frame met for the first time. The loop below empties the stack
    // again before the next child of the panel, so each child starts from an empty one.
    if (!reachChild(children[i], i, where, owner, stack)) return false;
    while (!stack.empty()) {
      // A copy, not a reference: reachChild() may push onto the stack and move its entries.
      const auto [frame, next] = stack.back();
      const std::vector<Child>& inner = c_.frames[frame].children;
      // The frame is finished only once its last child is, so meeting it again from now on is
      // sharing and no longer a loop.
      if (next == inner.size()) {
        frameState_[frame] = 2;
        stack.pop_back();
        continue;
      }
      // Advanced before the descent, because afterwards the top entry may be the inner frame's;
      // the walk then resumes here with the next child.
      ++stack.back().second;
      if (!reachChild(inner[next], next, {ElementKind::kFrame, frame}, owner, stack)) {
        return false;
      }
    }
  }
  return true;
}

// Records a frame or button at its first meeting, and opens a frame by pushing it for walkPanel()
// to go through. Sharing is allowed: if frames 1 and 2 both hold frame 3, the second meeting finds
// state 2 and passes. If 1 holds 2 and 2 holds 1, frame 1 is met in state 1 and the writing fails.
bool CcfWriter::reachChild(const Child& child, std::size_t position, ElementRef parent, Index owner,
                           std::vector<std::pair<Index, std::size_t>>& stack) {
  if (child.kind == Child::Kind::kButton) {
    if (child.index >= c_.buttons.size()) {
      return error(parent, "its child %zu is button %u, which does not exist", position + 1,
                   child.index + 1);
    }
    if (!buttonWritten_[child.index]) {
      buttonWritten_[child.index] = true;
      buttonOwner_[child.index] = owner;
      buttons_.push_back(child.index);
    }
    return true;
  }
  // The kind is tested along with the range, so a child that is neither frame nor button ends here
  // too and the index is fit for use below.
  if (child.kind != Child::Kind::kFrame || child.index >= c_.frames.size()) {
    return error(parent, "its child %zu is no frame or button of the configuration", position + 1);
  }
  const Index frame = child.index;
  if (frameState_[frame] == 1) {
    return error({ElementKind::kFrame, frame}, "the frame holds itself");
  }
  if (frameState_[frame] == 2) return true;
  // Checked before the frame is recorded, so walkPanel() has to count only the panel's own
  // children.
  const std::size_t count = c_.frames[frame].children.size();
  if (count > kMaxCount) {
    return error({ElementKind::kFrame, frame}, "the frame has %zu children; at most 255 fit",
                 count);
  }
  frameState_[frame] = 1;
  frameOwner_[frame] = owner;
  // Added on opening, so a frame stands in frames_ before the frames it is the first to reach.
  frames_.push_back(frame);
  stack.emplace_back(frame, 0);
  return true;
}

// Puts the chained timers at the front of timers_. Timers that only an action starts join later in
// resolve() and keep kNone as their next, so this must run before any action is resolved.
bool CcfWriter::collectTimerChain() {
  timerWritten_.assign(c_.timers.size(), false);
  timerNext_.assign(c_.timers.size(), kNone);
  for (Index timer : c_.timerChain) {
    if (timer >= c_.timers.size()) {
      return error({}, "the timer chain holds timer %u, which does not exist", timer + 1);
    }
    if (timerWritten_[timer]) {
      return error({ElementKind::kTimer, timer},
                   "the timer stands twice in the timer chain, and its record has one next "
                   "pointer");
    }
    // At this stage timers_ holds chain members only, so its last entry is the predecessor.
    if (!timers_.empty()) timerNext_[timers_.back()] = timer;
    timerWritten_[timer] = true;
    timers_.push_back(timer);
  }
  return true;
}

bool CcfWriter::collectHeader() {
  const Header& h = c_.header;
  const ElementRef where{};
  // The date, the RF extender ids, the beep duties and the timer times are written as they are:
  // editors do not check them, and each fits its field whatever it holds.
  if (!colour_ && h.channelId != 0) {
    warning(where, "a gray model has no channel id; %u is left out", h.channelId);
  }
  if (layout_ != DeviceLayout::kCustom && (h.transparentColour != 0 || h.screenSize != 0)) {
    warning(where,
            "only the custom model has a transparent colour and a screen size; they are "
            "left out");
  }
  // Unknown attribute bits are an error, not a warning: nothing is masked off silently.
  if ((h.attributes & ~kHeaderAttributeBits) != 0) {
    return error(where,
                 "the attributes 0x%X hold bits other than 0x%X (factory, read-only, home "
                 "read-only)",
                 h.attributes, kHeaderAttributeBits);
  }
  // As the first text to be pooled, a version text gets id 0; without one version_ is kNone.
  return addText(h.version, kNone, where, "version text", version_);
}

// Pools a text and gives back its id, or kNone for an absent one; an empty text counts as present
// and gets an id. Two buttons labelled "OK" share one id, and the owner noted is that of the
// first.
bool CcfWriter::addText(const std::optional<std::string>& text, Index owner, ElementRef where,
                        const char* what, Index& id) {
  id = kNone;
  if (!text) return true;
  if (text->size() > kMaxText) {
    return error(where, "the %s is %zu bytes long; a CCF text holds at most 255", what,
                 text->size());
  }
  // The id offered is the pool's size before the push, so a new text's id is its place in texts_
  // and textOwner_.
  const auto [entry, added] = textIds_.try_emplace(*text, static_cast<Index>(texts_.size()));
  if (added) {
    // Keeps the address, not a copy, so the string must stay in place until the image has been
    // emitted.
    texts_.push_back(&*text);
    textOwner_.push_back(owner);
  }
  id = entry->second;
  return true;
}

// Accepts 4-gray and two-level pictures for gray models, 256-colour ones for colour models and
// 32-bit ones only for the custom layout. Nothing is converted; a mismatch is an error that names
// the conversion needed.
bool CcfWriter::checkIcon(const Icon& icon, Index index, ElementRef where, const char* what) {
  const bool gray =
      icon.encoding == IconEncoding::kGray4 || icon.encoding == IconEncoding::kTwoLevel;
  const char* kind = pictureKind(icon.encoding);
  const std::string name =
      formatText("its %s (icon %u, %ux%u)", what, index + 1, icon.width, icon.height);
  if (gray && colour_) {
    return error(where,
                 "%s is a %s picture, which a colour model cannot show; convert it to the "
                 "colour palette first",
                 name.c_str(), kind);
  }
  if (!gray && !colour_) {
    return error(where,
                 "%s is a %s picture, which a gray model cannot show; convert it to 4 "
                 "grays first",
                 name.c_str(), kind);
  }
  if (icon.encoding == IconEncoding::kArgb32 && layout_ != DeviceLayout::kCustom) {
    return error(where,
                 "%s is a 32-bit picture, which only the custom model shows; convert it "
                 "to the colour palette first",
                 name.c_str());
  }
  // Pixels are held unpacked, one byte each or four for 32-bit: 32x16 needs 512 or 2048 bytes.
  // Widening the width first keeps the product out of int arithmetic.
  const std::size_t expected =
      std::size_t{icon.width} * icon.height * (icon.encoding == IconEncoding::kArgb32 ? 4u : 1u);
  if (icon.pixels.size() != expected) {
    return error(where, "%s has %zu bytes of pixels where its size needs %zu", name.c_str(),
                 icon.pixels.size(), expected);
  }
  if (gray) {
    const auto high = std::find_if(icon.pixels.begin(), icon.pixels.end(),
                                   [](std::uint8_t level) { return level > 3; });
    if (high != icon.pixels.end()) {
      return error(where, "%s has gray level %u; the levels are 0-3", name.c_str(), *high);
    }
  }
  return true;
}

// Gives the pool id of an icon, kNone for no icon. Sharing works on two levels: iconIdOf_
// remembers an index already handled, and iconIds_ finds a different index with the same picture.
bool CcfWriter::addIcon(Index icon, Index owner, ElementRef where, const char* what, Index& id) {
  id = kNone;
  if (icon == kNone) return true;
  if (icon >= c_.icons.size()) {
    return error(where, "its %s is icon %u, which does not exist", what, icon + 1);
  }
  // An icon with an id has passed the checks for this target, so it is neither checked nor encoded
  // again.
  if (iconIdOf_[icon] != kNone) {
    id = iconIdOf_[icon];
    return true;
  }
  const Icon& picture = c_.icons[icon];
  if (!checkIcon(picture, icon, where, what)) return false;
  PooledIcon pooled{encodeIcon(picture), picture.width, picture.height};
  const IconHeadLayout& head = iconHeadLayout(layout_);
  const std::size_t size = head.size + pooled.encoded.data.size();
  // The limit applies only where the layout's head stores the size in two bytes; the size includes
  // the head.
  if (head.sizeBytes == 2 && size > kMaxObject) {
    return error(where, "its %s (icon %u, %ux%u) takes %zu bytes; an icon holds at most 65535",
                 what, icon + 1, picture.width, picture.height, size);
  }
  // Equal icons are stored once: the key is the whole icon object but its size.
  std::string key;
  // Three fields of two bytes, high byte first: a width of 320 gives 0x01 0x40. As they have a
  // fixed length and the data comes last, the key needs no length prefix.
  for (std::uint32_t field : {std::uint32_t{pooled.encoded.type}, std::uint32_t{picture.width},
                              std::uint32_t{picture.height}}) {
    key.push_back(static_cast<char>(field >> 8));
    key.push_back(static_cast<char>(field & 0xFFu));
  }
  key.append(pooled.encoded.data.begin(), pooled.encoded.data.end());
  const auto [entry, added] =
      iconIds_.try_emplace(std::move(key), static_cast<Index>(icons_.size()));
  if (added) {
    icons_.push_back(std::move(pooled));
    iconOwner_.push_back(owner);
  }
  // Remembered for this index even if the picture was already pooled under another.
  id = iconIdOf_[icon] = entry->second;
  return true;
}

bool CcfWriter::addIrCode(Index irCode, Index owner, ElementRef where, const ActionPlace& place,
                          Index& id) {
  // The index is not checked here; resolve() does that before the call.
  if (irIdOf_[irCode] != kNone) {
    id = irIdOf_[irCode];
    return true;
  }
  const IrCode& code = c_.irCodes[irCode];
  // Where the target takes a UDB prefix it counts towards the limit, so a code that fits one gray
  // model may be too long for another.
  const std::size_t size = kIrCodeHeadSize + (udb_ ? kUdbPrefixSize : 0) + code.data.size();
  if (size > kMaxObject) {
    return error(where, "%s: its IR code takes %zu bytes; an IR code holds at most 65535",
                 place.text().c_str(), size);
  }
  Index name = kNone;
  if (!addText(code.name, owner, where, "IR code's name", name)) return false;
  // Equal IR codes are stored once: the same name (or none) and the same bytes.
  std::string key(1, code.name ? '1' : '0');
  // The first character of the key tells a missing name from an empty one, as both give a length
  // of zero here. The prefix keeps the name apart from the code bytes after it.
  key += lengthPrefixed(code.name ? std::string_view(*code.name) : std::string_view());
  key.append(code.data.begin(), code.data.end());
  const auto [entry, added] =
      irIds_.try_emplace(std::move(key), static_cast<Index>(irCodes_.size()));
  if (added) {
    // Points at the configuration's own bytes, which must therefore outlive the writer's use of
    // them.
    irCodes_.push_back({name, &code.data});
    irOwner_.push_back(owner);
  }
  id = irIdOf_[irCode] = entry->second;
  return true;
}

// Resolves a list into a run of actions_ and gives back its id. An absent list is kNone, while an
// empty one, or one whose actions were all dropped, gets an id with count 0. Lists are not shared:
// each call makes a new one.
bool CcfWriter::addList(const std::optional<ActionList>& list, Index owner, ElementRef where,
                        const char* what, Index& id) {
  id = kNone;
  if (!list) return true;
  // resolve() appends nothing to actions_, so the actions of this list lie together from here and
  // a start and a count describe them.
  const std::size_t first = actions_.size();
  for (std::size_t i = 0; i < list->size(); ++i) {
    OutAction out;
    const Outcome outcome = resolve((*list)[i], owner, where, ActionPlace{what, i + 1}, out);
    if (outcome == Outcome::kFailed) return false;
    if (outcome == Outcome::kKept) actions_.push_back(out);
  }
  // Counted after the drops: a list of 256 actions of which one is left out still fits.
  const std::size_t count = actions_.size() - first;
  if (count > kMaxCount) {
    return error(where, "it has %zu %s; at most 255 fit in a list", count, what);
  }
  // New-Marantz remotes want type 9 for every jump of a list but its last, which stays type 3.
  bool last = true;
  // Walks backwards, so the first jump met is the list's last. Three jumps become 9, 9, 3 for a
  // new-Marantz target; for others they keep the plain type that resolveJump() gave them.
  for (std::size_t i = actions_.size(); i-- > first;) {
    if (actions_[i].type != static_cast<std::uint8_t>(ActionType::kJump)) continue;
    if (newMarantz_ && !last)
      actions_[i].type = static_cast<std::uint8_t>(ActionType::kMarantzJump);
    last = false;
  }
  id = static_cast<Index>(actionLists_.size());
  actionLists_.push_back({first, count});
  listOwner_.push_back(owner);
  return true;
}

// Translates one action for the target: kKept means out is ready, kDropped that a warning was
// given and the action is to be skipped, kFailed that an error ends the writing. A break out of
// the switch leads to the shared warning about a missing target.
CcfWriter::Outcome CcfWriter::resolve(const Action& action, Index owner, ElementRef where,
                                      const ActionPlace& place, OutAction& out) {
  out = OutAction{static_cast<std::uint8_t>(action.type), {}, {}};
  switch (action.type) {
    case ActionType::kNoAction:
      out.p2.value = kUnusedOperand;
      return Outcome::kKept;
    case ActionType::kDelay:
      out.p2.value = action.value;
      return Outcome::kKept;
    case ActionType::kBeep:
      out.p2.value = action.value;
      return Outcome::kKept;
    case ActionType::kIr: {
      if (action.irCode >= c_.irCodes.size()) break;
      Index id = kNone;
      if (!addIrCode(action.irCode, owner, where, place, id)) return Outcome::kFailed;
      out.p2 = {RefKind::kIrCode, id};
      return Outcome::kKept;
    }
    case ActionType::kTimer:
      if (action.timer >= c_.timers.size()) break;
      // A timer outside the chain is written once an action starts it. Appending it here is
      // enough, as write() walks timers_ by index up to its current end.
      if (!timerWritten_[action.timer]) {
        timerWritten_[action.timer] = true;
        timers_.push_back(action.timer);
      }
      out.p2 = {RefKind::kTimer, action.timer};
      return Outcome::kKept;
    case ActionType::kUnknown:
      warning(where, "%s is of type %u, which no remote knows; it is left out",
              place.text().c_str(), action.rawType);
      return Outcome::kDropped;
    case ActionType::kButtonAlias:
      return resolveButtonAlias(action, where, place, out);
    case ActionType::kJump:
    case ActionType::kMarantzJump:
      return resolveJump(action, where, place, out);
    case ActionType::kKeyAlias:
      return resolveKeyAlias(action, where, place, out);
    case ActionType::kDeviceAlias:
      if (!resolveDevice(action, where, place, out)) return Outcome::kDropped;
      out.p2.value = kUnusedOperand;
      return Outcome::kKept;
  }
  warning(where, "%s has a target that does not exist; it is left out", place.text().c_str());
  return Outcome::kDropped;
}

// The actions whose target is a device, panel or button carry the device that owns the target in
// p1; one whose target is not written is left out.
CcfWriter::Outcome CcfWriter::notWritten(ElementRef where, const ActionPlace& place,
                                         const char* target) {
  warning(where, "%s goes to a %s that is not written; it is left out", place.text().c_str(),
          target);
  return Outcome::kDropped;
}

CcfWriter::Outcome CcfWriter::resolveButtonAlias(const Action& action, ElementRef where,
                                                 const ActionPlace& place, OutAction& out) {
  // The range test must come first, as it guards the two lookups. A button reached only from
  // template panels has no owner, so there is no device for p1 and the action is dropped.
  if (action.button >= c_.buttons.size() || !buttonWritten_[action.button] ||
      buttonOwner_[action.button] == kNone) {
    return notWritten(where, place, "button");
  }
  out.p1 = {RefKind::kDevice, buttonOwner_[action.button]};
  out.p2 = {RefKind::kButton, action.button};
  return Outcome::kKept;
}

CcfWriter::Outcome CcfWriter::resolveJump(const Action& action, ElementRef where,
                                          const ActionPlace& place, OutAction& out) {
  out.type = static_cast<std::uint8_t>(ActionType::kJump);  // typed again per list
  // A special jump goes to no particular panel, so it carries only its code and p1 stays as
  // resolve() set it.
  if (action.special) {
    out.p2.value = static_cast<std::uint32_t>(*action.special);
    return Outcome::kKept;
  }
  if (action.panel >= c_.panels.size() || !panelWritten_[action.panel] ||
      panelOwner_[action.panel] == kNone) {
    return notWritten(where, place, "panel");
  }
  out.p1 = {RefKind::kDevice, panelOwner_[action.panel]};
  out.p2 = {RefKind::kPanel, action.panel};
  return Outcome::kKept;
}

// Whether the action's device is written, in p1 then; a warning if not.
bool CcfWriter::resolveDevice(const Action& action, ElementRef where, const ActionPlace& place,
                              OutAction& out) {
  // Compared with the configuration's devices only, so the added scroll devices are never a
  // target.
  if (action.device >= c_.devices.size() || devicePosition_[action.device] == kNone) {
    notWritten(where, place, "device");
    return false;
  }
  out.p1 = {RefKind::kDevice, action.device};
  return true;
}

CcfWriter::Outcome CcfWriter::resolveKeyAlias(const Action& action, ElementRef where,
                                              const ActionPlace& place, OutAction& out) {
  // Fills p1 before the key is looked at; a caller that gets kDropped must not use out.
  if (!resolveDevice(action, where, place, out)) return Outcome::kDropped;
  // Key codes are the source layout's; the target's record may number the key otherwise.
  const std::span<const HardKey> sourceCodes = keyCodes(sourceLayout_);
  if (action.value >= sourceCodes.size()) {
    warning(where, "%s runs key code %u, which a %s device does not have; it is left out",
            place.text().c_str(), action.value, layoutName(sourceLayout_));
    return Outcome::kDropped;
  }
  // Translates by way of the key itself: if the source numbers a key 3 and the target numbers it
  // 5, 5 is written. Copying the code would run a different key.
  const HardKey key = sourceCodes[action.value];
  const std::optional<std::uint32_t> code = keyCode(layout_, key);
  if (!code) {
    warning(where, "%s runs the %s key, which a %s device does not have; it is left out",
            place.text().c_str(), std::string(hardKeyName(key)).c_str(), layoutName(layout_));
    return Outcome::kDropped;
  }
  out.p2.value = *code;
  return Outcome::kKept;
}

// For colour models any pair passes; for gray ones both values must be levels 0-3, and a higher
// one is an error, not rounded.
bool CcfWriter::checkColour(const ColourPair& colour, ElementRef where, const char* what) {
  if (colour_ || (colour.foreground <= 3 && colour.background <= 3)) return true;
  return error(where, "the %s colours are %u on %u; gray levels are 0-3", what, colour.foreground,
               colour.background);
}

void CcfWriter::checkTextOptions(TextOptions options, ElementRef where) {
  if (colour_ || options.bits == 0) return;
  warning(where, "a gray model has no text options; 0x%02X is left out", options.bits);
}

// A button or frame takes the size of the icon that governs it, as editors write it.
void CcfWriter::governingSize(Index icon, ElementRef where, std::uint16_t& width,
                              std::uint16_t& height) {
  // The icon is a pool id, as addIcon() returned it, not a configuration index. A 40x20 button
  // with a 32x16 icon becomes 32x16 with a warning; without an icon the size stays.
  if (icon == kNone) return;
  const PooledIcon& pooled = icons_[icon];
  if (pooled.width == width && pooled.height == height) return;
  warning(where, "its size %ux%u is made that of its icon, %ux%u", width, height, pooled.width,
          pooled.height);
  width = pooled.width;
  height = pooled.height;
}

// Fills the device's rows in the flat tables, which go by position in devices_ and not by device
// id.
bool CcfWriter::collectDevice(std::size_t position) {
  const Index id = devices_[position];
  const Device& device = deviceAt(id);
  const ElementRef where{ElementKind::kDevice, id};
  // A row holds the name and then one text per soft key: with four soft keys, position 2 starts at
  // 2 * 5 = 10.
  Index* texts = &deviceTexts_[position * (1 + kSoftKeyCount)];
  if (!addText(device.name, id, where, "name", texts[0])) return false;
  for (std::size_t key = 0; key < kSoftKeyCount; ++key) {
    const std::optional<std::string>& label = device.labels[key];
    // A slot of 0 means that the target's record has no place for this label. An empty label is
    // passed over without a warning, since nothing is lost.
    if (record_.labelSlots[key] == 0) {
      if (label && !label->empty()) {
        warning(where, "a %s device has no %s label; \"%s\" is left out", layoutName(layout_),
                kSoftKeyNames[key], label->c_str());
      }
      continue;
    }
    const std::string what = formatText("%s label", kSoftKeyNames[key]);
    if (!addText(label, id, where, what.c_str(), texts[1 + key])) return false;
  }
  Index* icons = &deviceIcons_[position * 2];
  if (!addIcon(device.iconUnselected, id, where, "unselected icon", icons[0]) ||
      !addIcon(device.iconSelected, id, where, "selected icon", icons[1])) {
    return false;
  }
  // Entry 0 is for the select actions, and the keys follow in the order of the target's record.
  Index* lists = &deviceLists_[position * (1 + record_.keyCount)];
  if (!addList(device.onSelect, id, where, "select actions", lists[0])) return false;
  const std::span<const HardKey> slots = recordKeys(layout_);
  for (std::size_t key = 0; key < kHardKeyCount; ++key) {
    const auto hardKey = static_cast<HardKey>(key);
    const std::optional<ActionList>& list = device.keys[key];
    // The place in the target's record, not the number of the hard key, picks the table entry
    // below.
    const auto slot = std::find(slots.begin(), slots.end(), hardKey);
    const std::string name(hardKeyName(hardKey));
    if (slot == slots.end()) {
      if (list && !list->empty()) {
        warning(where, "a %s device has no %s key; its actions are left out", layoutName(layout_),
                name.c_str());
      }
      continue;
    }
    const std::string what = formatText("%s key actions", name.c_str());
    const auto index = static_cast<std::size_t>(slot - slots.begin());
    if (!addList(list, id, where, what.c_str(), lists[1 + index])) return false;
  }
  if (record_.rfExtender == 0 && device.rfExtender != 0) {
    warning(where, "a %s device has no RF extender; extender %u is left out", layoutName(layout_),
            device.rfExtender);
  }
  return true;
}

bool CcfWriter::collectFrame(Index frame) {
  const Frame& source = c_.frames[frame];
  const Index owner = frameOwner_[frame];
  const ElementRef where{ElementKind::kFrame, frame};
  FrameOut& out = frameOut_[frame];
  // Starts from the source's size; governingSize() may replace it, which must wait until addIcon()
  // has set out.icon.
  out.width = source.width;
  out.height = source.height;
  if (!addText(source.name, owner, where, "name", out.name) ||
      !addIcon(source.icon, owner, where, "background icon", out.icon) ||
      !checkColour(source.colour, where, "frame")) {
    return false;
  }
  governingSize(out.icon, where, out.width, out.height);
  checkTextOptions(source.textOptions, where);
  return true;
}

bool CcfWriter::collectButton(Index button) {
  const Button& source = c_.buttons[button];
  const Index owner = buttonOwner_[button];
  const ElementRef where{ElementKind::kButton, button};
  ButtonOut& out = buttonOut_[button];
  out.width = source.width;
  out.height = source.height;
  // The actions go before the icons because the choice of the governing icon below needs the
  // finished list.
  if (!addText(source.label, owner, where, "label", out.label) ||
      !addText(source.idTag, owner, where, "id tag", out.idTag) ||
      !addList(source.actions, owner, where, "actions", out.list)) {
    return false;
  }
  checkTextOptions(source.textOptions, where);
  for (std::size_t state = 0; state < kButtonStateCount; ++state) {
    if (!addIcon(source.icons[state], owner, where, kStateNames[state], out.icons[state]) ||
        !checkColour(source.colours[state], where, kStateColourNames[state])) {
      return false;
    }
  }
  // The remote shows the active pair when the button has actions, else the inactive pair.
  const bool active = out.list != kNone && actionLists_[out.list].count > 0;
  const auto governing = static_cast<std::size_t>(active ? ButtonState::kActiveUnselected
                                                         : ButtonState::kInactiveUnselected);
  governingSize(out.icons[governing], where, out.width, out.height);
  return true;
}

// Resolves the start and end action of a timer. These are in no list, so a jump keeps the plain
// type that resolveJump() gives it, on new-Marantz targets too.
bool CcfWriter::collectTimer(Index timer) {
  const Timer& source = c_.timers[timer];
  const ElementRef where{ElementKind::kTimer, timer};
  const std::array<const Action*, 2> actions{&source.startAction, &source.endAction};
  const char* const names[2] = {"the start action", "the end action"};
  for (std::size_t i = 0; i < 2; ++i) {
    // May be held across resolve(), which can lengthen timers_ but leaves timerActions_ at the
    // size write() gave it.
    OutAction& out = timerActions_[timer][i];
    const Outcome outcome = resolve(*actions[i], kNone, where, ActionPlace{names[i], 0}, out);
    if (outcome == Outcome::kFailed) return false;
    if (outcome == Outcome::kDropped) {
      // A dropped action is replaced, not removed, as both places must be filled. The whole value
      // is rebuilt because resolve() may have set the type and p1 before it gave up.
      out = OutAction{
          static_cast<std::uint8_t>(ActionType::kNoAction), {}, {RefKind::kValue, kUnusedOperand}};
    }
  }
  return true;
}

// Runs the passes in the order they depend on one another. It appends to the tables without
// clearing them, so a writer is good for one call.
bool CcfWriter::write(CcfImage& image) {
  // The chain of tests fixes the order: panels need the device list, and the actions resolved
  // further down need the marks for devices, panels, buttons and timers complete.
  if (!collectHeader() || !collectLists() || !collectPanels() || !collectTimerChain()) {
    return false;
  }
  // Sized only now, since the device tables depend on how many devices were collected.
  iconIdOf_.assign(c_.icons.size(), kNone);
  irIdOf_.assign(c_.irCodes.size(), kNone);
  deviceTexts_.assign(devices_.size() * (1 + kSoftKeyCount), kNone);
  deviceIcons_.assign(devices_.size() * 2, kNone);
  deviceLists_.assign(devices_.size() * (1 + record_.keyCount), kNone);
  panelNames_.assign(c_.panels.size(), kNone);
  frameOut_.assign(c_.frames.size(), {});
  buttonOut_.assign(c_.buttons.size(), {});
  timerActions_.assign(c_.timers.size(), {});
  // Only an estimate to spare rehashing; soft key labels are not counted, and the table grows if
  // they need room.
  textIds_.reserve(1 + c_.devices.size() + c_.panels.size() + c_.frames.size() +
                   2 * c_.buttons.size() + c_.irCodes.size());
  // The order of the passes sets the order of the pools and which owner a shared text, icon or IR
  // code gets: devices first, then panels, frames, buttons and timers.
  for (std::size_t position = 0; position < devices_.size(); ++position) {
    if (!collectDevice(position)) return false;
  }
  for (Index panel : panels_) {
    if (!addText(c_.panels[panel].name, panelOwner_[panel], {ElementKind::kPanel, panel}, "name",
                 panelNames_[panel])) {
      return false;
    }
  }
  for (Index frame : frames_) {
    if (!collectFrame(frame)) return false;
  }
  for (Index button : buttons_) {
    if (!collectButton(button)) return false;
  }
  // Timer actions may reach further timers; timers_ grows while it is walked.
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    if (!collectTimer(timers_[i])) return false;
  }
  CcfImage result;
  // The caller's model wins, then the one matching the capability; TS1000 stands in when neither
  // is known, so that the memory figures have a model to refer to.
  const RemoteModel* model = options_.model ? options_.model : modelForCapability(capability_);
  if (!model) model = findModel("TS1000");
  result.memory.modelName = model->name;
  // Widened before multiplying; a model of 128 KB gives 131072 bytes.
  result.memory.modelBytes = std::size_t{model->memoryKb} * 1024;
  // Must precede emit(), and is the last step that can refuse.
  if (!layOut(result.memory)) return false;
  emit(result.bytes);
  // Assigned only after success, so on failure the caller's image keeps what it held.
  image = std::move(result);
  return true;
}

// Makes a new writer for each call, so tables never carry over from one image to the next.
bool writeCcf(const Configuration& configuration, const WriterOptions& options, CcfImage& image) {
  CcfWriter writer(configuration, options);
  return writer.write(image);
}

}  // namespace carousix::ccf
