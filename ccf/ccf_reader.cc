/*
 * Turns the bytes of a CCF file into a Configuration, or reports an error and gives none. The
 * header comes first, as it fixes the record layouts and the range in which objects may lie; then
 * the chains that start in the header are walked, and a work list parses what else they lead to.
 * Pointers are looked up by file offset, so an object used in many places has one record and is
 * parsed once, and references become indices into the Configuration's tables. Checks that need the
 * whole file, on overlaps and on which device owns what, run last.
 */
#include "ccf/ccf_reader.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <string>
#include <vector>

#include "ccf/ccf_format.h"
#include "ccf/ccf_models.h"
#include "ccf/crc16.h"
#include "ccf/icon_decoder.h"
#include "text/file_signature.h"
#include "text/report.h"
#include "text/text_format.h"

namespace carousix::ccf {

using text::formatTextV;
using text::kCcfIdentification;
using text::Location;
using text::reportErrorAt;
using text::reportWarningAt;

namespace {

using Bytes = std::span<const std::uint8_t>;

// What a pointer field expects to find. An offset keeps the kind it was first reached as, and
// resolve() refuses it as another. Strings and action lists are copied into their users and have
// no table in the Configuration.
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

// One object of the file, known by its offset.
struct ObjectRecord {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;  // once parsed
  Kind kind = Kind::kString;
  Index index = kNone;  // into the table of its kind; action lists: into the list cache
  // An object in a chain is parsed by the chain's walk and met again in the work list; this flag
  // makes the second visit do nothing. For strings it also tells the first reading from later
  // ones.
  bool parsed = false;
  std::uint32_t claim = 0;  // the chain or parent that took it (0: none yet)
  std::uint32_t depth = 0;  // frames and buttons: how deep in their panel (1: on the panel)
};

using RecordId = std::uint32_t;

// Reads one file, once: read() moves the configuration out at the end, so an instance is not to be
// used again. The bytes and the file name are views, and both must outlive the reader.
class Reader {
 public:
  Reader(Bytes bytes, std::string_view fileName, const ReadOptions& options)
      : bytes_(bytes), fileName_(fileName), options_(options) {}

  // The steps depend on their order. The header gives the bounds that the field checks use, the
  // overlap check needs the lengths that parsing stores, and the owner check needs the panel
  // chains of the devices to be complete. The first step to fail ends the reading, so one error is
  // reported, perhaps after some warnings.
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
  // Returns false so that a caller can report and give up in one statement. The format attribute
  // counts the hidden `this` as argument 1, which makes the format argument 3 and its values start
  // at 4.
  [[gnu::format(printf, 3, 4)]] bool fail(std::uint64_t offset, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string what = formatTextV(format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not taken for a format
    // again.
    reportErrorAt(Location::atOffset(fileName_, offset), "%s", what.c_str());
    return false;
  }

  [[gnu::format(printf, 3, 4)]] void warn(std::uint64_t offset, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string what = formatTextV(format, args);
    va_end(args);
    reportWarningAt(Location::atOffset(fileName_, offset), "%s", what.c_str());
  }

  // Field readers; the caller has checked that the bytes are there.
  std::uint8_t n1(std::uint32_t at) const { return bytes_[at]; }
  // Numbers are stored with the high byte first: 0x01 0x2C is 300.
  std::uint16_t n2(std::uint32_t at) const {
    return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
  }
  std::uint32_t n4(std::uint32_t at) const {
    // Each byte is widened to unsigned before the shift; as a signed int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return std::uint32_t{bytes_[at]} << 24 | std::uint32_t{bytes_[at + 1]} << 16 |
           std::uint32_t{bytes_[at + 2]} << 8 | bytes_[at + 3];
  }
  bool bytesAre(std::uint32_t at, std::span<const std::uint8_t> expected) const {
    return std::equal(expected.begin(), expected.end(), bytes_.begin() + at);
  }
  // Whether `length` bytes from `at` lie before the checksum.
  bool fits(std::uint32_t at, std::uint64_t length) const {
    // The sum is made in 64 bits: in 32 bits, 0xFFFFFFF0 plus 0x20 would wrap to 0x10 and seem to
    // fit.
    return std::uint64_t{at} + length <= crcPos_;
  }
  bool needBytes(std::uint32_t at, std::uint64_t length, Kind kind) {
    if (fits(at, length)) return true;
    return fail(at, "%s of %llu bytes runs past the end of the data", kindName(kind),
                static_cast<unsigned long long>(length));
  }

  // --- Header -----------------------------------------------------------------------------------

  bool readHeader() {
    // The field readers do not check bounds themselves, so the common part of the header must be
    // known to be there before its first field is read.
    if (bytes_.size() < kCommonHeaderSize) {
      return fail(bytes_.size(), "the file ends inside the header");
    }
    // Tested before the CCF identification, so that a compressed file gets its own message and not
    // the general one below.
    if (bytesAre(kHeaderIdentification, kLzoIdentification)) {
      return fail(kHeaderIdentification, "LZO-compressed CCF files are not supported");
    }
    if (!bytesAre(kHeaderIdentification, kCcfIdentification) ||
        !bytesAre(kHeaderSecondIdentification, kSecondIdentification)) {
      // The error is placed at whichever of the two marks is wrong, the first one if both are.
      return fail(bytesAre(kHeaderIdentification, kCcfIdentification) ? kHeaderSecondIdentification
                                                                      : kHeaderIdentification,
                  "no CCF identification bytes");
    }
    Header& header = config_.header;
    header.capability = n4(kHeaderCapability);
    const std::uint32_t attrPos = n4(kHeaderAttributesPosition);
    if (attrPos != kTimersHeaderAttributes && attrPos != kNoTimersHeaderAttributes) {
      return fail(kHeaderAttributesPosition, "the header's attr position %u is neither %u nor %u",
                  attrPos, kTimersHeaderAttributes, kNoTimersHeaderAttributes);
    }
    header.timersHeader = attrPos == kTimersHeaderAttributes;
    colour_ = isColour(header.capability);
    layout_ = deviceLayoutOf(header.capability);
    udb_ = isUdb(header.capability);
    // The part of the header after the common fields depends on the colour family and on whether
    // the header has timers. Later reads take their offsets from this layout, where 0 stands for a
    // field that the header lacks.
    tail_ = &headerLayout(colour_, header.timersHeader);
    headerLength_ = tail_->size;
    // The full header length is known only now, so the size is tested a second time; the reads in
    // readCrcPosition() and readHeaderFields() rely on it.
    if (bytes_.size() < headerLength_ + kCrcSize) {
      return fail(bytes_.size(), "the file ends inside the header");
    }
    return readCrcPosition() && readHeaderFields();
  }

  bool readCrcPosition() {
    const std::uint32_t crcPos = n4(kHeaderCrcPosition);
    if (n4(kHeaderCrcPositionAgain) != crcPos) {
      return fail(kHeaderCrcPositionAgain,
                  "the second CRC position 0x%X differs from the first, 0x%X",
                  n4(kHeaderCrcPositionAgain), crcPos);
    }
    // The checksum must be the last thing in the file: with 0x1000 bytes, the one position
    // accepted is 0xFFE. The sum is 64-bit, so a position near 0xFFFFFFFF cannot wrap and match.
    if (crcPos < headerLength_ || std::uint64_t{crcPos} + kCrcSize != bytes_.size()) {
      return fail(kHeaderCrcPosition,
                  "the CRC position 0x%X is not 2 bytes before the end of the file (0x%zX)", crcPos,
                  bytes_.size());
    }
    // From here on this is the upper bound of the object area; fits() and checkPointer() give
    // wrong answers before it is set.
    crcPos_ = crcPos;
    return true;
  }

  bool readHeaderFields() {
    Header& header = config_.header;
    // Date and time are taken as stored, without a range check, so a month of 0 or 13 gets through
    // to the caller.
    header.year = n2(kHeaderYear);
    header.month = n1(kHeaderMonth);
    header.day = n1(kHeaderDay);
    header.transparentColour = n1(kHeaderTransparentColour);
    header.hour = n1(kHeaderHour);
    header.minute = n1(kHeaderMinute);
    header.second = n1(kHeaderSecond);
    header.screenSize = n4(kHeaderScreenSize);
    // Editors keep only the factory, read-only and home read-only bits.
    const std::uint32_t attributes = n4(tail_->attributes);
    header.attributes = attributes & kHeaderAttributeBits;
    if (attributes != header.attributes) {
      warn(tail_->attributes, "the header attribute bits 0x%X are not known and are left out",
           attributes & ~kHeaderAttributeBits);
    }
    if (tail_->channelId != 0) header.channelId = n1(tail_->channelId);
    return true;
  }

  bool checkCrc() {
    const std::uint16_t stored = n2(crcPos_);  // N2 after the objects
    // The checksum covers the bytes before its own position, header included, so a change to a
    // header field alone makes it differ too.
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
    // The fixed part must fit before the two counts inside it are read; the test below then adds
    // the child records.
    if (at < headerLength_ || !fits(at, kPanelSize)) return false;
    const std::uint32_t counts = at + kPanelChildren;
    if (n1(counts) != n1(counts + kSecondCount)) return false;
    // The hidden flag shares a word with the name pointer, so it is masked off before the range
    // test; a panel without a name is still possible.
    const std::uint32_t name = n4(at + kPanelName) & ~kHiddenPanel;
    return fits(at, kPanelSize + std::uint64_t{kChildSize} * n1(counts)) &&
           (name == 0 || (name >= headerLength_ && name < crcPos_));
  }

  // Where the header keeps the template panel pointer. The gray no-timers header is read in
  // two orders, attr, macroPanel, reserved (as editors write it) and attr, reserved, macroPanel:
  // the one that finds a panel there wins.
  std::uint32_t templatePanelField() const {
    // The other field is used only when it alone leads to a possible panel. If both do, or neither
    // does, the usual field wins; with both null that gives an empty template chain.
    const std::uint32_t other = tail_->otherTemplatePanel;
    if (other != 0 && !panelCouldStartAt(n4(tail_->templatePanel)) &&
        panelCouldStartAt(n4(other))) {
      return other;
    }
    return tail_->templatePanel;
  }

  // Each chain is walked to its end and its members are parsed on the way, while frames, buttons,
  // icons, IR codes and objects named by actions gather in the work list. A null head gives an
  // empty list.
  bool readLists() {
    if (!readString(kHeaderVersion, n4(kHeaderVersion), config_.header.version)) return false;
    if (!walkDeviceChain(kHeaderHomeList, "home", config_.home) ||
        !walkDeviceChain(kHeaderDeviceList, "device", config_.deviceList) ||
        !walkDeviceChain(kHeaderMacroList, "macro", config_.macros)) {
      return false;
    }
    if (tail_->timerChain != 0 && !walkTimerChain(tail_->timerChain)) return false;
    return walkPanelChain(templatePanelField(), config_.templatePanels);
  }

  // --- Objects by offset ------------------------------------------------------------------------

  bool checkPointer(std::uint32_t fieldAt, std::uint32_t pointer, Kind kind) {
    // A pointer that passes lies from headerLength_ up to, but not including, crcPos_, which makes
    // it a valid index into slotAt_. Only the start is checked here; whether the object fits is
    // for needBytes() once its size is known.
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

  // Adds an empty entry when an object is first referred to, so that references have an index
  // before the object is parsed. This lets objects refer to each other in a circle, as when a
  // button's jump leads to the panel it stands on.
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
      // An action list gets its index later, from parseActionList(), as its place in lists_; a
      // string needs none.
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
    // One slot for each byte before the checksum, made at the first pointer, when crcPos_ is
    // known. A file without pointers leaves it empty, and checkOverlaps() then has nothing to go
    // through.
    if (slotAt_.empty()) slotAt_.assign(crcPos_, 0);
    if (const std::uint32_t slot = slotAt_[pointer]) {
      // Slots hold the record number plus 1, so that 0 can mean that nothing starts there: record
      // 0 is stored as 1.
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
    // Table indices follow the order of first reference, not that of the chains: a macro device
    // named by an action of the first home device comes before the second home device.
    record.index = newTableEntry(kind);
    slotAt_[pointer] = id + 1;
    // An offset enters the work list at most once, when its record is made, so the list comes to
    // an end even where objects refer to each other in circles.
    if (kind != Kind::kString && kind != Kind::kActionList) work_.push_back(id);
    return true;
  }

  // A reference that may be null: kNone then.
  bool optionalIndex(std::uint32_t fieldAt, Kind kind, Index& index) {
    // For the kinds that have a table; the index of an action list would still be kNone before it
    // is parsed.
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
    // A button may have been resolved by an alias before, which leaves the claim at 0, so its
    // place on a panel can still be taken later. Since a second parent is refused, the frames of a
    // panel form a tree and a frame cannot hold itself.
    if (record.claim != 0) {
      return fail(fieldAt, "%s at 0x%X is the child of more than one panel or frame",
                  kindName(kind), pointer);
    }
    if (depth > kMaxFrameDepth) {
      return fail(pointer, "%s nested more than %zu levels deep", kindName(kind), kMaxFrameDepth);
    }
    record.claim = 1;
    // Must be set before the frame is parsed, as parseFrame() gets it from the record to number
    // its own children. That holds because frames are reached only through this method, and parsed
    // later from the work list.
    record.depth = depth;
    index = record.index;
    return true;
  }

  // A null pointer gives no text, while a stored string of length 0 gives an empty one; the two
  // stay apart in the result.
  bool readString(std::uint32_t fieldAt, std::uint32_t pointer, std::optional<std::string>& out) {
    out.reset();
    if (pointer == 0) return true;
    RecordId id = 0;
    if (!resolve(fieldAt, pointer, Kind::kString, id)) return false;
    ObjectRecord& record = records_[id];
    const bool first = !record.parsed;
    if (first) {
      const std::uint32_t length = n1(pointer + kStringLength);
      if (!needBytes(pointer, kStringText + std::uint64_t{length}, Kind::kString)) return false;
      // The full stored length is kept even if the text is cut below, so the bytes after a NUL
      // byte still belong to the string in the overlap check. Five stored bytes "AB", NUL, "CD"
      // give the text "AB" but count as five.
      record.length = kStringText + length;
      record.parsed = true;
    }
    const auto* text = reinterpret_cast<const char*>(bytes_.data()) + pointer + kStringText;
    std::string_view stored(text, record.length - kStringText);
    // A text ends at its first NUL byte, as every text a CSF or a CD list holds does.
    if (const std::size_t nul = stored.find('\0'); nul != std::string_view::npos) {
      // Counted on the first reading alone, so a string used by ten fields counts once. The offset
      // kept is that of the first cut text in reading order, which need not be the lowest in the
      // file.
      if (first && cutTexts_++ == 0) {
        firstCutAt_ = pointer + kStringText + static_cast<std::uint32_t>(nul);
      }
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
    // The claim tells a loop from sharing: the number of the chain now being walked means that the
    // chain came back to its own member, another number that a different chain has it.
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
    // Each walk takes a new number. The home list gets 2 and its first device's panel chain 3,
    // since that device is parsed while the home list is still being walked.
    const std::uint32_t chain = ++chains_;
    std::uint32_t fieldAt = headField;
    for (std::uint32_t pointer = n4(fieldAt); pointer != 0; pointer = n4(fieldAt)) {
      RecordId id = 0;
      if (!claimForChain(fieldAt, pointer, Kind::kDevice, chain, chainName, id)) return false;
      list.push_back(records_[id].index);
      // Parsing comes before the next pointer is read: it has checked that the whole record lies
      // before the checksum, which n4() on the record's next field relies on. The walk ends even
      // on a looping chain, as claimForChain() refuses a member met twice.
      if (!parse(id)) return false;
      fieldAt = pointer + kDeviceNext;
    }
    return true;
  }

  // Serves the panels of a device and the template panels alike. As they share the claims, a panel
  // cannot be in two devices, nor in a device and among the templates.
  bool walkPanelChain(std::uint32_t headField, std::vector<Index>& list) {
    const std::uint32_t chain = ++chains_;
    std::uint32_t fieldAt = headField;
    for (std::uint32_t pointer = n4(fieldAt); pointer != 0; pointer = n4(fieldAt)) {
      RecordId id = 0;
      if (!claimForChain(fieldAt, pointer, Kind::kPanel, chain, "panel", id)) return false;
      list.push_back(records_[id].index);
      if (!parse(id)) return false;
      fieldAt = pointer + kPanelNext;
    }
    return true;
  }

  // A timer that only a timer action names is parsed from the work list; it is in the timer table
  // but not in timerChain, and that is no error.
  bool walkTimerChain(std::uint32_t headField) {
    const std::uint32_t chain = ++chains_;
    std::uint32_t fieldAt = headField;
    for (std::uint32_t pointer = n4(fieldAt); pointer != 0; pointer = n4(fieldAt)) {
      RecordId id = 0;
      if (!claimForChain(fieldAt, pointer, Kind::kTimer, chain, "timer", id)) return false;
      config_.timerChain.push_back(records_[id].index);
      if (!parse(id)) return false;
      fieldAt = pointer + kTimerNext;
    }
    return true;
  }

  // --- Parsing ----------------------------------------------------------------------------------

  bool drainWork() {
    // Parsing appends to the work list, so its size is read anew on each round, and the entry is
    // passed by value because the vector may move meanwhile.
    while (nextWork_ < work_.size()) {
      if (!parse(work_[nextWork_++])) return false;
    }
    return true;
  }

  bool parse(RecordId id) {
    if (records_[id].parsed) return true;
    records_[id].parsed = true;
    // Offset and index are copied out because parsing adds records, and a reference into records_
    // could then dangle.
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
    // Looked up again by number, as records_ may have moved since. The length is needed by
    // checkOverlaps() and tally().
    records_[id].length = length;
    return ok;
  }

  bool parseDevice(std::uint32_t at, Index index, std::uint32_t& length) {
    const DeviceRecordLayout& fields = deviceRecordLayout(layout_);
    // This one check covers the fixed fields read below, as their offsets come from the same
    // layout.
    if (!needBytes(at, fields.size, Kind::kDevice)) return false;
    length = fields.size;
    // Filled as a local and stored at the end: an action of this device can name a device not yet
    // seen, which adds to config_.devices and may move its entries.
    Device device;
    if (!readString(at + kDeviceName, device.name) ||
        !optionalIndex(at + kDeviceIconUnselected, Kind::kIcon, device.iconUnselected) ||
        !optionalIndex(at + kDeviceIconSelected, Kind::kIcon, device.iconSelected) ||
        !readActionList(at + kDeviceSelectActions, device.onSelect)) {
      return false;
    }
    for (std::size_t i = 0; i < fields.keyCount; ++i) {
      // The lists are placed by hard key, not by record order, so a key that the layout lacks
      // keeps its place and has no list.
      auto& list = device.keys[static_cast<std::size_t>(fields.keys[i])];
      if (!readActionList(at + fields.keySlots[i], list)) return false;
    }
    for (std::size_t i = 0; i < kSoftKeyCount; ++i) {
      // A label slot of 0 means that the layout has no caption for that soft key; offset 0 of the
      // record is thus not read as one.
      if (fields.labelSlots[i] != 0 && !readString(at + fields.labelSlots[i], device.labels[i])) {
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
    // The count comes from a single byte, so it is 255 at most, and readCounts() has already
    // checked that the records fit; the reading below needs no check of its own.
    children.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t record = at + i * kChildSize;
      Child child;
      child.x = n2(record + kChildX);
      child.y = n2(record + kChildY);
      const std::uint8_t type = n1(record + kChildType);
      if (type != kFrameChild && type != kButtonChild) {
        return fail(record + kChildType, "child type %u is neither %u (frame) nor %u (button)",
                    type, kFrameChild, kButtonChild);
      }
      const bool frame = type == kFrameChild;
      child.kind = frame ? Child::Kind::kFrame : Child::Kind::kButton;
      const std::uint32_t pointer = n4(record + kChildPointer);
      const Kind kind = frame ? Kind::kFrame : Kind::kButton;
      if (pointer == 0)
        return fail(record + kChildPointer, "child record has no %s", kindName(kind));
      // Children are claimed here but parsed later from the work list, so deep nesting does not
      // deepen the call stack. A panel passes depth 0 and its children get 1; their children get
      // 2.
      if (!claimChild(record + kChildPointer, pointer, kind, depth + 1, child.index)) return false;
      children.push_back(child);
    }
    return true;
  }

  // The two equal counts at `at`, then `count` records of `recordBytes` after them: the object
  // at `objectAt` ends there.
  bool readCounts(std::uint32_t objectAt, std::uint32_t at, std::uint32_t recordBytes, Kind kind,
                  std::uint32_t& count) {
    // The caller must have checked the fixed part of the object, in which both counts lie.
    count = n1(at);
    if (n1(at + kSecondCount) != count) {
      return fail(at, "the %s's two counts disagree (%u and %u)", kindName(kind), count,
                  n1(at + kSecondCount));
    }
    // The distance from the object's start to the end of the counts. The records follow directly,
    // so this plus their size is the whole object.
    const std::uint64_t head = at + kCountsSize - objectAt;
    return needBytes(objectAt, head + std::uint64_t{recordBytes} * count, kind);
  }

  bool parsePanel(std::uint32_t at, Index index, std::uint32_t& length) {
    if (!needBytes(at, kPanelSize, Kind::kPanel)) return false;
    std::uint32_t count = 0;
    if (!readCounts(at, at + kPanelChildren, kChildSize, Kind::kPanel, count)) return false;
    length = kPanelSize + kChildSize * count;
    Panel panel;
    const std::uint32_t namePos = n4(at + kPanelName);
    // The flag and the pointer are one word. The masked value is what goes to readString(): with
    // the flag left in, a hidden panel's name would be sought at a wrong offset, and a hidden
    // panel without a name would not be seen as having none.
    panel.hidden = (namePos & kHiddenPanel) != 0;
    if (!readString(at + kPanelName, namePos & ~kHiddenPanel, panel.name) ||
        !readChildren(at + kPanelSize, count, 0, panel.children)) {
      return false;
    }
    config_.panels[index] = std::move(panel);
    return true;
  }

  // A gray byte or a colour word at `at`, by the file's family.
  ColourPair colourAt(std::uint32_t at) const {
    if (colour_) {
      const std::uint32_t word = n4(at);
      return {colourWordForeground(word), colourWordBackground(word)};
    }
    return {grayForeground(n1(at)), grayBackground(n1(at))};
  }

  bool parseFrame(std::uint32_t at, Index index, std::uint32_t depth, std::uint32_t& length) {
    const FrameRecordLayout& record = frameRecordLayout(colour_);
    if (!needBytes(at, record.size, Kind::kFrame)) return false;
    std::uint32_t count = 0;
    if (!readCounts(at, at + record.children, kChildSize, Kind::kFrame, count)) return false;
    length = record.size + kChildSize * count;
    Frame frame;
    frame.width = n2(at + kFrameWidth);
    frame.height = n2(at + kFrameHeight);
    if (record.textOptions != 0) frame.textOptions.bits = n1(at + record.textOptions);
    frame.font = n1(at + record.font);
    frame.colour = colourAt(at + record.colour);
    if (!readString(at + kFrameName, frame.name) ||
        !optionalIndex(at + kFrameIcon, Kind::kIcon, frame.icon) ||
        !readChildren(at + record.size, count, depth, frame.children)) {
      return false;
    }
    // Stored last, as reading the children adds frames to the same table and may move its entries.
    config_.frames[index] = std::move(frame);
    return true;
  }

  bool parseButton(std::uint32_t at, Index index, std::uint32_t& length) {
    const ButtonRecordLayout& record = buttonRecordLayout(colour_);
    length = record.size;
    if (!needBytes(at, length, Kind::kButton)) return false;
    Button button;
    button.width = n2(at + kButtonWidth);
    button.height = n2(at + kButtonHeight);
    button.font = n1(at + kButtonFont);
    if (record.textOptions != 0) button.textOptions.bits = n1(at + record.textOptions);
    for (std::size_t state = 0; state < kButtonStateCount; ++state) {
      const auto slot = static_cast<std::uint32_t>(state);
      // Colours and icon pointers are two separate arrays, both indexed by state: state 2 has its
      // colour 2 x colourSize after kButtonColours and its icon pointer 2 x kPointerSize after
      // kButtonIcons.
      button.colours[state] = colourAt(at + kButtonColours + record.colourSize * slot);
      if (!optionalIndex(at + kButtonIcons + kPointerSize * slot, Kind::kIcon,
                         button.icons[state])) {
        return false;
      }
    }
    if (!readActionList(at + kButtonActions, button.actions) ||
        !readString(at + kButtonLabel, button.label) ||
        !readString(at + kButtonIdTag, button.idTag)) {
      return false;
    }
    // Stored last, because an alias among the button's own actions can add another button to the
    // table.
    config_.buttons[index] = std::move(button);
    return true;
  }

  bool parseIrCode(std::uint32_t at, Index index, std::uint32_t& length) {
    if (!needBytes(at, kIrCodeHeadSize, Kind::kIrCode)) return false;
    const std::uint32_t size = n2(at + kIrCodeSize);
    // The stored size counts from the start of the object and includes the head, and for a UDB
    // file the prefix as well. A size equal to the head is accepted and gives empty data; a
    // smaller one would turn the range copied below around.
    const std::uint32_t head = kIrCodeHeadSize + (udb_ ? kUdbPrefixSize : 0);
    if (size < head) {
      return fail(at, "the IR code's size %u is less than its %u-byte head", size, head);
    }
    if (!needBytes(at, size, Kind::kIrCode)) return false;
    length = size;
    IrCode code;
    if (!readString(at + kIrCodeName, code.name)) return false;
    // The prefix is dropped from the result, so one that holds anything but zeros is worth a
    // warning. Its bytes are known to be there, since the size is at least the head and fits.
    if (udb_ && std::any_of(bytes_.begin() + at + kIrCodeHeadSize, bytes_.begin() + at + head,
                            [](std::uint8_t byte) { return byte != 0; })) {
      warn(at + kIrCodeHeadSize, "the IR code's UDB prefix is not zero; it is not kept");
    }
    code.data.assign(bytes_.begin() + at + head, bytes_.begin() + at + size);
    config_.irCodes[index] = std::move(code);
    return true;
  }

  bool parseIcon(std::uint32_t at, Index index, std::uint32_t& length) {
    // The custom model's icons have a 4-byte size.
    const IconHeadLayout& head = iconHeadLayout(layout_);
    if (!needBytes(at, head.size, Kind::kIcon)) return false;
    const std::uint32_t size = head.sizeBytes == 4 ? n4(at) : n2(at);
    // The size includes its own head; without this test the subtraction below would wrap to a huge
    // length.
    if (size < head.size) {
      return fail(at, "the icon's size %u is less than its %u-byte head", size, head.size);
    }
    if (!needBytes(at, size, Kind::kIcon)) return false;
    length = size;
    Icon icon;
    std::string problem;
    // The decoder gets just the bytes after the head and gives its own error text, which is
    // reported at the start of the icon.
    if (!decodeIcon(n2(at + head.width), n2(at + head.height), n2(at + head.type),
                    bytes_.subspan(at + head.size, size - head.size), icon, problem)) {
      return fail(at, "%s", problem.c_str());
    }
    config_.icons[index] = std::move(icon);
    return true;
  }

  bool parseTimer(std::uint32_t at, Index index, std::uint32_t& length) {
    if (!needBytes(at, kTimerSize, Kind::kTimer)) return false;
    length = kTimerSize;
    Timer timer;
    timer.startDays = n1(at + kTimerStartDays);
    timer.startMinutes = n2(at + kTimerStartMinutes);
    timer.endDays = n1(at + kTimerEndDays);
    timer.endMinutes = n2(at + kTimerEndMinutes);
    if (!readAction(at + kTimerStartAction, timer.startAction) ||
        !readAction(at + kTimerEndAction, timer.endAction)) {
      return false;
    }
    // Stored last, as an action of this timer can name a timer not yet seen and so add to the
    // table.
    config_.timers[index] = std::move(timer);
    return true;
  }

  // --- Actions ----------------------------------------------------------------------------------

  bool readActionList(std::uint32_t fieldAt, std::optional<ActionList>& out) {
    // A null pointer gives no list, while a stored list with a count of 0 gives an empty one.
    out.reset();
    const std::uint32_t pointer = n4(fieldAt);
    if (pointer == 0) return true;
    RecordId id = 0;
    if (!resolve(fieldAt, pointer, Kind::kActionList, id)) return false;
    if (!records_[id].parsed && !parseActionList(id)) return false;
    const ActionList& list = lists_[records_[id].index];
    // A list pointed at many times is copied for each user: keep the copies in proportion.
    copiedActions_ += list.size();
    // For a file of 4000 bytes the limit is 1000 actions: a list of 255 can be used three times
    // (765), and the fourth use (1020) is refused. The first use counts as well.
    if (copiedActions_ > bytes_.size() / 4) {
      return fail(fieldAt, "the action list at 0x%X is shared more often than the file can hold",
                  pointer);
    }
    out = list;
    return true;
  }

  bool parseActionList(RecordId id) {
    const std::uint32_t at = records_[id].offset;
    if (!needBytes(at, kActionListSize, Kind::kActionList)) return false;
    std::uint32_t count = 0;
    if (!readCounts(at, at + kActionListCounts, kActionSize, Kind::kActionList, count)) {
      return false;
    }
    ActionList list(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!readAction(at + kActionListActions + i * kActionSize, list[i])) return false;
    }
    // The record is filled in by number after the actions are read, since they can add records.
    // Reading an action makes records for its targets but parses none of them, so a list cannot be
    // entered again while it is being read.
    records_[id].parsed = true;
    records_[id].length = kActionListSize + kActionSize * count;
    records_[id].index = static_cast<Index>(lists_.size());
    lists_.push_back(std::move(list));
    return true;
  }

  bool readJump(std::uint32_t at, Action& action) {
    const std::uint32_t p1 = n4(at + kActionP1);
    const std::uint32_t p2 = n4(at + kActionP2);
    // With no device, the second word is a code and not a pointer; it must match one of the
    // special jumps exactly.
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
    // The first word is known to be non-null here, so the device is set; the panel is required.
    // Whether the panel belongs to that device is settled later, by correctOwners().
    return optionalIndex(at + kActionP1, Kind::kDevice, action.device) &&
           requiredIndex(at + kActionP2, Kind::kPanel, "a jump", action.panel);
  }

  // The caller must have checked that the whole action record is there. Pointers in it are
  // resolved but not followed, which keeps this free of recursion. Which of the two words counts,
  // and whether it is a pointer or a number, depends on the type.
  bool readAction(std::uint32_t at, Action& action) {
    action = Action{};
    const std::uint8_t type = n1(at + kActionType);
    const std::uint32_t p1 = at + kActionP1;
    const std::uint32_t p2 = at + kActionP2;
    action.type = actionTypeOf(type);
    switch (action.type) {
      case ActionType::kNoAction:
        return true;
      case ActionType::kIr:
        return requiredIndex(p2, Kind::kIrCode, "an IR action", action.irCode);
      case ActionType::kButtonAlias:
        return requiredIndex(p1, Kind::kDevice, "a button alias", action.device) &&
               requiredIndex(p2, Kind::kButton, "a button alias", action.button);
      case ActionType::kJump:
      case ActionType::kMarantzJump:
        return readJump(at, action);
      case ActionType::kDelay:
      case ActionType::kBeep:
        action.value = n4(p2);
        return true;
      case ActionType::kKeyAlias:
        action.value = n4(p2);
        // The code is an index into the table of the file's own layout, so it must be below the
        // table's size; the same code may be good in one layout and refused in another.
        if (action.value >= keyCodes(layout_).size()) {
          return fail(at, "a key alias names key code %u, which the %s layout lacks", action.value,
                      layoutName(layout_));
        }
        return requiredIndex(p1, Kind::kDevice, "a key alias", action.device);
      case ActionType::kDeviceAlias:
        return requiredIndex(p1, Kind::kDevice, "a device alias", action.device);
      case ActionType::kTimer:
        return requiredIndex(p2, Kind::kTimer, "a timer action", action.timer);
      case ActionType::kUnknown:
        // The type and both words are kept as numbers. They are not followed as pointers, so an
        // object that nothing else names is not read and counts among the unused bytes.
        action.rawType = type;
        action.rawP1 = n4(p1);
        action.rawP2 = n4(p2);
        warn(at, "unknown action type %u kept as it is", type);
        return true;
    }
    return true;
  }

  // --- The whole file ---------------------------------------------------------------------------

  // Objects are packed in any order, but no two may share a byte.
  bool checkOverlaps() {
    // Slots are visited in rising offset, so each object need be compared only with the one before
    // it. An object at 0x100 of length 0x20 ends at 0x120: the next may start there, but not at
    // 0x11F. Gaps are allowed.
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
      // Works for the kinds with a table, where each record has its own entry.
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
    // Only the panel chains of devices are walked. Template panels and the buttons on them keep
    // kNone, so a jump or an alias to one of them is refused in correctOwners().
    for (Index device = 0; device < config_.devices.size(); ++device) {
      for (Index panel : config_.devices[device].panels) {
        panelOwner[panel] = device;
        stack.emplace_back(&config_.panels[panel].children, device);
      }
    }
    while (!stack.empty()) {
      // The pair is copied before the pop, which would leave a reference dangling. The pointers to
      // the child lists stay good because the configuration is not changed here.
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
      // Only chain walks claim devices, so a claim of 0 means that no list has this one. Panels,
      // buttons and timers with no claim pass here; the first two are refused in correctOwners()
      // if an action leads to them.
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
    // Actions are passed by reference, so a visitor can change them in place. The standard
    // algorithm takes copies of the visitor, so anything it gathers must live outside it, as with
    // the lambdas below that capture by reference.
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
    // Strays are sought in a pass of their own, before any device is changed, so a file refused
    // here does not first get warnings about devices put right. The first of each sort is kept for
    // the message.
    std::optional<Index> strayPanel;
    std::optional<Index> strayButton;
    forEachAction([&](const Action& action) {
      // Special jumps have no panel and are passed over; without this test kNone would be used as
      // an index.
      if (isJump(action) && action.panel != kNone && panelOwner[action.panel] == kNone) {
        if (!strayPanel) strayPanel = action.panel;
      }
      // No such test is needed here, as readAction() refuses an alias without a button.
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
      // After the first pass each target has an owner, so the device set here is a real one. A
      // shared action list was copied to its users, and each copy is put right on its own with its
      // own warning.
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
    statistics.crcBytes = kCrcSize;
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
          // The number of actions is worked back from the length: what is left after the fixed
          // part, divided by the size of one action. A shared list has one record and counts once,
          // however many buttons use it.
          statistics.actions += (record.length - kActionListSize) / kActionSize;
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
      // The switch covers each kind, so the pointer is set by now; a new kind must be added there
      // too, or this would go through a null pointer.
      ++tally->count;
      tally->bytes += record.length;
      used += record.length;
    }
    // What lies between header and checksum and belongs to no object. It cannot fall below zero,
    // because each object fits before the checksum and checkOverlaps() has ruled out shared bytes.
    statistics.unusedBytes = crcPos_ - headerLength_ - used;
  }

  Bytes bytes_;
  std::string_view fileName_;
  ReadOptions options_;
  Configuration config_;
  // These three follow from the header's capability word and choose the record layouts; they must
  // be set before any object is parsed.
  bool colour_ = false;
  bool udb_ = false;
  DeviceLayout layout_ = DeviceLayout::kGray;
  const HeaderLayout* tail_ = nullptr;
  std::uint32_t headerLength_ = 0;
  std::uint32_t crcPos_ = 0;

  // Grows while objects are parsed, so hold on to a record's number and not to a reference across
  // a call that may resolve pointers.
  std::vector<ObjectRecord> records_;
  std::vector<std::uint32_t> slotAt_;  // by file offset: 1 + the record starting there, or 0
  std::vector<RecordId> work_;         // objects still to parse, first in first out
  // Entries before this one are done; they stay in the list, which is not shrunk.
  std::size_t nextWork_ = 0;
  std::vector<ActionList> lists_;  // each action list of the file, parsed once
  // Total over all uses of action lists, the first use of each included; readActionList() limits
  // it by the file size.
  std::size_t copiedActions_ = 0;
  std::size_t cutTexts_ = 0;  // strings holding a NUL byte
  std::uint32_t firstCutAt_ = 0;
  std::uint32_t chains_ = 1;  // claim 1 marks a child; chains count from 2
};

}  // namespace

// On failure the result is empty, the reason has been reported, and `statistics` is left
// untouched; it may be null when the caller does not want them.
std::optional<Configuration> readCcf(std::span<const std::uint8_t> bytes, std::string_view fileName,
                                     const ReadOptions& options, ReadStatistics* statistics) {
  Reader reader(bytes, fileName, options);
  return reader.read(statistics);
}

}  // namespace carousix::ccf
