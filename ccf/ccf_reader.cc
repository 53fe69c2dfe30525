#include "ccf/ccf_reader.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <string>
#include <vector>

#include "ccf/ccf_models.h"
#include "ccf/crc16.h"
#include "ccf/icon_decoder.h"
#include "text/console.h"
#include "text/file_signature.h"
#include "text/text_format.h"

namespace carousix::ccf {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::array<std::uint8_t, 4> kSecondMagic{0x43, 0x43, 0x46, 0x00};
constexpr std::array<std::uint8_t, 4> kLzoMagic{0x4D, 0x4C, 0x5A, 0x4F};
constexpr std::uint32_t kCommonHeaderBytes = 0x30;
constexpr std::uint32_t kTimersAttrPos = 64;
constexpr std::uint32_t kNoTimersAttrPos = 60;
constexpr std::uint32_t kHiddenPanel = 0x80000000u;
constexpr std::uint32_t kActionBytes = 9;
constexpr std::uint32_t kChildBytes = 9;
constexpr std::uint32_t kTimerBytes = 30;
constexpr std::uint32_t kUdbPrefixBytes = 6;

enum class Kind : std::uint8_t {
  kString,
  kDevice,
  kPanel,
  kFrame,
  kButton,
  kActionList,
  kIrCode,
  kIcon,
  kTimer,
};

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::kString:
      return "string";
    case Kind::kDevice:
      return "device";
    case Kind::kPanel:
      return "panel";
    case Kind::kFrame:
      return "frame";
    case Kind::kButton:
      return "button";
    case Kind::kActionList:
      return "action list";
    case Kind::kIrCode:
      return "IR code";
    case Kind::kIcon:
      return "icon";
    case Kind::kTimer:
      return "timer";
  }
  return "object";
}

// Where the fields of a device record of one layout are.
struct DeviceRecordLayout {
  std::uint32_t size;
  std::array<std::uint8_t, 14> keyOffsets;               // in the order of recordKeys(layout)
  std::array<std::uint8_t, kSoftKeyCount> labelOffsets;  // 0: the layout has no such label
  std::uint8_t firstPanel;
  std::uint8_t attributes;
  std::uint8_t rfExtender;  // 0: the layout has none
};

constexpr DeviceRecordLayout kGrayDevice{65, {20, 24, 28, 32, 36, 40, 44}, {52, 56, 0, 0}, 60, 64,
                                         0};
constexpr DeviceRecordLayout kColourDevice{
    86, {20, 24, 28, 32, 36, 40, 44, 48, 52}, {60, 64, 68, 72}, 76, 80, 81};
constexpr DeviceRecordLayout kMarantzDevice{
    100, {20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72}, {84, 88, 0, 0}, 92, 96, 97};
constexpr DeviceRecordLayout kCustomDevice{
    98, {20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 82, 86, 90, 94}, {60, 64, 68, 72}, 76, 80, 81};

const DeviceRecordLayout& deviceRecordLayout(DeviceLayout layout) {
  switch (layout) {
    case DeviceLayout::kGray:
      return kGrayDevice;
    case DeviceLayout::kColour:
      return kColourDevice;
    case DeviceLayout::kMarantz:
      return kMarantzDevice;
    case DeviceLayout::kCustom:
      return kCustomDevice;
  }
  return kGrayDevice;
}

// One object of the file, known by its offset.
struct ObjectRecord {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;  // once parsed
  Kind kind = Kind::kString;
  Index index = kNone;  // into the table of its kind; action lists: into the list cache
  bool parsed = false;
  std::uint32_t claim = 0;  // the chain or parent that took it (0: none yet)
  std::uint32_t depth = 0;  // frames and buttons: how deep in their panel (1: on the panel)
};

using RecordId = std::uint32_t;

class Reader {
 public:
  Reader(Bytes bytes, std::string_view fileName, const ReadOptions& options)
      : bytes_(bytes), fileName_(fileName), options_(options) {}

  std::optional<Configuration> read(ReadStatistics* statistics) {
    if (!readHeader() || !checkCrc() || !readLists() || !drainWork() || !checkOverlaps() ||
        !checkEveryObjectPlaced() || !correctOwners()) {
      return std::nullopt;
    }
    reportCutTexts();
    if (statistics) tally(*statistics);
    return std::move(config_);
  }

 private:
  [[gnu::format(printf, 3, 4)]] bool fail(std::uint64_t offset, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string what = formatTextV(format, args);
    va_end(args);
    consolePrint("ERROR: %.*s: %s at offset 0x%llX\n", static_cast<int>(fileName_.size()),
                 fileName_.data(), what.c_str(), static_cast<unsigned long long>(offset));
    return false;
  }

  [[gnu::format(printf, 3, 4)]] void warn(std::uint64_t offset, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string what = formatTextV(format, args);
    va_end(args);
    consolePrint("WARNING: %.*s: %s at offset 0x%llX\n", static_cast<int>(fileName_.size()),
                 fileName_.data(), what.c_str(), static_cast<unsigned long long>(offset));
  }

  // Field readers; the caller has checked that the bytes are there.
  std::uint8_t n1(std::uint32_t at) const { return bytes_[at]; }
  std::uint16_t n2(std::uint32_t at) const {
    return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
  }
  std::uint32_t n4(std::uint32_t at) const {
    return std::uint32_t{bytes_[at]} << 24 | std::uint32_t{bytes_[at + 1]} << 16 |
           std::uint32_t{bytes_[at + 2]} << 8 | bytes_[at + 3];
  }
  bool bytesAre(std::uint32_t at, std::span<const std::uint8_t> expected) const {
    return std::equal(expected.begin(), expected.end(), bytes_.begin() + at);
  }
  // Whether `length` bytes from `at` lie before the checksum.
  bool fits(std::uint32_t at, std::uint64_t length) const {
    return std::uint64_t{at} + length <= crcPos_;
  }
  bool needBytes(std::uint32_t at, std::uint64_t length, Kind kind) {
    if (fits(at, length)) return true;
    return fail(at, "%s of %llu bytes runs past the end of the data", kindName(kind),
                static_cast<unsigned long long>(length));
  }

  // --- Header -----------------------------------------------------------------------------------

  bool readHeader() {
    if (bytes_.size() < kCommonHeaderBytes) {
      return fail(bytes_.size(), "the file ends inside the header");
    }
    if (bytesAre(8, kLzoMagic)) return fail(8, "LZO-compressed CCF files are not supported");
    if (!bytesAre(8, kCcfIdentification) || !bytesAre(0x20, kSecondMagic)) {
      return fail(bytesAre(8, kCcfIdentification) ? 0x20 : 8, "no CCF identification bytes");
    }
    Header& header = config_.header;
    header.capability = n4(0x24);
    const std::uint32_t attrPos = n4(0x2C);
    if (attrPos != kTimersAttrPos && attrPos != kNoTimersAttrPos) {
      return fail(0x2C, "the header's attr position %u is neither 64 nor 60", attrPos);
    }
    header.timersHeader = attrPos == kTimersAttrPos;
    colour_ = isColour(header.capability);
    layout_ = deviceLayoutOf(header.capability);
    udb_ = isUdb(header.capability);
    if (header.timersHeader) {
      headerLength_ = colour_ ? 0x50 : 0x4C;
    } else {
      headerLength_ = colour_ ? 0x45 : 0x48;
    }
    if (bytes_.size() < headerLength_ + 2) {
      return fail(bytes_.size(), "the file ends inside the header");
    }
    const std::uint32_t crcPos = n4(0x10);
    if (n4(0x28) != crcPos) {
      return fail(0x28, "the second CRC position 0x%X differs from the first, 0x%X", n4(0x28),
                  crcPos);
    }
    if (crcPos < headerLength_ || std::uint64_t{crcPos} + 2 != bytes_.size()) {
      return fail(0x10, "the CRC position 0x%X is not 2 bytes before the end of the file (0x%zX)",
                  crcPos, bytes_.size());
    }
    crcPos_ = crcPos;
    header.year = n2(0x14);
    header.month = n1(0x16);
    header.day = n1(0x17);
    header.transparentColour = n1(0x18);
    header.hour = n1(0x19);
    header.minute = n1(0x1A);
    header.second = n1(0x1B);
    header.screenSize = n4(0x1C);
    // Editors keep only the factory, read-only and home read-only bits.
    header.attributes = n4(attrPos) & 0x7u;
    if (n4(attrPos) != header.attributes) {
      warn(attrPos, "the header attribute bits 0x%X are not known and are left out",
           n4(attrPos) & ~0x7u);
    }
    if (colour_) header.channelId = n1(header.timersHeader ? 0x4F : 0x44);
    return true;
  }

  bool checkCrc() {
    const std::uint16_t stored = n2(crcPos_);
    const std::uint16_t computed = crc16Xmodem(bytes_.first(crcPos_));
    if (stored == computed) return true;
    if (options_.ignoreCrc) {
      warn(crcPos_, "the CRC 0x%04X does not match the contents (0x%04X), read anyway", stored,
           computed);
      return true;
    }
    return fail(crcPos_, "the CRC 0x%04X does not match the contents (0x%04X)", stored, computed);
  }

  // A quick look, without side effects, at whether a panel could start at `at`: used only to
  // tell the two orders of the gray no-timers header apart.
  bool panelCouldStartAt(std::uint32_t at) const {
    if (at < headerLength_ || !fits(at, 10) || n1(at + 8) != n1(at + 9)) return false;
    const std::uint32_t name = n4(at + 4) & ~kHiddenPanel;
    return fits(at, 10 + std::uint64_t{kChildBytes} * n1(at + 8)) &&
           (name == 0 || (name >= headerLength_ && name < crcPos_));
  }

  // Where the header keeps the template panel pointer. The gray no-timers header is read in
  // two orders, attr, macroPanel, reserved (as editors write it) and attr, reserved, macroPanel:
  // the one that finds a panel there wins.
  std::uint32_t templatePanelField() const {
    if (config_.header.timersHeader) return 0x44;
    if (colour_) return 0x40;
    if (!panelCouldStartAt(n4(0x40)) && panelCouldStartAt(n4(0x44))) return 0x44;
    return 0x40;
  }

  bool readLists() {
    if (!readString(0x00, n4(0x00), config_.header.version)) return false;
    if (!walkDeviceChain(0x30, "home", config_.home) ||
        !walkDeviceChain(0x34, "device", config_.deviceList) ||
        !walkDeviceChain(0x38, "macro", config_.macros)) {
      return false;
    }
    if (config_.header.timersHeader && !walkTimerChain(0x3C)) return false;
    return walkPanelChain(templatePanelField(), config_.templatePanels);
  }

  // --- Objects by offset ------------------------------------------------------------------------

  bool checkPointer(std::uint32_t fieldAt, std::uint32_t pointer, Kind kind) {
    if (pointer >= bytes_.size()) {
      return fail(fieldAt, "%s pointer 0x%X is outside the file", kindName(kind), pointer);
    }
    if (pointer < headerLength_) {
      return fail(fieldAt, "%s pointer 0x%X points into the header", kindName(kind), pointer);
    }
    if (pointer >= crcPos_) {
      return fail(fieldAt, "%s pointer 0x%X points at the CRC", kindName(kind), pointer);
    }
    return true;
  }

  Index newTableEntry(Kind kind) {
    auto add = [](auto& table) {
      table.emplace_back();
      return static_cast<Index>(table.size() - 1);
    };
    switch (kind) {
      case Kind::kDevice:
        return add(config_.devices);
      case Kind::kPanel:
        return add(config_.panels);
      case Kind::kFrame:
        return add(config_.frames);
      case Kind::kButton:
        return add(config_.buttons);
      case Kind::kIrCode:
        return add(config_.irCodes);
      case Kind::kIcon:
        return add(config_.icons);
      case Kind::kTimer:
        return add(config_.timers);
      case Kind::kString:
      case Kind::kActionList:
        break;
    }
    return kNone;
  }

  // The object of `kind` at the non-null `pointer` read at `fieldAt`: the one already known
  // there, or a new one, to be parsed from the work list (strings and action lists are parsed by
  // their readers at once).
  bool resolve(std::uint32_t fieldAt, std::uint32_t pointer, Kind kind, RecordId& id) {
    if (!checkPointer(fieldAt, pointer, kind)) return false;
    if (slotAt_.empty()) slotAt_.assign(crcPos_, 0);
    if (const std::uint32_t slot = slotAt_[pointer]) {
      id = slot - 1;
      const Kind known = records_[id].kind;
      if (known != kind) {
        return fail(fieldAt, "%s pointer 0x%X points at a %s", kindName(kind), pointer,
                    kindName(known));
      }
      return true;
    }
    id = static_cast<RecordId>(records_.size());
    ObjectRecord& record = records_.emplace_back();
    record.offset = pointer;
    record.kind = kind;
    record.index = newTableEntry(kind);
    slotAt_[pointer] = id + 1;
    if (kind != Kind::kString && kind != Kind::kActionList) work_.push_back(id);
    return true;
  }

  // A reference that may be null: kNone then.
  bool optionalIndex(std::uint32_t fieldAt, Kind kind, Index& index) {
    index = kNone;
    const std::uint32_t pointer = n4(fieldAt);
    if (pointer == 0) return true;
    RecordId id = 0;
    if (!resolve(fieldAt, pointer, kind, id)) return false;
    index = records_[id].index;
    return true;
  }

  bool requiredIndex(std::uint32_t fieldAt, Kind kind, const char* what, Index& index) {
    if (n4(fieldAt) == 0) return fail(fieldAt, "%s has no %s", what, kindName(kind));
    return optionalIndex(fieldAt, kind, index);
  }

  // A frame or button as the child of one panel or frame, never of two, at `depth` in its panel
  // (1 for a child of the panel itself).
  bool claimChild(std::uint32_t fieldAt, std::uint32_t pointer, Kind kind, std::uint32_t depth,
                  Index& index) {
    RecordId id = 0;
    if (!resolve(fieldAt, pointer, kind, id)) return false;
    ObjectRecord& record = records_[id];
    if (record.claim != 0) {
      return fail(fieldAt, "%s at 0x%X is the child of more than one panel or frame",
                  kindName(kind), pointer);
    }
    if (depth > kMaxFrameDepth) {
      return fail(pointer, "%s nested more than %zu levels deep", kindName(kind), kMaxFrameDepth);
    }
    record.claim = 1;
    record.depth = depth;
    index = record.index;
    return true;
  }

  bool readString(std::uint32_t fieldAt, std::uint32_t pointer, std::optional<std::string>& out) {
    out.reset();
    if (pointer == 0) return true;
    RecordId id = 0;
    if (!resolve(fieldAt, pointer, Kind::kString, id)) return false;
    ObjectRecord& record = records_[id];
    const bool first = !record.parsed;
    if (first) {
      const std::uint32_t length = n1(pointer);
      if (!needBytes(pointer, 1 + std::uint64_t{length}, Kind::kString)) return false;
      record.length = 1 + length;
      record.parsed = true;
    }
    const auto* text = reinterpret_cast<const char*>(bytes_.data()) + pointer + 1;
    std::string_view stored(text, record.length - 1);
    // A text ends at its first NUL byte, as every text a CSF or a CD list holds does.
    if (const std::size_t nul = stored.find('\0'); nul != std::string_view::npos) {
      if (first && cutTexts_++ == 0) firstCutAt_ = pointer + 1 + static_cast<std::uint32_t>(nul);
      stored = stored.substr(0, nul);
    }
    out.emplace(stored);
    return true;
  }

  bool readString(std::uint32_t fieldAt, std::optional<std::string>& out) {
    return readString(fieldAt, n4(fieldAt), out);
  }

  // Said once the file is read, so that a file refused gets its error alone.
  void reportCutTexts() {
    if (cutTexts_ == 1) warn(firstCutAt_, "a text is cut at its NUL byte");
    if (cutTexts_ > 1) {
      warn(firstCutAt_, "%zu texts are cut at their first NUL byte, the first", cutTexts_);
    }
  }

  // --- Chains -----------------------------------------------------------------------------------

  // Takes the object at `pointer` for chain `chain`; it must not be in any chain yet.
  bool claimForChain(std::uint32_t fieldAt, std::uint32_t pointer, Kind kind, std::uint32_t chain,
                     const char* chainName, RecordId& id) {
    if (!resolve(fieldAt, pointer, kind, id)) return false;
    ObjectRecord& record = records_[id];
    if (record.claim == chain) {
      return fail(fieldAt, "the %s chain loops back to the %s at 0x%X", chainName, kindName(kind),
                  pointer);
    }
    if (record.claim != 0) {
      return fail(fieldAt, "the %s at 0x%X is in two chains", kindName(kind), pointer);
    }
    record.claim = chain;
    return true;
  }

  bool walkDeviceChain(std::uint32_t headField, const char* chainName, std::vector<Index>& list) {
    const std::uint32_t chain = ++chains_;
    std::uint32_t fieldAt = headField;
    for (std::uint32_t pointer = n4(fieldAt); pointer != 0; pointer = n4(fieldAt)) {
      RecordId id = 0;
      if (!claimForChain(fieldAt, pointer, Kind::kDevice, chain, chainName, id)) return false;
      list.push_back(records_[id].index);
      if (!parse(id)) return false;
      fieldAt = pointer;  // the next pointer leads the record
    }
    return true;
  }

  bool walkPanelChain(std::uint32_t headField, std::vector<Index>& list) {
    const std::uint32_t chain = ++chains_;
    std::uint32_t fieldAt = headField;
    for (std::uint32_t pointer = n4(fieldAt); pointer != 0; pointer = n4(fieldAt)) {
      RecordId id = 0;
      if (!claimForChain(fieldAt, pointer, Kind::kPanel, chain, "panel", id)) return false;
      list.push_back(records_[id].index);
      if (!parse(id)) return false;
      fieldAt = pointer;
    }
    return true;
  }

  bool walkTimerChain(std::uint32_t headField) {
    const std::uint32_t chain = ++chains_;
    std::uint32_t fieldAt = headField;
    for (std::uint32_t pointer = n4(fieldAt); pointer != 0; pointer = n4(fieldAt)) {
      RecordId id = 0;
      if (!claimForChain(fieldAt, pointer, Kind::kTimer, chain, "timer", id)) return false;
      config_.timerChain.push_back(records_[id].index);
      if (!parse(id)) return false;
      fieldAt = pointer;
    }
    return true;
  }

  // --- Parsing ----------------------------------------------------------------------------------

  bool drainWork() {
    while (nextWork_ < work_.size()) {
      if (!parse(work_[nextWork_++])) return false;
    }
    return true;
  }

  bool parse(RecordId id) {
    if (records_[id].parsed) return true;
    records_[id].parsed = true;
    const std::uint32_t at = records_[id].offset;
    const Index index = records_[id].index;
    std::uint32_t length = 0;
    bool ok = false;
    switch (records_[id].kind) {
      case Kind::kDevice:
        ok = parseDevice(at, index, length);
        break;
      case Kind::kPanel:
        ok = parsePanel(at, index, length);
        break;
      case Kind::kFrame:
        ok = parseFrame(at, index, records_[id].depth, length);
        break;
      case Kind::kButton:
        ok = parseButton(at, index, length);
        break;
      case Kind::kIrCode:
        ok = parseIrCode(at, index, length);
        break;
      case Kind::kIcon:
        ok = parseIcon(at, index, length);
        break;
      case Kind::kTimer:
        ok = parseTimer(at, index, length);
        break;
      case Kind::kString:
      case Kind::kActionList:
        return true;
    }
    records_[id].length = length;
    return ok;
  }

  bool parseDevice(std::uint32_t at, Index index, std::uint32_t& length) {
    const DeviceRecordLayout& fields = deviceRecordLayout(layout_);
    if (!needBytes(at, fields.size, Kind::kDevice)) return false;
    length = fields.size;
    Device device;
    if (!readString(at + 4, device.name) ||
        !optionalIndex(at + 8, Kind::kIcon, device.iconUnselected) ||
        !optionalIndex(at + 12, Kind::kIcon, device.iconSelected) ||
        !readActionList(at + 16, device.onSelect)) {
      return false;
    }
    const std::span<const HardKey> keys = recordKeys(layout_);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      auto& list = device.keys[static_cast<std::size_t>(keys[i])];
      if (!readActionList(at + fields.keyOffsets[i], list)) return false;
    }
    for (std::size_t i = 0; i < kSoftKeyCount; ++i) {
      if (fields.labelOffsets[i] != 0 &&
          !readString(at + fields.labelOffsets[i], device.labels[i])) {
        return false;
      }
    }
    device.attributes = n1(at + fields.attributes);
    if (fields.rfExtender != 0) device.rfExtender = n1(at + fields.rfExtender);
    if (!walkPanelChain(at + fields.firstPanel, device.panels)) return false;
    config_.devices[index] = std::move(device);
    return true;
  }

  // `count` child records from `at`, of a panel (`depth` 0) or of a frame at `depth`.
  bool readChildren(std::uint32_t at, std::uint32_t count, std::uint32_t depth,
                    std::vector<Child>& children) {
    children.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t record = at + i * kChildBytes;
      Child child;
      child.x = n2(record);
      child.y = n2(record + 2);
      const std::uint8_t type = n1(record + 8);
      if (type > 1) {
        return fail(record + 8, "child type %u is neither 0 (frame) nor 1 (button)", type);
      }
      child.kind = type == 0 ? Child::Kind::kFrame : Child::Kind::kButton;
      const std::uint32_t pointer = n4(record + 4);
      const Kind kind = type == 0 ? Kind::kFrame : Kind::kButton;
      if (pointer == 0) return fail(record + 4, "child record has no %s", kindName(kind));
      if (!claimChild(record + 4, pointer, kind, depth + 1, child.index)) return false;
      children.push_back(child);
    }
    return true;
  }

  // The two equal counts at `at`, then `count` records of `recordBytes` after `head` bytes.
  bool readCounts(std::uint32_t objectAt, std::uint32_t at, std::uint32_t head,
                  std::uint32_t recordBytes, Kind kind, std::uint32_t& count) {
    count = n1(at);
    if (n1(at + 1) != count) {
      return fail(at, "the %s's two counts disagree (%u and %u)", kindName(kind), count,
                  n1(at + 1));
    }
    return needBytes(objectAt, head + std::uint64_t{recordBytes} * count, kind);
  }

  bool parsePanel(std::uint32_t at, Index index, std::uint32_t& length) {
    if (!needBytes(at, 10, Kind::kPanel)) return false;
    std::uint32_t count = 0;
    if (!readCounts(at, at + 8, 10, kChildBytes, Kind::kPanel, count)) return false;
    length = 10 + kChildBytes * count;
    Panel panel;
    const std::uint32_t namePos = n4(at + 4);
    panel.hidden = (namePos & kHiddenPanel) != 0;
    if (!readString(at + 4, namePos & ~kHiddenPanel, panel.name) ||
        !readChildren(at + 10, count, 0, panel.children)) {
      return false;
    }
    config_.panels[index] = std::move(panel);
    return true;
  }

  ColourPair grayColour(std::uint8_t byte) const {
    return {static_cast<std::uint8_t>(byte & 3), static_cast<std::uint8_t>((byte >> 2) & 3)};
  }
  ColourPair colourWord(std::uint32_t at) const { return {n1(at), n1(at + 3)}; }

  bool parseFrame(std::uint32_t at, Index index, std::uint32_t depth, std::uint32_t& length) {
    const std::uint32_t head = colour_ ? 23 : 20;
    if (!needBytes(at, head, Kind::kFrame)) return false;
    std::uint32_t count = 0;
    if (!readCounts(at, at + head - 2, head, kChildBytes, Kind::kFrame, count)) return false;
    length = head + kChildBytes * count;
    Frame frame;
    frame.width = n2(at);
    frame.height = n2(at + 2);
    if (colour_) {
      frame.textOptions.bits = n1(at + 15);
      frame.font = n1(at + 16);
      frame.colour = colourWord(at + 17);
    } else {
      frame.font = n1(at + 16);
      frame.colour = grayColour(n1(at + 17));
    }
    if (!readString(at + 4, frame.name) || !optionalIndex(at + 8, Kind::kIcon, frame.icon) ||
        !readChildren(at + head, count, depth, frame.children)) {
      return false;
    }
    config_.frames[index] = std::move(frame);
    return true;
  }

  bool parseButton(std::uint32_t at, Index index, std::uint32_t& length) {
    length = colour_ ? 50 : 38;
    if (!needBytes(at, length, Kind::kButton)) return false;
    Button button;
    button.width = n2(at);
    button.height = n2(at + 2);
    button.font = n1(at + 16);
    if (colour_) button.textOptions.bits = n1(at + 17);
    for (std::size_t state = 0; state < kButtonStateCount; ++state) {
      const auto offset = static_cast<std::uint32_t>(state);
      button.colours[state] =
          colour_ ? colourWord(at + 34 + 4 * offset) : grayColour(n1(at + 34 + offset));
      if (!optionalIndex(at + 18 + 4 * offset, Kind::kIcon, button.icons[state])) return false;
    }
    if (!readActionList(at + 4, button.actions) || !readString(at + 8, button.label) ||
        !readString(at + 12, button.idTag)) {
      return false;
    }
    config_.buttons[index] = std::move(button);
    return true;
  }

  bool parseIrCode(std::uint32_t at, Index index, std::uint32_t& length) {
    if (!needBytes(at, 6, Kind::kIrCode)) return false;
    const std::uint32_t size = n2(at);
    const std::uint32_t head = 6 + (udb_ ? kUdbPrefixBytes : 0);
    if (size < head) {
      return fail(at, "the IR code's size %u is less than its %u-byte head", size, head);
    }
    if (!needBytes(at, size, Kind::kIrCode)) return false;
    length = size;
    IrCode code;
    if (!readString(at + 2, code.name)) return false;
    if (udb_ && std::any_of(bytes_.begin() + at + 6, bytes_.begin() + at + head,
                            [](std::uint8_t byte) { return byte != 0; })) {
      warn(at + 6, "the IR code's UDB prefix is not zero; it is not kept");
    }
    code.data.assign(bytes_.begin() + at + head, bytes_.begin() + at + size);
    config_.irCodes[index] = std::move(code);
    return true;
  }

  bool parseIcon(std::uint32_t at, Index index, std::uint32_t& length) {
    // The custom model's icons have a 4-byte size.
    const bool custom = layout_ == DeviceLayout::kCustom;
    const std::uint32_t head = custom ? 10 : 8;
    if (!needBytes(at, head, Kind::kIcon)) return false;
    const std::uint32_t size = custom ? n4(at) : n2(at);
    if (size < head)
      return fail(at, "the icon's size %u is less than its %u-byte head", size, head);
    if (!needBytes(at, size, Kind::kIcon)) return false;
    length = size;
    const std::uint32_t fields = at + head - 6;
    Icon icon;
    std::string problem;
    if (!decodeIcon(n2(fields), n2(fields + 2), n2(fields + 4),
                    bytes_.subspan(at + head, size - head), icon, problem)) {
      return fail(at, "%s", problem.c_str());
    }
    config_.icons[index] = std::move(icon);
    return true;
  }

  bool parseTimer(std::uint32_t at, Index index, std::uint32_t& length) {
    if (!needBytes(at, kTimerBytes, Kind::kTimer)) return false;
    length = kTimerBytes;
    Timer timer;
    timer.startDays = n1(at + 4);
    timer.startMinutes = n2(at + 6);
    timer.endDays = n1(at + 8);
    timer.endMinutes = n2(at + 10);
    if (!readAction(at + 12, timer.startAction) || !readAction(at + 21, timer.endAction)) {
      return false;
    }
    config_.timers[index] = std::move(timer);
    return true;
  }

  // --- Actions ----------------------------------------------------------------------------------

  bool readActionList(std::uint32_t fieldAt, std::optional<ActionList>& out) {
    out.reset();
    const std::uint32_t pointer = n4(fieldAt);
    if (pointer == 0) return true;
    RecordId id = 0;
    if (!resolve(fieldAt, pointer, Kind::kActionList, id)) return false;
    if (!records_[id].parsed && !parseActionList(id)) return false;
    const ActionList& list = lists_[records_[id].index];
    // A list pointed at many times is copied for each user: keep the copies in proportion.
    copiedActions_ += list.size();
    if (copiedActions_ > bytes_.size() / 4) {
      return fail(fieldAt, "the action list at 0x%X is shared more often than the file can hold",
                  pointer);
    }
    out = list;
    return true;
  }

  bool parseActionList(RecordId id) {
    const std::uint32_t at = records_[id].offset;
    if (!needBytes(at, 2, Kind::kActionList)) return false;
    std::uint32_t count = 0;
    if (!readCounts(at, at, 2, kActionBytes, Kind::kActionList, count)) return false;
    ActionList list(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!readAction(at + 2 + i * kActionBytes, list[i])) return false;
    }
    records_[id].parsed = true;
    records_[id].length = 2 + kActionBytes * count;
    records_[id].index = static_cast<Index>(lists_.size());
    lists_.push_back(std::move(list));
    return true;
  }

  bool readJump(std::uint32_t at, Action& action) {
    const std::uint32_t p1 = n4(at + 1);
    const std::uint32_t p2 = n4(at + 5);
    if (p1 == 0) {
      constexpr std::array kSpecial{SpecialJump::kForward, SpecialJump::kBack,
                                    SpecialJump::kScrollDown, SpecialJump::kScrollUp,
                                    SpecialJump::kMouseMode};
      for (SpecialJump special : kSpecial) {
        if (p2 == static_cast<std::uint32_t>(special)) {
          action.special = special;
          return true;
        }
      }
      return fail(at, "a jump without a device has the target 0x%X, which is no special jump", p2);
    }
    return optionalIndex(at + 1, Kind::kDevice, action.device) &&
           requiredIndex(at + 5, Kind::kPanel, "a jump", action.panel);
  }

  bool readAction(std::uint32_t at, Action& action) {
    action = Action{};
    const std::uint8_t type = n1(at);
    switch (type) {
      case 0:
        action.type = ActionType::kNoAction;
        return true;
      case 1:
        action.type = ActionType::kIr;
        return requiredIndex(at + 5, Kind::kIrCode, "an IR action", action.irCode);
      case 2:
        action.type = ActionType::kButtonAlias;
        return requiredIndex(at + 1, Kind::kDevice, "a button alias", action.device) &&
               requiredIndex(at + 5, Kind::kButton, "a button alias", action.button);
      case 3:
      case 9:
        action.type = type == 3 ? ActionType::kJump : ActionType::kMarantzJump;
        return readJump(at, action);
      case 4:
        action.type = ActionType::kDelay;
        action.value = n4(at + 5);
        return true;
      case 5:
        action.type = ActionType::kKeyAlias;
        action.value = n4(at + 5);
        if (action.value >= keyCodes(layout_).size()) {
          return fail(at, "a key alias names key code %u, which the %s layout lacks", action.value,
                      layoutName(layout_));
        }
        return requiredIndex(at + 1, Kind::kDevice, "a key alias", action.device);
      case 6:
        action.type = ActionType::kDeviceAlias;
        return requiredIndex(at + 1, Kind::kDevice, "a device alias", action.device);
      case 7:
        action.type = ActionType::kTimer;
        return requiredIndex(at + 5, Kind::kTimer, "a timer action", action.timer);
      case 8:
        action.type = ActionType::kBeep;
        action.value = n4(at + 5);
        return true;
      default:
        action.type = ActionType::kUnknown;
        action.rawType = type;
        action.rawP1 = n4(at + 1);
        action.rawP2 = n4(at + 5);
        warn(at, "unknown action type %u kept as it is", type);
        return true;
    }
  }

  // --- The whole file ---------------------------------------------------------------------------

  // Objects are packed in any order, but no two may share a byte.
  bool checkOverlaps() {
    std::uint64_t end = headerLength_;
    RecordId previous = 0;
    for (std::uint32_t at = headerLength_; at < slotAt_.size(); ++at) {
      const std::uint32_t slot = slotAt_[at];
      if (slot == 0) continue;
      const ObjectRecord& record = records_[slot - 1];
      if (at < end) {
        const ObjectRecord& before = records_[previous];
        return fail(at, "the %s starts inside the %s at 0x%X", kindName(record.kind),
                    kindName(before.kind), before.offset);
      }
      end = std::uint64_t{at} + record.length;
      previous = slot - 1;
    }
    return true;
  }

  // The file offset of every object of `kind`, by its index.
  std::vector<std::uint32_t> offsetsOf(Kind kind, std::size_t count) const {
    std::vector<std::uint32_t> offsets(count, 0);
    for (const ObjectRecord& record : records_) {
      if (record.kind == kind) offsets[record.index] = record.offset;
    }
    return offsets;
  }

  // The device whose panel chain holds each panel, and the device of each button through its
  // panel and frames (explicit stack; every frame has one parent, so each is visited once).
  void findOwners(std::vector<Index>& panelOwner, std::vector<Index>& buttonOwner) const {
    panelOwner.assign(config_.panels.size(), kNone);
    buttonOwner.assign(config_.buttons.size(), kNone);
    std::vector<std::pair<const std::vector<Child>*, Index>> stack;
    for (Index device = 0; device < config_.devices.size(); ++device) {
      for (Index panel : config_.devices[device].panels) {
        panelOwner[panel] = device;
        stack.emplace_back(&config_.panels[panel].children, device);
      }
    }
    while (!stack.empty()) {
      const auto [children, device] = stack.back();
      stack.pop_back();
      for (const Child& child : *children) {
        if (child.kind == Child::Kind::kButton) {
          buttonOwner[child.index] = device;
        } else {
          stack.emplace_back(&config_.frames[child.index].children, device);
        }
      }
    }
  }

  // Every device is in one of the three lists: a CSF holds a device only in its list, so one that
  // an action alone reaches could not be written.
  bool checkEveryObjectPlaced() {
    for (const ObjectRecord& record : records_) {
      if (record.claim != 0) continue;
      if (record.kind == Kind::kDevice) {
        return fail(record.offset,
                    "an action names this device, which is in none of the home, device and macro "
                    "lists");
      }
    }
    return true;
  }

  // Calls `visit` with every action of the configuration.
  template <typename Visit>
  void forEachAction(Visit visit) {
    auto visitList = [&](std::optional<ActionList>& list) {
      if (list) std::for_each(list->begin(), list->end(), visit);
    };
    for (Device& device : config_.devices) {
      visitList(device.onSelect);
      std::for_each(device.keys.begin(), device.keys.end(), visitList);
    }
    for (Button& button : config_.buttons) visitList(button.actions);
    for (Timer& timer : config_.timers) {
      visit(timer.startAction);
      visit(timer.endAction);
    }
  }

  static bool isJump(const Action& action) {
    return action.type == ActionType::kJump || action.type == ActionType::kMarantzJump;
  }

  // A jump or button alias carries the device that holds its target. Editors put that device
  // there whatever the file said; so does the reader, with a warning at the target. A target
  // must belong to a device: a panel of its panel chain, a button on one of those panels (the
  // panels first, as a button on a panel of no device is one of those).
  bool correctOwners() {
    std::vector<Index> panelOwner;
    std::vector<Index> buttonOwner;
    findOwners(panelOwner, buttonOwner);
    const std::vector<std::uint32_t> panelAt = offsetsOf(Kind::kPanel, config_.panels.size());
    const std::vector<std::uint32_t> buttonAt = offsetsOf(Kind::kButton, config_.buttons.size());
    std::optional<Index> strayPanel;
    std::optional<Index> strayButton;
    forEachAction([&](const Action& action) {
      if (isJump(action) && action.panel != kNone && panelOwner[action.panel] == kNone) {
        if (!strayPanel) strayPanel = action.panel;
      }
      if (action.type == ActionType::kButtonAlias && buttonOwner[action.button] == kNone) {
        if (!strayButton) strayButton = action.button;
      }
    });
    if (strayPanel) {
      return fail(panelAt[*strayPanel],
                  "a jump leads to this panel, which is in no device's panel chain");
    }
    if (strayButton) {
      return fail(buttonAt[*strayButton],
                  "a button alias runs this button, which stands on no panel of a device");
    }
    forEachAction([&](Action& action) {
      if (isJump(action) && action.panel != kNone && panelOwner[action.panel] != action.device) {
        action.device = panelOwner[action.panel];
        warn(panelAt[action.panel], "a jump to this panel names another device; taken as its own");
      }
      if (action.type == ActionType::kButtonAlias && buttonOwner[action.button] != action.device) {
        action.device = buttonOwner[action.button];
        warn(buttonAt[action.button],
             "a button alias of this button names another device; taken as its own");
      }
    });
    return true;
  }

  void tally(ReadStatistics& statistics) const {
    statistics = ReadStatistics{};
    statistics.fileBytes = bytes_.size();
    statistics.headerBytes = headerLength_;
    statistics.crcBytes = 2;
    std::size_t used = 0;
    for (const ObjectRecord& record : records_) {
      ObjectTally* tally = nullptr;
      switch (record.kind) {
        case Kind::kString:
          tally = &statistics.strings;
          break;
        case Kind::kDevice:
          tally = &statistics.devices;
          break;
        case Kind::kPanel:
          tally = &statistics.panels;
          break;
        case Kind::kFrame:
          tally = &statistics.frames;
          break;
        case Kind::kButton:
          tally = &statistics.buttons;
          break;
        case Kind::kActionList:
          tally = &statistics.actionLists;
          statistics.actions += (record.length - 2) / kActionBytes;
          break;
        case Kind::kIrCode:
          tally = &statistics.irCodes;
          break;
        case Kind::kIcon:
          tally = &statistics.icons;
          break;
        case Kind::kTimer:
          tally = &statistics.timers;
          break;
      }
      ++tally->count;
      tally->bytes += record.length;
      used += record.length;
    }
    statistics.unusedBytes = crcPos_ - headerLength_ - used;
  }

  Bytes bytes_;
  std::string_view fileName_;
  ReadOptions options_;
  Configuration config_;
  bool colour_ = false;
  bool udb_ = false;
  DeviceLayout layout_ = DeviceLayout::kGray;
  std::uint32_t headerLength_ = 0;
  std::uint32_t crcPos_ = 0;

  std::vector<ObjectRecord> records_;
  std::vector<std::uint32_t> slotAt_;  // by file offset: 1 + the record starting there, or 0
  std::vector<RecordId> work_;         // objects still to parse, first in first out
  std::size_t nextWork_ = 0;
  std::vector<ActionList> lists_;  // each action list of the file, parsed once
  std::size_t copiedActions_ = 0;
  std::size_t cutTexts_ = 0;  // strings holding a NUL byte
  std::uint32_t firstCutAt_ = 0;
  std::uint32_t chains_ = 1;  // claim 1 marks a child; chains count from 2
};

}  // namespace

std::optional<Configuration> readCcf(std::span<const std::uint8_t> bytes, std::string_view fileName,
                                     const ReadOptions& options, ReadStatistics* statistics) {
  Reader reader(bytes, fileName, options);
  return reader.read(statistics);
}

}  // namespace carousix::ccf
