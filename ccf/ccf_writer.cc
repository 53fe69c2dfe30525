#include "ccf/ccf_writer.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ccf/ccf_records.h"
#include "ccf/crc16.h"
#include "ccf/icon_encoder.h"
#include "text/console.h"
#include "text/text_format.h"

namespace carousix::ccf {
namespace {

constexpr std::size_t kMaxCount = 255;
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxObject = 65535;
constexpr std::size_t kMaxFile = 0x7FFFFFFFu;  // bit 31 of a panel's name pointer is its flag
constexpr std::uint32_t kUnusedP2 = 5;         // what editors write in a p2 that means nothing

const char* const kSoftKeyNames[kSoftKeyCount] = {"Left", "Right", "FarLeft", "FarRight"};
const char* const kStateNames[kButtonStateCount] = {
    "inactive unselected icon", "inactive selected icon", "active unselected icon",
    "active selected icon"};
const char* const kStateColourNames[kButtonStateCount] = {
    "inactive unselected", "inactive selected", "active unselected", "active selected"};

const char* layoutName(DeviceLayout layout) {
  switch (layout) {
    case DeviceLayout::kGray:
      return "gray";
    case DeviceLayout::kColour:
      return "colour";
    case DeviceLayout::kMarantz:
      return "Marantz";
    case DeviceLayout::kCustom:
      return "custom";
  }
  return "gray";
}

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

double MemoryReport::percentOfModel() const {
  if (modelBytes == 0) return 0.0;
  return static_cast<double>(fileBytes) * 100.0 / static_cast<double>(modelBytes);
}

// The writer in three passes: which elements are written (the lists, the panel chains, the
// frames and buttons, depth first with an explicit stack), what they hold (texts, icons, IR
// codes, action lists and timers, pooled and checked), then offsets by class and the bytes.
class CcfWriter {
 public:
  CcfWriter(const Configuration& configuration, const WriterOptions& options);
  [[nodiscard]] bool write(CcfImage& image);

 private:
  // An action operand, made an offset once every object has one.
  enum class RefKind : std::uint8_t { kValue, kDevice, kPanel, kButton, kIrCode, kTimer };
  struct Ref {
    RefKind kind = RefKind::kValue;
    std::uint32_t value = 0;
  };
  struct OutAction {
    std::uint8_t type = 0;
    Ref p1;
    Ref p2;
  };
  struct ListSpan {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  enum class Outcome : std::uint8_t { kKept, kDropped, kFailed };
  struct PooledIcon {
    EncodedIcon encoded;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
  };
  struct PooledIrCode {
    Index name = kNone;
    const std::vector<std::uint8_t>* data = nullptr;
  };

  // Messages.
  std::string describe(ElementRef element);
  [[gnu::format(printf, 3, 4)]] bool error(ElementRef element, const char* format, ...);
  [[gnu::format(printf, 3, 4)]] void warning(ElementRef element, const char* format, ...);

  // Pass 1: what is written.
  const Device& deviceAt(Index id) const;
  bool collectLists();
  bool collectPanels();
  bool walkPanel(Index panel);
  bool reachChild(const Child& child, std::size_t position, ElementRef parent, Index owner,
                  std::vector<std::pair<Index, std::size_t>>& stack);
  bool collectTimerChain();

  // Pass 2: what the written elements hold.
  bool collectHeader();
  bool collectDevice(std::size_t position);
  bool collectFrame(Index frame);
  bool collectButton(Index button);
  bool collectTimer(Index timer);
  bool addText(const std::optional<std::string>& text, Index owner, ElementRef where,
               const char* what, Index& id);
  bool addIcon(Index icon, Index owner, ElementRef where, const char* what, Index& id);
  bool checkIcon(const Icon& icon, Index index, ElementRef where, const char* what);
  bool addIrCode(Index irCode, Index owner, ElementRef where, std::string_view context, Index& id);
  bool addList(const std::optional<ActionList>& list, Index owner, ElementRef where,
               const char* what, Index& id);
  Outcome resolve(const Action& action, Index owner, ElementRef where, std::string_view context,
                  OutAction& out);
  Outcome resolveTarget(const Action& action, ElementRef where, std::string_view context,
                        OutAction& out);
  bool checkColour(const ColourPair& colour, ElementRef where, const char* what);
  void governingSize(Index icon, ElementRef where, std::uint16_t& width, std::uint16_t& height);

  // Pass 3: offsets and bytes.
  bool layOut(MemoryReport& report);
  std::uint32_t offsetOf(Ref ref) const;
  void emit(std::vector<std::uint8_t>& bytes) const;
  void emitHeader(ByteSink& out) const;
  void emitDevice(ByteSink& out, Index id, std::size_t position) const;
  void emitChildren(ByteSink& out, std::size_t at, const std::vector<Child>& children) const;
  void emitList(ByteSink& out, std::size_t at, const ListSpan& list) const;
  void emitAction(ByteSink& out, std::size_t at, const OutAction& action) const;

  std::size_t attribute(Index owner, std::size_t bytes, std::size_t DeviceMemory::*field,
                        MemoryReport& report) const;

  const Configuration& c_;
  const WriterOptions& options_;
  std::uint32_t capability_;
  DeviceLayout layout_;
  DeviceLayout sourceLayout_;
  const DeviceRecordLayout& record_;
  bool colour_;
  bool udb_;
  bool newMarantz_;
  std::optional<ConfigurationTree> tree_;

  std::vector<Device> added_;  // "SCROLL UP" and "SCROLL DOWN" where a Marantz home lacks them
  std::array<std::vector<Index>, 3> lists_;  // home, devices, macros: device ids
  std::vector<Index> devices_;               // every written device id, in list order
  std::vector<std::size_t> devicePosition_;  // by device id: place in devices_, or kNone
  std::vector<Index> deviceNext_;            // by device id
  std::vector<Index> panels_;                // written panels, in chain order
  std::vector<bool> panelWritten_;
  std::vector<Index> panelOwner_;  // by panel: the device, kNone for a template panel
  std::vector<Index> panelNext_;
  std::vector<Index> frames_;
  std::vector<std::uint8_t> frameState_;  // 0 not reached, 1 open on the walk, 2 done
  std::vector<Index> frameOwner_;
  std::vector<Index> buttons_;
  std::vector<bool> buttonWritten_;
  std::vector<Index> buttonOwner_;
  std::vector<Index> timers_;  // the chain first, then those reached through actions
  std::vector<bool> timerWritten_;
  std::vector<Index> timerNext_;

  Index version_ = kNone;
  std::unordered_map<std::string, Index> textIds_;
  std::vector<const std::string*> texts_;
  std::vector<Index> textOwner_;
  std::vector<Index> iconIdOf_;  // by icon: its pooled id
  std::unordered_map<std::string, Index> iconIds_;
  std::vector<PooledIcon> icons_;
  std::vector<Index> iconOwner_;
  std::vector<Index> irIdOf_;
  std::unordered_map<std::string, Index> irIds_;
  std::vector<PooledIrCode> irCodes_;
  std::vector<Index> irOwner_;
  std::vector<OutAction> actions_;
  std::vector<ListSpan> actionLists_;
  std::vector<Index> listOwner_;
  std::vector<Index> deviceTexts_;  // per written device: name, then one per soft-key slot
  std::vector<Index> deviceIcons_;  // per written device: unselected, selected
  std::vector<Index> deviceLists_;  // per written device: select list, then one per key slot
  std::vector<Index> panelNames_;   // by panel
  struct FrameOut {
    Index name = kNone;
    Index icon = kNone;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
  };
  std::vector<FrameOut> frameOut_;  // by frame
  struct ButtonOut {
    Index list = kNone;
    Index label = kNone;
    Index idTag = kNone;
    std::array<Index, kButtonStateCount> icons{kNone, kNone, kNone, kNone};
    std::uint16_t width = 0;
    std::uint16_t height = 0;
  };
  std::vector<ButtonOut> buttonOut_;  // by button
  std::vector<std::array<OutAction, 2>> timerActions_;

  std::vector<std::uint32_t> textOffset_;
  std::vector<std::uint32_t> iconOffset_;
  std::vector<std::uint32_t> irOffset_;
  std::vector<std::uint32_t> listOffset_;
  std::vector<std::uint32_t> buttonOffset_;
  std::vector<std::uint32_t> frameOffset_;
  std::vector<std::uint32_t> panelOffset_;
  std::vector<std::uint32_t> deviceOffset_;
  std::vector<std::uint32_t> timerOffset_;
  std::size_t crcPos_ = 0;
};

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
      newMarantz_(isNewMarantz(capability_)) {}

std::string CcfWriter::describe(ElementRef element) {
  if (options_.describe) return options_.describe(element);
  if (!tree_) tree_.emplace(c_);
  return tree_->describe(element);
}

bool CcfWriter::error(ElementRef element, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string what = formatTextV(format, args);
  va_end(args);
  consolePrint("ERROR: %s: %s\n", describe(element).c_str(), what.c_str());
  return false;
}

void CcfWriter::warning(ElementRef element, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string what = formatTextV(format, args);
  va_end(args);
  consolePrint("WARNING: %s: %s\n", describe(element).c_str(), what.c_str());
}

const Device& CcfWriter::deviceAt(Index id) const {
  return id < c_.devices.size() ? c_.devices[id] : added_[id - c_.devices.size()];
}

bool CcfWriter::collectLists() {
  static constexpr const char* kListNames[3] = {"home", "device", "macro"};
  const std::array<const std::vector<Index>*, 3> lists{&c_.home, &c_.deviceList, &c_.macros};
  devicePosition_.assign(c_.devices.size() + 2, kNone);
  for (std::size_t list = 0; list < lists.size(); ++list) {
    for (Index id : *lists[list]) {
      if (id >= c_.devices.size()) {
        return error({}, "the %s list holds device %u, which does not exist", kListNames[list],
                     id + 1);
      }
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
        const bool present = std::any_of(lists_[0].begin(), lists_[0].end(), [&](Index id) {
          return deviceAt(id).name == std::optional<std::string>(name);
        });
        if (present) continue;
        added_.emplace_back();
        added_.back().name = name;
        const auto id = static_cast<Index>(c_.devices.size() + added_.size() - 1);
        devicePosition_[id] = static_cast<Index>(devices_.size());
        devices_.push_back(id);
        lists_[0].push_back(id);
      }
    }
  }
  deviceNext_.assign(devicePosition_.size(), kNone);
  for (const std::vector<Index>& list : lists_) {
    for (std::size_t i = 0; i + 1 < list.size(); ++i) deviceNext_[list[i]] = list[i + 1];
  }
  return true;
}

bool CcfWriter::collectPanels() {
  panelWritten_.assign(c_.panels.size(), false);
  panelOwner_.assign(c_.panels.size(), kNone);
  panelNext_.assign(c_.panels.size(), kNone);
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
  if (!chain(c_.templatePanels, kNone, {})) return false;
  frameState_.assign(c_.frames.size(), 0);
  frameOwner_.assign(c_.frames.size(), kNone);
  buttonWritten_.assign(c_.buttons.size(), false);
  buttonOwner_.assign(c_.buttons.size(), kNone);
  for (Index panel : panels_) {
    if (!walkPanel(panel)) return false;
  }
  return true;
}

// Depth first over the panel's frames with an explicit stack of (frame, next child), so that a
// frame met again while it is open is a frame inside itself.
bool CcfWriter::walkPanel(Index panel) {
  const Index owner = panelOwner_[panel];
  const std::vector<Child>& children = c_.panels[panel].children;
  const ElementRef where{ElementKind::kPanel, panel};
  if (children.size() > kMaxCount) {
    return error(where, "the panel has %zu children; at most 255 fit", children.size());
  }
  std::vector<std::pair<Index, std::size_t>> stack;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!reachChild(children[i], i, where, owner, stack)) return false;
    while (!stack.empty()) {
      const auto [frame, next] = stack.back();
      const std::vector<Child>& inner = c_.frames[frame].children;
      if (next == inner.size()) {
        frameState_[frame] = 2;
        stack.pop_back();
        continue;
      }
      ++stack.back().second;
      if (!reachChild(inner[next], next, {ElementKind::kFrame, frame}, owner, stack)) {
        return false;
      }
    }
  }
  return true;
}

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
  if (child.kind != Child::Kind::kFrame || child.index >= c_.frames.size()) {
    return error(parent, "its child %zu is no frame or button of the configuration", position + 1);
  }
  const Index frame = child.index;
  if (frameState_[frame] == 1) {
    return error({ElementKind::kFrame, frame}, "the frame holds itself");
  }
  if (frameState_[frame] == 2) return true;
  const std::size_t count = c_.frames[frame].children.size();
  if (count > kMaxCount) {
    return error({ElementKind::kFrame, frame}, "the frame has %zu children; at most 255 fit",
                 count);
  }
  frameState_[frame] = 1;
  frameOwner_[frame] = owner;
  frames_.push_back(frame);
  stack.emplace_back(frame, 0);
  return true;
}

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
    if (!timers_.empty()) timerNext_[timers_.back()] = timer;
    timerWritten_[timer] = true;
    timers_.push_back(timer);
  }
  return true;
}

bool CcfWriter::collectHeader() {
  const Header& h = c_.header;
  const ElementRef where{};
  struct Field {
    const char* name;
    unsigned value;
    unsigned low;
    unsigned high;
  };
  const Field fields[] = {{"month", h.month, 0, 12},
                          {"day", h.day, 0, 31},
                          {"hour", h.hour, 0, 23},
                          {"minute", h.minute, 0, 59},
                          {"second", h.second, 0, 59}};
  for (const Field& field : fields) {
    if (field.value < field.low || field.value > field.high) {
      return error(where, "the date's %s is %u; it must be %u-%u", field.name, field.value,
                   field.low, field.high);
    }
  }
  if ((h.attributes & ~0x7u) != 0) {
    return error(where,
                 "the attributes 0x%X hold bits other than 0x7 (factory, read-only, home "
                 "read-only)",
                 h.attributes);
  }
  return addText(h.version, kNone, where, "version text", version_);
}

bool CcfWriter::addText(const std::optional<std::string>& text, Index owner, ElementRef where,
                        const char* what, Index& id) {
  id = kNone;
  if (!text) return true;
  if (text->size() > kMaxText) {
    return error(where, "the %s is %zu bytes long; a CCF text holds at most 255", what,
                 text->size());
  }
  const auto [entry, added] = textIds_.try_emplace(*text, static_cast<Index>(texts_.size()));
  if (added) {
    texts_.push_back(&entry->first);
    textOwner_.push_back(owner);
  }
  id = entry->second;
  return true;
}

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

bool CcfWriter::addIcon(Index icon, Index owner, ElementRef where, const char* what, Index& id) {
  id = kNone;
  if (icon == kNone) return true;
  if (icon >= c_.icons.size()) {
    return error(where, "its %s is icon %u, which does not exist", what, icon + 1);
  }
  if (iconIdOf_[icon] != kNone) {
    id = iconIdOf_[icon];
    return true;
  }
  const Icon& picture = c_.icons[icon];
  if (!checkIcon(picture, icon, where, what)) return false;
  PooledIcon pooled{encodeIcon(picture), picture.width, picture.height};
  const bool custom = layout_ == DeviceLayout::kCustom;
  const std::size_t size =
      (custom ? kCustomIconHeadSize : kIconHeadSize) + pooled.encoded.data.size();
  if (!custom && size > kMaxObject) {
    return error(where, "its %s (icon %u, %ux%u) takes %zu bytes; an icon holds at most 65535",
                 what, icon + 1, picture.width, picture.height, size);
  }
  // Equal icons are stored once: the key is the whole icon object but its size.
  std::string key;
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
  id = iconIdOf_[icon] = entry->second;
  return true;
}

bool CcfWriter::addIrCode(Index irCode, Index owner, ElementRef where, std::string_view context,
                          Index& id) {
  if (irIdOf_[irCode] != kNone) {
    id = irIdOf_[irCode];
    return true;
  }
  const IrCode& code = c_.irCodes[irCode];
  const std::string what(context);
  const std::size_t size = kIrCodeHeadSize + (udb_ ? kUdbPrefixSize : 0) + code.data.size();
  if (size > kMaxObject) {
    return error(where, "%s: its IR code takes %zu bytes; an IR code holds at most 65535",
                 what.c_str(), size);
  }
  Index name = kNone;
  if (!addText(code.name, owner, where, "IR code's name", name)) return false;
  // Equal IR codes are stored once: the same name (or none) and the same bytes.
  std::string key(1, code.name ? '1' : '0');
  key += lengthPrefixed(code.name ? std::string_view(*code.name) : std::string_view());
  key.append(code.data.begin(), code.data.end());
  const auto [entry, added] =
      irIds_.try_emplace(std::move(key), static_cast<Index>(irCodes_.size()));
  if (added) {
    irCodes_.push_back({name, &code.data});
    irOwner_.push_back(owner);
  }
  id = irIdOf_[irCode] = entry->second;
  return true;
}

bool CcfWriter::addList(const std::optional<ActionList>& list, Index owner, ElementRef where,
                        const char* what, Index& id) {
  id = kNone;
  if (!list) return true;
  const std::size_t first = actions_.size();
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string context = formatText("action %zu of the %s", i + 1, what);
    OutAction out;
    const Outcome outcome = resolve((*list)[i], owner, where, context, out);
    if (outcome == Outcome::kFailed) return false;
    if (outcome == Outcome::kKept) actions_.push_back(out);
  }
  const std::size_t count = actions_.size() - first;
  if (count > kMaxCount) {
    return error(where, "it has %zu %s; at most 255 fit in a list", count, what);
  }
  // New-Marantz remotes want type 9 for every jump of a list but its last, which stays type 3.
  bool last = true;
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

CcfWriter::Outcome CcfWriter::resolve(const Action& action, Index owner, ElementRef where,
                                      std::string_view context, OutAction& out) {
  const std::string what(context);
  out = OutAction{static_cast<std::uint8_t>(action.type), {}, {}};
  switch (action.type) {
    case ActionType::kNoAction:
      out.p2.value = kUnusedP2;
      return Outcome::kKept;
    case ActionType::kDelay:
      out.p2.value = action.value;
      return Outcome::kKept;
    case ActionType::kBeep:
      if ((action.value & 0xFFu) > 100) {
        error(where, "%s: the beep's duty cycle is %u %%; at most 100 %% fits", what.c_str(),
              action.value & 0xFFu);
        return Outcome::kFailed;
      }
      out.p2.value = action.value;
      return Outcome::kKept;
    case ActionType::kIr: {
      if (action.irCode >= c_.irCodes.size()) break;
      Index id = kNone;
      if (!addIrCode(action.irCode, owner, where, context, id)) return Outcome::kFailed;
      out.p2 = {RefKind::kIrCode, id};
      return Outcome::kKept;
    }
    case ActionType::kTimer:
      if (action.timer >= c_.timers.size()) break;
      if (!timerWritten_[action.timer]) {
        timerWritten_[action.timer] = true;
        timers_.push_back(action.timer);
      }
      out.p2 = {RefKind::kTimer, action.timer};
      return Outcome::kKept;
    case ActionType::kUnknown:
      warning(where, "%s is of type %u, which no remote knows; it is left out", what.c_str(),
              action.rawType);
      return Outcome::kDropped;
    default:
      return resolveTarget(action, where, context, out);
  }
  warning(where, "%s has a target that does not exist; it is left out", what.c_str());
  return Outcome::kDropped;
}

// The actions whose target is a written device, panel or button, with the device that owns the
// target in p1.
CcfWriter::Outcome CcfWriter::resolveTarget(const Action& action, ElementRef where,
                                            std::string_view context, OutAction& out) {
  const std::string what(context);
  const auto dropped = [&](const char* target) {
    warning(where, "%s goes to a %s that is not written; it is left out", what.c_str(), target);
    return Outcome::kDropped;
  };
  switch (action.type) {
    case ActionType::kButtonAlias:
      if (action.button >= c_.buttons.size() || !buttonWritten_[action.button] ||
          buttonOwner_[action.button] == kNone) {
        return dropped("button");
      }
      out.p1 = {RefKind::kDevice, buttonOwner_[action.button]};
      out.p2 = {RefKind::kButton, action.button};
      return Outcome::kKept;
    case ActionType::kJump:
    case ActionType::kMarantzJump:
      out.type = static_cast<std::uint8_t>(ActionType::kJump);  // typed again per list
      if (action.special) {
        out.p2.value = static_cast<std::uint32_t>(*action.special);
        return Outcome::kKept;
      }
      if (action.panel >= c_.panels.size() || !panelWritten_[action.panel] ||
          panelOwner_[action.panel] == kNone) {
        return dropped("panel");
      }
      out.p1 = {RefKind::kDevice, panelOwner_[action.panel]};
      out.p2 = {RefKind::kPanel, action.panel};
      return Outcome::kKept;
    case ActionType::kKeyAlias:
    case ActionType::kDeviceAlias:
      break;
    default:
      warning(where, "%s is of type %u, which no remote knows; it is left out", what.c_str(),
              static_cast<unsigned>(action.type));
      return Outcome::kDropped;
  }
  if (action.device >= c_.devices.size() || devicePosition_[action.device] == kNone) {
    return dropped("device");
  }
  out.p1 = {RefKind::kDevice, action.device};
  if (action.type == ActionType::kDeviceAlias) {
    out.p2.value = kUnusedP2;
    return Outcome::kKept;
  }
  // Key codes are the source layout's; the target's record may number the key otherwise.
  const std::span<const HardKey> sourceCodes = keyCodes(sourceLayout_);
  if (action.value >= sourceCodes.size()) {
    warning(where, "%s runs key code %u, which a %s device does not have; it is left out",
            what.c_str(), action.value, layoutName(sourceLayout_));
    return Outcome::kDropped;
  }
  const HardKey key = sourceCodes[action.value];
  const std::optional<std::uint32_t> code = keyCode(layout_, key);
  if (!code) {
    warning(where, "%s runs the %s key, which a %s device does not have; it is left out",
            what.c_str(), std::string(hardKeyName(key)).c_str(), layoutName(layout_));
    return Outcome::kDropped;
  }
  out.p2.value = *code;
  return Outcome::kKept;
}

bool CcfWriter::checkColour(const ColourPair& colour, ElementRef where, const char* what) {
  if (colour_ || (colour.foreground <= 3 && colour.background <= 3)) return true;
  return error(where, "the %s colours are %u on %u; gray levels are 0-3", what, colour.foreground,
               colour.background);
}

// A button or frame takes the size of the icon that governs it, as editors write it.
void CcfWriter::governingSize(Index icon, ElementRef where, std::uint16_t& width,
                              std::uint16_t& height) {
  if (icon == kNone) return;
  const PooledIcon& pooled = icons_[icon];
  if (pooled.width == width && pooled.height == height) return;
  warning(where, "its size %ux%u is made that of its icon, %ux%u", width, height, pooled.width,
          pooled.height);
  width = pooled.width;
  height = pooled.height;
}

bool CcfWriter::collectDevice(std::size_t position) {
  const Index id = devices_[position];
  const Device& device = deviceAt(id);
  const ElementRef where{ElementKind::kDevice, id};
  Index* texts = &deviceTexts_[position * (1 + kSoftKeyCount)];
  if (!addText(device.name, id, where, "name", texts[0])) return false;
  for (std::size_t key = 0; key < kSoftKeyCount; ++key) {
    const std::optional<std::string>& label = device.labels[key];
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
  Index* lists = &deviceLists_[position * (1 + record_.keyCount)];
  if (!addList(device.onSelect, id, where, "select actions", lists[0])) return false;
  const std::span<const HardKey> slots = recordKeys(layout_);
  for (std::size_t key = 0; key < kHardKeyCount; ++key) {
    const auto hardKey = static_cast<HardKey>(key);
    const std::optional<ActionList>& list = device.keys[key];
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
  } else if (device.rfExtender > 15) {
    return error(where, "the RF extender is %u; it must be 0-15", device.rfExtender);
  }
  return true;
}

bool CcfWriter::collectFrame(Index frame) {
  const Frame& source = c_.frames[frame];
  const Index owner = frameOwner_[frame];
  const ElementRef where{ElementKind::kFrame, frame};
  FrameOut& out = frameOut_[frame];
  out.width = source.width;
  out.height = source.height;
  if (!addText(source.name, owner, where, "name", out.name) ||
      !addIcon(source.icon, owner, where, "background icon", out.icon) ||
      !checkColour(source.colour, where, "frame")) {
    return false;
  }
  governingSize(out.icon, where, out.width, out.height);
  return true;
}

bool CcfWriter::collectButton(Index button) {
  const Button& source = c_.buttons[button];
  const Index owner = buttonOwner_[button];
  const ElementRef where{ElementKind::kButton, button};
  ButtonOut& out = buttonOut_[button];
  out.width = source.width;
  out.height = source.height;
  if (!addText(source.label, owner, where, "label", out.label) ||
      !addText(source.idTag, owner, where, "id tag", out.idTag) ||
      !addList(source.actions, owner, where, "actions", out.list)) {
    return false;
  }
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

bool CcfWriter::collectTimer(Index timer) {
  const Timer& source = c_.timers[timer];
  const ElementRef where{ElementKind::kTimer, timer};
  if (source.startMinutes > 1439 || source.endMinutes > 1439) {
    return error(where, "its times are %u and %u minutes after midnight; at most 1439 fit",
                 source.startMinutes, source.endMinutes);
  }
  const std::array<const Action*, 2> actions{&source.startAction, &source.endAction};
  const char* const names[2] = {"the start action", "the end action"};
  for (std::size_t i = 0; i < 2; ++i) {
    OutAction& out = timerActions_[timer][i];
    const Outcome outcome = resolve(*actions[i], kNone, where, names[i], out);
    if (outcome == Outcome::kFailed) return false;
    if (outcome == Outcome::kDropped) {
      out = OutAction{
          static_cast<std::uint8_t>(ActionType::kNoAction), {}, {RefKind::kValue, kUnusedP2}};
    }
  }
  return true;
}

std::size_t CcfWriter::attribute(Index owner, std::size_t bytes, std::size_t DeviceMemory::*field,
                                 MemoryReport& report) const {
  if (owner == kNone) {
    report.unowned += bytes;
  } else {
    report.perDevice[devicePosition_[owner]].*field += bytes;
  }
  return bytes;
}

// Gives every object its offset, class by class in the editors' order, and counts the bytes.
bool CcfWriter::layOut(MemoryReport& report) {
  std::size_t at = colour_ ? kColourTimersHeaderSize : kGrayTimersHeaderSize;
  report.header = at;
  report.unowned += at;
  for (Index id : devices_) {
    DeviceMemory& memory = report.perDevice.emplace_back();
    memory.device = id < c_.devices.size() ? id : kNone;
    memory.name = deviceAt(id).name;
  }
  const auto place = [&](std::vector<std::uint32_t>& offsets, std::size_t index, std::size_t size) {
    offsets[index] = static_cast<std::uint32_t>(std::min(at, kMaxFile));
    at += size;
    return size;
  };
  const std::size_t iconHead =
      layout_ == DeviceLayout::kCustom ? kCustomIconHeadSize : kIconHeadSize;
  iconOffset_.resize(icons_.size());
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    const std::size_t size = place(iconOffset_, i, iconHead + icons_[i].encoded.data.size());
    report.icons += attribute(iconOwner_[i], size, &DeviceMemory::icons, report);
  }
  textOffset_.resize(texts_.size());
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    const std::size_t size = place(textOffset_, i, 1 + texts_[i]->size());
    report.strings += attribute(textOwner_[i], size, &DeviceMemory::strings, report);
  }
  irOffset_.resize(irCodes_.size());
  for (std::size_t i = 0; i < irCodes_.size(); ++i) {
    const std::size_t size = place(
        irOffset_, i, kIrCodeHeadSize + (udb_ ? kUdbPrefixSize : 0) + irCodes_[i].data->size());
    report.irCodes += attribute(irOwner_[i], size, &DeviceMemory::irCodes, report);
  }
  listOffset_.resize(actionLists_.size());
  for (std::size_t i = 0; i < actionLists_.size(); ++i) {
    const std::size_t size =
        place(listOffset_, i, kActionListSize + kActionSize * actionLists_[i].count);
    report.actionLists += attribute(listOwner_[i], size, &DeviceMemory::records, report);
  }
  buttonOffset_.assign(c_.buttons.size(), 0);
  for (Index button : buttons_) {
    const std::size_t size =
        place(buttonOffset_, button, colour_ ? kColourButtonSize : kGrayButtonSize);
    report.buttons += attribute(buttonOwner_[button], size, &DeviceMemory::records, report);
  }
  frameOffset_.assign(c_.frames.size(), 0);
  for (Index frame : frames_) {
    const std::size_t size = place(frameOffset_, frame,
                                   (colour_ ? kColourFrameSize : kGrayFrameSize) +
                                       kChildSize * c_.frames[frame].children.size());
    report.frames += attribute(frameOwner_[frame], size, &DeviceMemory::records, report);
  }
  panelOffset_.assign(c_.panels.size(), 0);
  for (Index panel : panels_) {
    const std::size_t size =
        place(panelOffset_, panel, kPanelSize + kChildSize * c_.panels[panel].children.size());
    report.panels += attribute(panelOwner_[panel], size, &DeviceMemory::records, report);
  }
  deviceOffset_.assign(devicePosition_.size(), 0);
  for (Index id : devices_) {
    report.devices +=
        attribute(id, place(deviceOffset_, id, record_.size), &DeviceMemory::records, report);
  }
  timerOffset_.assign(c_.timers.size(), 0);
  for (Index timer : timers_) {
    report.timers +=
        attribute(kNone, place(timerOffset_, timer, kTimerSize), &DeviceMemory::records, report);
  }
  const std::size_t pad = at % 2;
  crcPos_ = at + pad;
  report.checksum = pad + 2;
  report.unowned += pad + 2;
  report.fileBytes = crcPos_ + 2;
  if (crcPos_ > kMaxFile) {
    return error({}, "the file would take %zu bytes; a CCF file holds at most 2147483647",
                 report.fileBytes);
  }
  return true;
}

std::uint32_t CcfWriter::offsetOf(Ref ref) const {
  switch (ref.kind) {
    case RefKind::kValue:
      return ref.value;
    case RefKind::kDevice:
      return deviceOffset_[ref.value];
    case RefKind::kPanel:
      return panelOffset_[ref.value];
    case RefKind::kButton:
      return buttonOffset_[ref.value];
    case RefKind::kIrCode:
      return irOffset_[ref.value];
    case RefKind::kTimer:
      return timerOffset_[ref.value];
  }
  return 0;
}

namespace {

std::uint32_t offsetIn(const std::vector<std::uint32_t>& offsets, Index id) {
  return id == kNone ? 0 : offsets[id];
}

std::uint32_t grayByte(const ColourPair& colour) {
  const std::uint32_t bg = colour.background & 3u;
  return bg << 6 | bg << 4 | bg << 2 | (colour.foreground & 3u);
}

std::uint32_t colourWord(const ColourPair& colour) {
  const std::uint32_t bg = colour.background;
  return std::uint32_t{colour.foreground} << 24 | bg << 16 | bg << 8 | bg;
}

}  // namespace

void CcfWriter::emitAction(ByteSink& out, std::size_t at, const OutAction& action) const {
  out.put8(at, action.type);
  out.put32(at + 1, offsetOf(action.p1));
  out.put32(at + 5, offsetOf(action.p2));
}

void CcfWriter::emitList(ByteSink& out, std::size_t at, const ListSpan& list) const {
  out.put8(at, static_cast<std::uint32_t>(list.count));
  out.put8(at + 1, static_cast<std::uint32_t>(list.count));
  for (std::size_t i = 0; i < list.count; ++i) {
    emitAction(out, at + kActionListSize + kActionSize * i, actions_[list.first + i]);
  }
}

void CcfWriter::emitChildren(ByteSink& out, std::size_t at,
                             const std::vector<Child>& children) const {
  out.put8(at, static_cast<std::uint32_t>(children.size()));
  out.put8(at + 1, static_cast<std::uint32_t>(children.size()));
  at += 2;
  for (const Child& child : children) {
    const bool frame = child.kind == Child::Kind::kFrame;
    out.put16(at, child.x);
    out.put16(at + 2, child.y);
    out.put32(at + 4, frame ? frameOffset_[child.index] : buttonOffset_[child.index]);
    out.put8(at + 8, frame ? 0 : 1);
    at += kChildSize;
  }
}

void CcfWriter::emitHeader(ByteSink& out) const {
  static constexpr std::array<std::uint8_t, 8> kMagic{0x40, 0xA5, 0x5A, 0x40,
                                                      0x5F, 0x43, 0x43, 0x46};
  const Header& h = c_.header;
  const bool custom = layout_ == DeviceLayout::kCustom;
  const auto first = [&](const std::vector<Index>& list) {
    return list.empty() ? 0 : deviceOffset_[list.front()];
  };
  out.put32(0x00, offsetIn(textOffset_, version_));
  out.putBytes(0x08, {kMagic.begin(), kMagic.end()});
  out.put32(0x10, static_cast<std::uint32_t>(crcPos_));
  out.put16(0x14, h.year);
  out.put8(0x16, h.month);
  out.put8(0x17, h.day);
  out.put8(0x18, custom ? h.transparentColour : 0);
  out.put8(0x19, h.hour);
  out.put8(0x1A, h.minute);
  out.put8(0x1B, h.second);
  out.put32(0x1C, custom ? h.screenSize : 0);
  out.putBytes(0x20, {0x43, 0x43, 0x46, 0x00});
  out.put32(0x24, capability_);
  out.put32(0x28, static_cast<std::uint32_t>(crcPos_));
  out.put32(0x2C, 0x40);  // attrPos: the timers header, for every model
  out.put32(0x30, first(lists_[0]));
  out.put32(0x34, first(lists_[1]));
  out.put32(0x38, first(lists_[2]));
  out.put32(0x3C, c_.timerChain.empty() ? 0 : timerOffset_[c_.timerChain.front()]);
  out.put32(0x40, h.attributes);
  out.put32(0x44, c_.templatePanels.empty() ? 0 : panelOffset_[c_.templatePanels.front()]);
  if (colour_) out.put8(0x4F, h.channelId);
}

void CcfWriter::emitDevice(ByteSink& out, Index id, std::size_t position) const {
  const Device& device = deviceAt(id);
  const std::size_t at = deviceOffset_[id];
  const Index* texts = &deviceTexts_[position * (1 + kSoftKeyCount)];
  const Index* icons = &deviceIcons_[position * 2];
  const Index* lists = &deviceLists_[position * (1 + record_.keyCount)];
  out.put32(at, deviceNext_[id] == kNone ? 0 : deviceOffset_[deviceNext_[id]]);
  out.put32(at + 4, offsetIn(textOffset_, texts[0]));
  out.put32(at + 8, offsetIn(iconOffset_, icons[0]));
  out.put32(at + 12, offsetIn(iconOffset_, icons[1]));
  out.put32(at + 16, offsetIn(listOffset_, lists[0]));
  for (std::size_t key = 0; key < record_.keyCount; ++key) {
    out.put32(at + record_.keySlots[key], offsetIn(listOffset_, lists[1 + key]));
  }
  for (std::size_t key = 0; key < kSoftKeyCount; ++key) {
    if (record_.labelSlots[key] != 0) {
      out.put32(at + record_.labelSlots[key], offsetIn(textOffset_, texts[1 + key]));
    }
  }
  out.put32(at + record_.firstPanel, device.panels.empty() ? 0 : panelOffset_[device.panels[0]]);
  out.put8(at + record_.attributes, device.attributes);
  if (record_.rfExtender != 0) out.put8(at + record_.rfExtender, device.rfExtender);
}

void CcfWriter::emit(std::vector<std::uint8_t>& bytes) const {
  bytes.assign(crcPos_ + 2, 0);
  ByteSink out(bytes);
  emitHeader(out);
  const bool custom = layout_ == DeviceLayout::kCustom;
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    const PooledIcon& icon = icons_[i];
    std::size_t at = iconOffset_[i];
    const auto size = static_cast<std::uint32_t>((custom ? kCustomIconHeadSize : kIconHeadSize) +
                                                 icon.encoded.data.size());
    if (custom) {
      out.put32(at, size);
      at += 4;
    } else {
      out.put16(at, size);
      at += 2;
    }
    out.put16(at, icon.width);
    out.put16(at + 2, icon.height);
    out.put16(at + 4, icon.encoded.type);
    out.putBytes(at + 6, icon.encoded.data);
  }
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    out.put8(textOffset_[i], static_cast<std::uint32_t>(texts_[i]->size()));
    out.putText(textOffset_[i] + 1, *texts_[i]);
  }
  const std::size_t prefix = udb_ ? kUdbPrefixSize : 0;
  for (std::size_t i = 0; i < irCodes_.size(); ++i) {
    const std::size_t at = irOffset_[i];
    out.put16(at, static_cast<std::uint32_t>(kIrCodeHeadSize + prefix + irCodes_[i].data->size()));
    out.put32(at + 2, offsetIn(textOffset_, irCodes_[i].name));
    out.putBytes(at + kIrCodeHeadSize + prefix, *irCodes_[i].data);  // after the zero prefix
  }
  for (std::size_t i = 0; i < actionLists_.size(); ++i) {
    emitList(out, listOffset_[i], actionLists_[i]);
  }
  for (Index button : buttons_) {
    const Button& source = c_.buttons[button];
    const ButtonOut& b = buttonOut_[button];
    const std::size_t at = buttonOffset_[button];
    out.put16(at, b.width);
    out.put16(at + 2, b.height);
    out.put32(at + 4, offsetIn(listOffset_, b.list));
    out.put32(at + 8, offsetIn(textOffset_, b.label));
    out.put32(at + 12, offsetIn(textOffset_, b.idTag));
    out.put8(at + 16, source.font);
    if (colour_) out.put8(at + 17, source.textOptions.bits);
    for (std::size_t state = 0; state < kButtonStateCount; ++state) {
      out.put32(at + 18 + 4 * state, offsetIn(iconOffset_, b.icons[state]));
      if (colour_) {
        out.put32(at + 34 + 4 * state, colourWord(source.colours[state]));
      } else {
        out.put8(at + 34 + state, grayByte(source.colours[state]));
      }
    }
  }
  for (Index frame : frames_) {
    const Frame& source = c_.frames[frame];
    const FrameOut& f = frameOut_[frame];
    const std::size_t at = frameOffset_[frame];
    out.put16(at, f.width);
    out.put16(at + 2, f.height);
    out.put32(at + 4, offsetIn(textOffset_, f.name));
    out.put32(at + 8, offsetIn(iconOffset_, f.icon));
    if (colour_) {
      out.put8(at + 15, source.textOptions.bits);
      out.put8(at + 16, source.font);
      out.put32(at + 17, colourWord(source.colour));
      emitChildren(out, at + 21, source.children);
    } else {
      out.put8(at + 16, source.font);
      out.put8(at + 17, grayByte(source.colour));
      emitChildren(out, at + 18, source.children);
    }
  }
  for (Index panel : panels_) {
    const std::size_t at = panelOffset_[panel];
    const Index next = panelNext_[panel];
    out.put32(at, next == kNone ? 0 : panelOffset_[next]);
    const std::uint32_t hidden = c_.panels[panel].hidden ? 0x80000000u : 0u;
    out.put32(at + 4, offsetIn(textOffset_, panelNames_[panel]) | hidden);
    emitChildren(out, at + 8, c_.panels[panel].children);
  }
  for (std::size_t position = 0; position < devices_.size(); ++position) {
    emitDevice(out, devices_[position], position);
  }
  for (Index timer : timers_) {
    const Timer& source = c_.timers[timer];
    const std::size_t at = timerOffset_[timer];
    out.put32(at, timerNext_[timer] == kNone ? 0 : timerOffset_[timerNext_[timer]]);
    out.put8(at + 4, source.startDays);
    out.put16(at + 6, source.startMinutes);
    out.put8(at + 8, source.endDays);
    out.put16(at + 10, source.endMinutes);
    emitAction(out, at + 12, timerActions_[timer][0]);
    emitAction(out, at + 21, timerActions_[timer][1]);
  }
  const std::uint16_t crc = crc16Xmodem({bytes.data(), crcPos_});
  out.put16(crcPos_, crc);
}

bool CcfWriter::write(CcfImage& image) {
  if (!collectHeader() || !collectLists() || !collectPanels() || !collectTimerChain()) {
    return false;
  }
  iconIdOf_.assign(c_.icons.size(), kNone);
  irIdOf_.assign(c_.irCodes.size(), kNone);
  deviceTexts_.assign(devices_.size() * (1 + kSoftKeyCount), kNone);
  deviceIcons_.assign(devices_.size() * 2, kNone);
  deviceLists_.assign(devices_.size() * (1 + record_.keyCount), kNone);
  panelNames_.assign(c_.panels.size(), kNone);
  frameOut_.assign(c_.frames.size(), {});
  buttonOut_.assign(c_.buttons.size(), {});
  timerActions_.assign(c_.timers.size(), {});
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
  const RemoteModel* model = options_.model ? options_.model : modelForCapability(capability_);
  if (!model) model = findModel("TS1000");
  result.memory.modelName = model->name;
  result.memory.modelBytes = std::size_t{model->memoryKb} * 1024;
  if (!layOut(result.memory)) return false;
  emit(result.bytes);
  image = std::move(result);
  return true;
}

bool writeCcf(const Configuration& configuration, const WriterOptions& options, CcfImage& image) {
  CcfWriter writer(configuration, options);
  return writer.write(image);
}

}  // namespace carousix::ccf
