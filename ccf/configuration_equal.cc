/*
 * Decides whether two configurations hold the same content, whatever index each element has in its
 * table, and words the first difference it meets. A Comparer made for the one call checks the
 * headers, then pairs up the entries of the top-level lists, which seeds a work list. Each pair
 * taken from that list has its own fields compared on the spot and the pairs it refers to queued,
 * until the list runs dry or a check fails. The checks return a bool and leave their message in
 * one shared string, so a false result has to be passed straight up. Elements that no list or
 * reference reaches play no part in the result.
 */
#include "ccf/configuration_equal.h"

#include <array>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ccf/ccf_models.h"
#include "ccf/configuration_tree.h"
#include "text/text_format.h"

namespace carousix::ccf {

using text::formatText;

namespace {

// Maps a missing text to the empty view, so that a text that is absent and one that is present but
// empty compare as equal.
std::string_view textOf(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

// For messages only: unlike textOf it keeps a missing text (none) apart from an empty one ("").
std::string quoted(const std::optional<std::string>& text) {
  if (!text) return "none";
  return "\"" + *text + "\"";
}

// The two encodings whose icons may still be equal to each other; sameIcon lets their pixels
// decide.
bool isGrayLevels(IconEncoding encoding) {
  return encoding == IconEncoding::kGray4 || encoding == IconEncoding::kTwoLevel;
}

// Both jump types count as one type in compareAction, so a kJump equals a kMarantzJump with the
// same target.
bool isJump(ActionType type) {
  return type == ActionType::kJump || type == ActionType::kMarantzJump;
}

// Indexed by the same state number as a button's icons and colours, so the order here has to
// follow the order of those arrays.
const char* kStateNames[kButtonStateCount] = {"inactive unselected", "inactive selected",
                                              "active unselected", "active selected"};

// Compares the graphs reached from the lists of two configurations as a bisimulation: every pair
// of elements that stand in the same place is compared once, by content, with the pairs their
// references lead to queued on an explicit work list.
class Comparer {
 public:
  Comparer(const Configuration& a, const Configuration& b, const EqualityOptions& options)
      : a_(a), b_(b), options_(options), treeA_(a), treeB_(b) {}

  // Ends even when elements refer to each other in a circle, because queue() admits each pair of
  // indices once per kind and the tables are finite.
  bool run() {
    if (!compareHeader() || !compareLists()) return false;
    // First in, first out, so that the first difference is the one nearest the lists.
    for (std::size_t next = 0; next < pending_.size(); ++next) {
      const Pending item = pending_[next];  // copied: comparing queues more
      if (!comparePending(item)) return false;
    }
    return true;
  }

  // Holds text only after run() has returned false; until then it is empty.
  const std::string& difference() const { return difference_; }

 private:
  // Here a indexes a table of the first configuration and b the same table of the second. queue()
  // has checked both against their table sizes, which is why the compare functions for each kind
  // index without a check.
  struct Pending {
    ElementKind kind;
    Index a;
    Index b;
  };

  // Returns false every time, so that a caller can record the message and give up in one return
  // statement. The index in where has to belong to the first configuration, since treeA_ turns it
  // into words.
  bool fail(ElementRef where, const std::string& what) {
    difference_ = treeA_.describe(where) + ": " + what;
    return false;
  }

  static std::size_t tableSize(const Configuration& c, ElementKind kind) {
    switch (kind) {
      case ElementKind::kDevice:
        return c.devices.size();
      case ElementKind::kPanel:
        return c.panels.size();
      case ElementKind::kFrame:
        return c.frames.size();
      case ElementKind::kButton:
        return c.buttons.size();
      case ElementKind::kTimer:
        return c.timers.size();
      case ElementKind::kIrCode:
        return c.irCodes.size();
      case ElementKind::kIcon:
        return c.icons.size();
      case ElementKind::kHeader:
        break;
    }
    // A header has no table; size 0 puts every index out of range.
    return 0;
  }

  // Queues the pair for comparison unless it was compared before. Null on both sides is equal.
  bool queue(ElementKind kind, Index a, Index b, ElementRef where, std::string_view what) {
    if (a == kNone && b == kNone) return true;
    // Reached when at least one side is a real index. An index past the end of its table is
    // treated as missing, so nothing out of range gets onto the work list.
    if (a == kNone || b == kNone || a >= tableSize(a_, kind) || b >= tableSize(b_, kind)) {
      // A string_view need not end in a null character, hence the explicit length; the precision
      // of %.*s has to be an int.
      return fail(where, formatText("%.*s differ (one is missing)", static_cast<int>(what.size()),
                                    what.data()));
    }
    // Packs the pair into one number, a in the upper half and b in the lower: a = 2 and b = 5 give
    // 0x200000005. The order matters, as (2,5) and (5,2) are different pairs.
    const std::uint64_t key = (std::uint64_t{a} << 32) | b;
    // The pair is marked when queued, not when compared, so a reference back to an element still
    // being compared adds nothing. Taking such a pair as equal here is sound, because its own
    // entry on the work list reports any difference. The sets are kept per kind, since the same
    // two indices can occur in several tables.
    if (seen_[static_cast<std::size_t>(kind)].insert(key).second) pending_.push_back({kind, a, b});
    return true;
  }

  // Equal when both texts are missing, both are empty, or one is missing and the other empty.
  bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b,
                ElementRef where, const char* what) {
    if (textOf(a) == textOf(b)) return true;
    return fail(
        where, formatText("the %s differ (%s and %s)", what, quoted(a).c_str(), quoted(b).c_str()));
  }

  // The casts let one format serve integers, flags and enumerations alike; without them the
  // arguments would not match %lld.
  template <typename T>
  bool sameValue(const T& a, const T& b, ElementRef where, const char* what) {
    if (a == b) return true;
    return fail(where, formatText("the %s differ (%lld and %lld)", what, static_cast<long long>(a),
                                  static_cast<long long>(b)));
  }

  // Icons are compared in place by content and never queued, so two icons at different indices are
  // equal if size, kind of pixels and pixels agree.
  bool sameIcon(Index a, Index b, ElementRef where, const char* what) {
    if (a == kNone && b == kNone) return true;
    const std::string message = formatText("the %s differ", what);
    if (a == kNone || b == kNone || a >= a_.icons.size() || b >= b_.icons.size()) {
      return fail(where, message + " (one is missing)");
    }
    const Icon& x = a_.icons[a];
    const Icon& y = b_.icons[b];
    if (x.width != y.width || x.height != y.height) {
      return fail(where,
                  message + formatText(" (%ux%u and %ux%u)", x.width, x.height, y.width, y.height));
    }
    // A kGray4 and a kTwoLevel icon pass this test and are then held to equal pixels; any other
    // mix of encodings fails here.
    const bool sameKind =
        x.encoding == y.encoding || (isGrayLevels(x.encoding) && isGrayLevels(y.encoding));
    if (!sameKind) return fail(where, message + " (in their kind of pixels)");
    if (x.pixels != y.pixels) return fail(where, message + " (in their pixels)");
    return true;
  }

  bool sameIrCode(Index a, Index b, ElementRef where, std::string_view what) {
    const std::string context(what);
    // Two indices that are both out of range count as equal, unlike in queue(), where only a pair
    // of kNone does. With skipUnwritableActions set such actions do not get this far, because
    // isWritable turns them down.
    if (a >= a_.irCodes.size() || b >= b_.irCodes.size()) {
      return (a >= a_.irCodes.size() && b >= b_.irCodes.size()) ||
             fail(where, context + ": one IR code is missing");
    }
    const IrCode& x = a_.irCodes[a];
    const IrCode& y = b_.irCodes[b];
    if (textOf(x.name) != textOf(y.name)) {
      return fail(where, formatText("%s: the IR code names differ (%s and %s)", context.c_str(),
                                    quoted(x.name).c_str(), quoted(y.name).c_str()));
    }
    if (x.data != y.data) {
      return fail(where, formatText("%s: the IR code %s has other bytes", context.c_str(),
                                    quoted(x.name).c_str()));
    }
    return true;
  }

  // The capability words are compared before anything that depends on them. Once they are known to
  // be equal, testing x.capability alone settles which further fields matter for both sides, and
  // later steps can count on both having the same device layout.
  bool compareHeader() {
    const Header& x = a_.header;
    const Header& y = b_.header;
    const ElementRef header{ElementKind::kHeader, kNone};
    if (!sameText(x.version, y.version, header, "version texts")) return false;
    if (!sameValue(x.capability, y.capability, header, "capability words") ||
        !sameValue(x.attributes, y.attributes, header, "attributes")) {
      return false;
    }
    // Channel ids count only for colour configurations; otherwise a difference in them is ignored.
    if (isColour(x.capability) && !sameValue(x.channelId, y.channelId, header, "channel ids")) {
      return false;
    }
    // Likewise these two fields are looked at only for the custom layout.
    if (deviceLayoutOf(x.capability) == DeviceLayout::kCustom &&
        (!sameValue(x.transparentColour, y.transparentColour, header, "transparent colours") ||
         !sameValue(x.screenSize, y.screenSize, header, "screen sizes"))) {
      return false;
    }
    if (!options_.compareDate) return true;
    // Gathers the six fields so that they compare as one value.
    const auto date = [](const Header& h) {
      return std::array<unsigned, 6>{h.year, h.month, h.day, h.hour, h.minute, h.second};
    };
    if (date(x) == date(y)) return true;
    return fail(header, formatText("the dates differ (%04u-%02u-%02u %02u:%02u:%02u and "
                                   "%04u-%02u-%02u %02u:%02u:%02u)",
                                   x.year, x.month, x.day, x.hour, x.minute, x.second, y.year,
                                   y.month, y.day, y.hour, y.minute, y.second));
  }

  // Entries are paired by position, so the same elements in another order are not the same list.
  // The lengths have to agree first, as the loop indexes both lists with one counter.
  bool compareIndexList(const std::vector<Index>& a, const std::vector<Index>& b, ElementKind kind,
                        const char* what) {
    const ElementRef header{ElementKind::kHeader, kNone};
    if (a.size() != b.size()) {
      return fail(header, formatText("the %s have %zu and %zu entries", what, a.size(), b.size()));
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
      // Positions in messages count from 1: i = 0 gives "entries 1 of the home lists".
      if (!queue(kind, a[i], b[i], header, formatText("entries %zu of the %s", i + 1, what))) {
        return false;
      }
    }
    return true;
  }

  // Seeds the work list. The order of the calls is also the order in which pairs are compared
  // later, and so decides which of several differences is reported.
  bool compareLists() {
    return compareIndexList(a_.home, b_.home, ElementKind::kDevice, "home lists") &&
           compareIndexList(a_.deviceList, b_.deviceList, ElementKind::kDevice, "device lists") &&
           compareIndexList(a_.macros, b_.macros, ElementKind::kDevice, "macro lists") &&
           compareIndexList(a_.timerChain, b_.timerChain, ElementKind::kTimer, "timer chains") &&
           compareIndexList(a_.templatePanels, b_.templatePanels, ElementKind::kPanel,
                            "template panels");
  }

  bool comparePending(const Pending& next) {
    switch (next.kind) {
      case ElementKind::kDevice:
        return compareDevice(next.a, next.b);
      case ElementKind::kPanel:
        return comparePanel(next.a, next.b);
      case ElementKind::kFrame:
        return compareFrame(next.a, next.b);
      case ElementKind::kButton:
        return compareButton(next.a, next.b);
      case ElementKind::kTimer:
        return compareTimer(next.a, next.b);
      case ElementKind::kHeader:
      case ElementKind::kIrCode:
      case ElementKind::kIcon:
        break;  // compared where they are used, never queued
    }
    return true;
  }

  // Names, icons, attributes and action lists are settled here, while panels are only queued.
  // Comparing the actions may queue further pairs as well.
  bool compareDevice(Index ia, Index ib) {
    const Device& x = a_.devices[ia];
    const Device& y = b_.devices[ib];
    const ElementRef where{ElementKind::kDevice, ia};
    if (!sameText(x.name, y.name, where, "names") ||
        !sameIcon(x.iconUnselected, y.iconUnselected, where, "unselected icons") ||
        !sameIcon(x.iconSelected, y.iconSelected, where, "selected icons") ||
        !sameValue(x.attributes, y.attributes, where, "attributes") ||
        !sameValue(x.rfExtender, y.rfExtender, where, "RF extenders") ||
        !compareActions(x.onSelect, y.onSelect, where, "select actions")) {
      return false;
    }
    for (std::size_t key = 0; key < kHardKeyCount; ++key) {
      const std::string what =
          formatText("%s key", std::string(hardKeyName(static_cast<HardKey>(key))).c_str());
      if (!compareActions(x.keys[key], y.keys[key], where, what)) return false;
    }
    // Indexed by soft key number, in step with the labels array.
    static constexpr const char* kLabelNames[kSoftKeyCount] = {"Left labels", "Right labels",
                                                               "FarLeft labels", "FarRight labels"};
    for (std::size_t key = 0; key < kSoftKeyCount; ++key) {
      if (!sameText(x.labels[key], y.labels[key], where, kLabelNames[key])) return false;
    }
    if (x.panels.size() != y.panels.size()) {
      return fail(where, formatText("the devices have %zu and %zu panels", x.panels.size(),
                                    y.panels.size()));
    }
    for (std::size_t i = 0; i < x.panels.size(); ++i) {
      if (!queue(ElementKind::kPanel, x.panels[i], y.panels[i], where, "panels")) return false;
    }
    return true;
  }

  // Shared by panels and frames. Children are paired by position in the list, so their order
  // counts as well as their coordinates.
  bool compareChildren(const std::vector<Child>& x, const std::vector<Child>& y, ElementRef where) {
    if (x.size() != y.size()) {
      return fail(where, formatText("they have %zu and %zu children", x.size(), y.size()));
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
      const std::string what = formatText("children %zu", i + 1);
      // Has to come before the child is queued: the table is chosen from x's kind alone, and y's
      // index would be looked up in the wrong one if the kinds differed.
      if (x[i].kind != y[i].kind) return fail(where, what + " are a frame and a button");
      if (x[i].x != y[i].x || x[i].y != y[i].y) {
        return fail(where, what + formatText(" stand at (%u,%u) and (%u,%u)", x[i].x, x[i].y,
                                             y[i].x, y[i].y));
      }
      const ElementKind kind =
          x[i].kind == Child::Kind::kFrame ? ElementKind::kFrame : ElementKind::kButton;
      if (!queue(kind, x[i].index, y[i].index, where, what)) return false;
    }
    return true;
  }

  bool comparePanel(Index ia, Index ib) {
    const Panel& x = a_.panels[ia];
    const Panel& y = b_.panels[ib];
    const ElementRef where{ElementKind::kPanel, ia};
    return sameText(x.name, y.name, where, "names") &&
           sameValue(x.hidden, y.hidden, where, "hidden flags") &&
           compareChildren(x.children, y.children, where);
  }

  bool compareColours(const ColourPair& x, const ColourPair& y, ElementRef where,
                      const char* what) {
    if (x == y) return true;
    return fail(where, formatText("the %s colours differ (%u on %u and %u on %u)", what,
                                  x.foreground, x.background, y.foreground, y.background));
  }

  // A frame may hold further frames; those go through the work list, so deep nesting does not
  // deepen the call stack.
  bool compareFrame(Index ia, Index ib) {
    const Frame& x = a_.frames[ia];
    const Frame& y = b_.frames[ib];
    const ElementRef where{ElementKind::kFrame, ia};
    return sameValue(x.width, y.width, where, "widths") &&
           sameValue(x.height, y.height, where, "heights") &&
           sameText(x.name, y.name, where, "names") &&
           sameIcon(x.icon, y.icon, where, "background icons") &&
           sameValue(x.font, y.font, where, "fonts") &&
           sameValue(x.textOptions.bits, y.textOptions.bits, where, "text options") &&
           compareColours(x.colour, y.colour, where, "frame") &&
           compareChildren(x.children, y.children, where);
  }

  bool compareButton(Index ia, Index ib) {
    const Button& x = a_.buttons[ia];
    const Button& y = b_.buttons[ib];
    const ElementRef where{ElementKind::kButton, ia};
    if (!sameValue(x.width, y.width, where, "widths") ||
        !sameValue(x.height, y.height, where, "heights") ||
        !sameText(x.label, y.label, where, "labels") ||
        !sameText(x.idTag, y.idTag, where, "id tags") ||
        !sameValue(x.font, y.font, where, "fonts") ||
        !sameValue(x.textOptions.bits, y.textOptions.bits, where, "text options") ||
        !compareActions(x.actions, y.actions, where, "actions")) {
      return false;
    }
    // One state number picks the icon, the colours and the name used in the message, so all three
    // arrays have to share an order.
    for (std::size_t state = 0; state < kButtonStateCount; ++state) {
      const std::string what = formatText("%s icons", kStateNames[state]);
      if (!sameIcon(x.icons[state], y.icons[state], where, what.c_str()) ||
          !compareColours(x.colours[state], y.colours[state], where, kStateNames[state])) {
        return false;
      }
    }
    return true;
  }

  // The actions are passed through timerAction first, so what is compared is the action as a
  // writer would keep it when skipUnwritableActions is set.
  bool compareTimer(Index ia, Index ib) {
    const Timer& x = a_.timers[ia];
    const Timer& y = b_.timers[ib];
    const ElementRef where{ElementKind::kTimer, ia};
    return sameValue(x.startDays, y.startDays, where, "start days") &&
           sameValue(x.startMinutes, y.startMinutes, where, "start times") &&
           sameValue(x.endDays, y.endDays, where, "end days") &&
           sameValue(x.endMinutes, y.endMinutes, where, "end times") &&
           compareAction(timerAction(x.startAction, a_, treeA_),
                         timerAction(y.startAction, b_, treeB_), where, "the start action") &&
           compareAction(timerAction(x.endAction, a_, treeA_), timerAction(y.endAction, b_, treeB_),
                         where, "the end action");
  }

  // A timer's action as compared: one a writer cannot keep is written as the dummy action.
  Action timerAction(const Action& action, const Configuration& c,
                     const ConfigurationTree& tree) const {
    // A timer has two fixed action slots, so an unwritable action is replaced here, whereas kept()
    // drops it from a list. Two different unwritable actions both become the same Action{}.
    if (!options_.skipUnwritableActions || isWritable(action, c, tree)) return action;
    return Action{};
  }

  // True when a writer keeps the action: a known type whose target a list reaches.
  static bool isWritable(const Action& action, const Configuration& c,
                         const ConfigurationTree& tree) {
    switch (action.type) {
      case ActionType::kUnknown:
        return false;
      case ActionType::kIr:
        // For IR codes and timers being inside the table is enough; the button, panel and device
        // targets below are looked up in the tree instead.
        return action.irCode < c.irCodes.size();
      case ActionType::kButtonAlias:
        return tree.buttonOwner(action.button) != kNone;
      case ActionType::kJump:
      case ActionType::kMarantzJump:
        // A special jump does not depend on a panel, so its panel index is not looked at.
        return action.special || tree.panelOwner(action.panel) != kNone;
      case ActionType::kKeyAlias:
      case ActionType::kDeviceAlias:
        return tree.isListed(action.device);
      case ActionType::kTimer:
        return action.timer < c.timers.size();
      case ActionType::kNoAction:
      case ActionType::kDelay:
      case ActionType::kBeep:
        return true;
    }
    return true;
  }

  // Returns pointers into the given list, valid only while that list stays alive and unchanged. A
  // missing list gives an empty result, so it equals an empty list and, when unwritable actions
  // are skipped, also a list made up of nothing else.
  std::vector<const Action*> kept(const std::optional<ActionList>& list, const Configuration& c,
                                  const ConfigurationTree& tree) const {
    std::vector<const Action*> actions;
    if (!list) return actions;
    for (const Action& action : *list) {
      if (!options_.skipUnwritableActions || isWritable(action, c, tree)) {
        actions.push_back(&action);
      }
    }
    return actions;
  }

  // Pairs the actions that are left after kept() has filtered each side. If skipping is on and the
  // second of three actions is unwritable, the list matches one that holds just the other two.
  bool compareActions(const std::optional<ActionList>& x, const std::optional<ActionList>& y,
                      ElementRef where, std::string_view what) {
    const std::vector<const Action*> left = kept(x, a_, treeA_);
    const std::vector<const Action*> right = kept(y, b_, treeB_);
    const std::string context(what);
    if (left.size() != right.size()) {
      return fail(where, formatText("the %s have %zu and %zu actions", context.c_str(), left.size(),
                                    right.size()));
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
      // The number counts kept actions: with an unwritable action skipped in second place, the
      // third of the list is reported as action 2.
      if (!compareAction(*left[i], *right[i], where,
                         formatText("action %zu of the %s", i + 1, context.c_str()))) {
        return false;
      }
    }
    return true;
  }

  // Looks the code up as an index into the key table of the configuration's layout. With a table
  // of 10 keys, code 9 is known and code 10 is not. For an unknown code the returned kLeft is a
  // mere filler, so the caller has to test known before using the key.
  HardKey keyOf(const Configuration& c, std::uint32_t code, bool* known) const {
    const std::span<const HardKey> codes = keyCodes(deviceLayoutOf(c.header.capability));
    *known = code < codes.size();
    return *known ? codes[code] : HardKey::kLeft;
  }

  // Compares what the action itself holds and queues the element it points to. Following the
  // target directly could recurse without end, since a button can alias another whose actions lead
  // back to it.
  bool compareAction(const Action& x, const Action& y, ElementRef where, std::string_view what) {
    const std::string context(what);
    const bool sameType = x.type == y.type || (isJump(x.type) && isJump(y.type));
    if (!sameType) {
      return fail(where, formatText("%s: the action types differ (%u and %u)", context.c_str(),
                                    static_cast<unsigned>(x.type), static_cast<unsigned>(y.type)));
    }
    // Yields true for equal numbers, otherwise records the message and yields false through
    // fail().
    const auto value = [&](std::uint32_t p, std::uint32_t q, const char* field) {
      return p == q ||
             fail(where, formatText("%s: the %s differ (%u and %u)", context.c_str(), field, p, q));
    };
    switch (x.type) {
      case ActionType::kIr:
        return sameIrCode(x.irCode, y.irCode, where, context);
      case ActionType::kButtonAlias:
        return queue(ElementKind::kButton, x.button, y.button, where, context + ": the targets");
      case ActionType::kJump:
      case ActionType::kMarantzJump:
        return compareJump(x, y, where, context);
      case ActionType::kDelay:
        return value(x.value, y.value, "delays");
      case ActionType::kBeep:
        return value(x.value, y.value, "beeps");
      case ActionType::kKeyAlias: {
        bool knownX = false;
        bool knownY = false;
        const HardKey keyX = keyOf(a_, x.value, &knownX);
        const HardKey keyY = keyOf(b_, y.value, &knownY);
        // Codes are compared by the key they stand for when both are in the table, and as plain
        // numbers when either is not.
        const bool sameKey = knownX && knownY ? keyX == keyY : x.value == y.value;
        // Fails in every case: compareHeader has made the layouts equal, so differing keys come
        // from differing codes, and the other way here is that the codes themselves differ.
        if (!sameKey) return value(x.value, y.value, "key codes");
        return queue(ElementKind::kDevice, x.device, y.device, where, context + ": the devices");
      }
      case ActionType::kDeviceAlias:
        return queue(ElementKind::kDevice, x.device, y.device, where, context + ": the devices");
      case ActionType::kTimer:
        return queue(ElementKind::kTimer, x.timer, y.timer, where, context + ": the timers");
      case ActionType::kUnknown:
        // The type is the same on both sides by now, so the raw byte is what tells two unknown
        // actions apart.
        return value(x.rawType, y.rawType, "type bytes");
      case ActionType::kNoAction:
        return true;
    }
    return true;
  }

  // After special is found equal, a special jump is done, as its panel index carries no meaning
  // for the comparison. For other jumps the owning devices are queued besides the panels, so a
  // jump into a different device is noticed even if the two panels look alike. Two panels without
  // an owner give kNone twice, which queue() accepts, leaving the panels to decide.
  bool compareJump(const Action& x, const Action& y, ElementRef where, const std::string& context) {
    if (x.special != y.special) return fail(where, context + ": the jump targets differ");
    if (x.special) return true;
    const Index ownerX = treeA_.panelOwner(x.panel);
    const Index ownerY = treeB_.panelOwner(y.panel);
    return queue(ElementKind::kDevice, ownerX, ownerY, where, context + ": the jumps' devices") &&
           queue(ElementKind::kPanel, x.panel, y.panel, where, context + ": the jump targets");
  }

  // The configurations and options are held by reference and have to outlive the Comparer.
  const Configuration& a_;
  const Configuration& b_;
  const EqualityOptions& options_;
  ConfigurationTree treeA_;
  ConfigurationTree treeB_;
  // One set per ElementKind, indexed by the enumerator's value. The eight kinds listed in
  // tableSize fill the array, so another kind would need it to grow.
  std::array<std::unordered_set<std::uint64_t>, 8> seen_;
  // Only ever grows; run() walks it by index because a push_back during the walk may move the
  // elements and would invalidate iterators and references.
  std::vector<Pending> pending_;
  std::string difference_;
};

}  // namespace

// The difference is written only when the result is false and the pointer is not null; for equal
// configurations the caller's string keeps its old value. Elements in the message are described as
// they stand in a.
bool configurationsEqual(const Configuration& a, const Configuration& b, std::string* difference,
                         const EqualityOptions& options) {
  Comparer comparer(a, b, options);
  const bool equal = comparer.run();
  if (!equal && difference) *difference = comparer.difference();
  return equal;
}

}  // namespace carousix::ccf
