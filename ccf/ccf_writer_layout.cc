/*
 * Turns the elements the earlier passes collected into bytes. layOut goes through the object
 * classes once, fixing each object's offset and counting its memory; emit then writes the objects
 * at those offsets into a zeroed buffer and ends with the checksum. As the offsets are known
 * before the first byte is written, a record can point backward or forward alike. Both steps work
 * out object sizes from the same layout tables and constants, so a size changed in one must change
 * in the other, or neighbouring objects overlap. The emit methods only read members, so layOut has
 * to succeed first.
 */
#include <algorithm>
#include <array>

#include "ccf/ccf_format.h"
#include "ccf/ccf_writer_internal.h"
#include "ccf/crc16.h"
#include "text/file_signature.h"

namespace carousix::ccf {
namespace {

// The highest offset a pointer may hold. It leaves the top bit of a pointer clear, which emitPanel
// needs for its hidden flag.
constexpr std::size_t kMaxFile = kMaxFileOffset;

}  // namespace

// Books bytes under their owner: the given field of the device's entry, or the unowned total. It
// returns the same number, so callers add it to the total of its kind in one expression and both
// sums grow by the same amount.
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
  // Each byte is counted twice in the report, once by kind and once by owner, so the header goes
  // into both `header` and `unowned`.
  std::size_t at = headerLayout(colour_, true).size;
  report.header = at;
  report.unowned += at;
  // The entries are made in the order of devices_, because attribute finds an owner's entry by its
  // devicePosition_. They have to exist before the first object is attributed.
  for (Index id : devices_) {
    DeviceMemory& memory = report.perDevice.emplace_back();
    // Ids past the configuration's own devices belong to the added scroll devices; they have no
    // index a caller could look up, so the report gives them kNone.
    memory.device = id < c_.devices.size() ? id : kNone;
    memory.name = deviceAt(id).name;
  }
  const auto place = [&](std::vector<std::uint32_t>& offsets, std::size_t index, std::size_t size) {
    // The offset is capped before the cast, as a larger value would wrap to a wrong small one.
    // `at` itself keeps growing uncapped, so the error at the end can state the true size.
    offsets[index] = static_cast<std::uint32_t>(std::min(at, kMaxFile));
    at += size;
    return size;
  };
  const std::size_t iconHead = iconHeadLayout(layout_).size;
  iconOffset_.resize(icons_.size());
  for (std::size_t i = 0; i < icons_.size(); ++i) {
    const std::size_t size = place(iconOffset_, i, iconHead + icons_[i].encoded.data.size());
    report.icons += attribute(iconOwner_[i], size, &DeviceMemory::icons, report);
  }
  textOffset_.resize(texts_.size());
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    // One length byte comes before the text: "HOME" takes 5 bytes.
    const std::size_t size = place(textOffset_, i, 1 + texts_[i]->size());
    report.strings += attribute(textOwner_[i], size, &DeviceMemory::strings, report);
  }
  irOffset_.resize(irCodes_.size());
  for (std::size_t i = 0; i < irCodes_.size(); ++i) {
    // On UDB models a zero prefix stands between head and data. Eight data bytes take 6 + 8 = 14
    // bytes without it and 6 + 6 + 8 = 20 with it.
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
  // From here on the offsets are indexed by the element's place in the configuration, not by a
  // pooled id. Elements that are not written keep 0, the file's null pointer.
  buttonOffset_.assign(c_.buttons.size(), 0);
  for (Index button : buttons_) {
    const std::size_t size = place(buttonOffset_, button, buttonRecordLayout(colour_).size);
    report.buttons += attribute(buttonOwner_[button], size, &DeviceMemory::records, report);
  }
  frameOffset_.assign(c_.frames.size(), 0);
  for (Index frame : frames_) {
    const std::size_t size =
        place(frameOffset_, frame,
              frameRecordLayout(colour_).size + kChildSize * c_.frames[frame].children.size());
    report.frames += attribute(frameOwner_[frame], size, &DeviceMemory::records, report);
  }
  panelOffset_.assign(c_.panels.size(), 0);
  for (Index panel : panels_) {
    const std::size_t size =
        place(panelOffset_, panel, kPanelSize + kChildSize * c_.panels[panel].children.size());
    report.panels += attribute(panelOwner_[panel], size, &DeviceMemory::records, report);
  }
  // Sized by devicePosition_ and not by c_.devices, since the added scroll devices have ids beyond
  // the configuration's own.
  deviceOffset_.assign(devicePosition_.size(), 0);
  for (Index id : devices_) {
    report.devices +=
        attribute(id, place(deviceOffset_, id, record_.size), &DeviceMemory::records, report);
  }
  // Timers belong to no device, so their bytes count as unowned and the field passed to attribute
  // is not used.
  timerOffset_.assign(c_.timers.size(), 0);
  for (Index timer : timers_) {
    report.timers +=
        attribute(kNone, place(timerOffset_, timer, kTimerSize), &DeviceMemory::records, report);
  }
  // The checksum starts at an even offset. If the objects end at 327, one zero byte is added and
  // the checksum stands at 328.
  const std::size_t pad = at % 2;
  crcPos_ = at + pad;
  report.checksum = pad + kCrcSize;
  report.unowned += pad + kCrcSize;
  report.fileBytes = crcPos_ + kCrcSize;
  // Every object starts before crcPos_, so once this test passes no offset was capped in `place`.
  if (crcPos_ > kMaxFile) {
    return error({}, "the file would take %zu bytes; a CCF file holds at most 2147483647",
                 report.fileBytes);
  }
  return true;
}

// Plain values pass through unchanged; for the other kinds `value` is an index or pooled id,
// looked up in the table of its class. This works only after layOut has filled the tables.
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

// A missing text, icon or list becomes a null pointer. No real object can have offset 0, as the
// header stands there.
std::uint32_t offsetIn(const std::vector<std::uint32_t>& offsets, Index id) {
  return id == kNone ? 0 : offsets[id];
}

}  // namespace

void CcfWriter::emitAction(ByteSink& out, std::size_t at, const OutAction& action) const {
  out.put8(at + kActionType, action.type);
  out.put32(at + kActionP1, offsetOf(action.p1));
  out.put32(at + kActionP2, offsetOf(action.p2));
}

// The count is stored twice. put8 keeps only the low byte, so a count above 255 must have been
// refused before this point: 256 would be written as 0.
void CcfWriter::emitCounts(ByteSink& out, std::size_t at, std::size_t count) {
  out.put8(at, static_cast<std::uint32_t>(count));
  out.put8(at + kSecondCount, static_cast<std::uint32_t>(count));
}

void CcfWriter::emitList(ByteSink& out, std::size_t at, const ListSpan& list) const {
  emitCounts(out, at + kActionListCounts, list.count);
  for (std::size_t i = 0; i < list.count; ++i) {
    emitAction(out, at + kActionListActions + kActionSize * i, actions_[list.first + i]);
  }
}

// Writes the two counts and then one fixed-size entry per child, in the order of the list. The
// child's kind picks both the offset table and the type byte, as frames and buttons are numbered
// separately.
void CcfWriter::emitChildren(ByteSink& out, std::size_t at,
                             const std::vector<Child>& children) const {
  emitCounts(out, at, children.size());
  at += kCountsSize;
  for (const Child& child : children) {
    const bool frame = child.kind == Child::Kind::kFrame;
    out.put16(at + kChildX, child.x);
    out.put16(at + kChildY, child.y);
    out.put32(at + kChildPointer, frame ? frameOffset_[child.index] : buttonOffset_[child.index]);
    out.put8(at + kChildType, frame ? kFrameChild : kButtonChild);
    at += kChildSize;
  }
}

// The timers header, for every model.
void CcfWriter::emitHeader(ByteSink& out) const {
  const Header& h = c_.header;
  // Must be the same layout whose size layOut took, or the tail fields would run into the first
  // object.
  const HeaderLayout& tail = headerLayout(colour_, true);
  const bool custom = layout_ == DeviceLayout::kCustom;
  // The header points only to the first device of a list; the others are reached through each
  // record's next pointer. An empty list is a null pointer.
  const auto first = [&](const std::vector<Index>& list) {
    return list.empty() ? 0 : deviceOffset_[list.front()];
  };
  out.put32(kHeaderVersion, offsetIn(textOffset_, version_));
  out.putBytes(kHeaderIdentification, text::kCcfIdentification);
  // The checksum position is stored in two places, here and after the capability word, and both
  // must agree.
  out.put32(kHeaderCrcPosition, static_cast<std::uint32_t>(crcPos_));
  out.put16(kHeaderYear, h.year);
  out.put8(kHeaderMonth, h.month);
  out.put8(kHeaderDay, h.day);
  out.put8(kHeaderTransparentColour, custom ? h.transparentColour : 0);
  out.put8(kHeaderHour, h.hour);
  out.put8(kHeaderMinute, h.minute);
  out.put8(kHeaderSecond, h.second);
  out.put32(kHeaderScreenSize, custom ? h.screenSize : 0);
  out.putBytes(kHeaderSecondIdentification, kSecondIdentification);
  out.put32(kHeaderCapability, capability_);
  out.put32(kHeaderCrcPositionAgain, static_cast<std::uint32_t>(crcPos_));
  // This field holds a position, not the attributes: they lie in the tail, whose place depends on
  // the model, and are written there below.
  out.put32(kHeaderAttributesPosition, tail.attributes);
  out.put32(kHeaderHomeList, first(lists_[0]));
  out.put32(kHeaderDeviceList, first(lists_[1]));
  out.put32(kHeaderMacroList, first(lists_[2]));
  out.put32(tail.timerChain, c_.timerChain.empty() ? 0 : timerOffset_[c_.timerChain.front()]);
  out.put32(tail.attributes, h.attributes);
  out.put32(tail.templatePanel,
            c_.templatePanels.empty() ? 0 : panelOffset_[c_.templatePanels.front()]);
  // In the layout tables a field position of 0 means that the record has no such field. Writing
  // without this test would overwrite the record's first bytes.
  if (tail.channelId != 0) out.put8(tail.channelId, h.channelId);
}

void CcfWriter::emitDevice(ByteSink& out, Index id, std::size_t position) const {
  const Device& device = deviceAt(id);
  const std::size_t at = deviceOffset_[id];
  // The three pooled-id arrays are flat, with a fixed stride per written device, so they are
  // indexed by position in devices_ and not by id. The stride of the lists depends on the target's
  // key count.
  const Index* texts = &deviceTexts_[position * (1 + kSoftKeyCount)];
  const Index* icons = &deviceIcons_[position * 2];
  const Index* lists = &deviceLists_[position * (1 + record_.keyCount)];
  out.put32(at + kDeviceNext, deviceNext_[id] == kNone ? 0 : deviceOffset_[deviceNext_[id]]);
  out.put32(at + kDeviceName, offsetIn(textOffset_, texts[0]));
  out.put32(at + kDeviceIconUnselected, offsetIn(iconOffset_, icons[0]));
  out.put32(at + kDeviceIconSelected, offsetIn(iconOffset_, icons[1]));
  out.put32(at + kDeviceSelectActions, offsetIn(listOffset_, lists[0]));
  for (std::size_t key = 0; key < record_.keyCount; ++key) {
    // Entry 0 is the select list, so key 0 has entry 1.
    out.put32(at + record_.keySlots[key], offsetIn(listOffset_, lists[1 + key]));
  }
  for (std::size_t key = 0; key < kSoftKeyCount; ++key) {
    // The texts have an entry for every soft key, even those the target's record lacks, so a
    // skipped label does not shift the ones after it.
    if (record_.labelSlots[key] != 0) {
      out.put32(at + record_.labelSlots[key], offsetIn(textOffset_, texts[1 + key]));
    }
  }
  // Only the first panel is named here; the rest of the chain hangs on the panels' next pointers.
  out.put32(at + record_.firstPanel, device.panels.empty() ? 0 : panelOffset_[device.panels[0]]);
  out.put8(at + record_.attributes, device.attributes);
  if (record_.rfExtender != 0) out.put8(at + record_.rfExtender, device.rfExtender);
}

void CcfWriter::emitIcon(ByteSink& out, std::size_t at, const PooledIcon& icon) const {
  const IconHeadLayout& head = iconHeadLayout(layout_);
  // The size counts the head as well: a 10-byte head and 4 bytes of pixels give 14.
  const auto size = static_cast<std::uint32_t>(head.size + icon.encoded.data.size());
  if (head.sizeBytes == 4) {
    out.put32(at, size);
  } else {
    out.put16(at, size);
  }
  out.put16(at + head.width, icon.width);
  out.put16(at + head.height, icon.height);
  out.put16(at + head.type, icon.encoded.type);
  out.putBytes(at + head.size, icon.encoded.data);
}

void CcfWriter::emitIrCode(ByteSink& out, std::size_t at, const PooledIrCode& code) const {
  const std::size_t head = kIrCodeHeadSize + (udb_ ? kUdbPrefixSize : 0);
  // The stored size covers head, prefix and data. The prefix is not written here, because emit
  // zeroed the buffer.
  out.put16(at + kIrCodeSize, static_cast<std::uint32_t>(head + code.data->size()));
  out.put32(at + kIrCodeName, offsetIn(textOffset_, code.name));
  out.putBytes(at + head, *code.data);  // after the zero prefix
}

// Sizes and pooled ids come from ButtonOut, since the size may be the governing icon's rather than
// the button's own; font, text options and colours are taken straight from the configuration.
void CcfWriter::emitButton(ByteSink& out, Index button) const {
  const Button& source = c_.buttons[button];
  const ButtonOut& b = buttonOut_[button];
  const ButtonRecordLayout& record = buttonRecordLayout(colour_);
  const std::size_t at = buttonOffset_[button];
  out.put16(at + kButtonWidth, b.width);
  out.put16(at + kButtonHeight, b.height);
  out.put32(at + kButtonActions, offsetIn(listOffset_, b.list));
  out.put32(at + kButtonLabel, offsetIn(textOffset_, b.label));
  out.put32(at + kButtonIdTag, offsetIn(textOffset_, b.idTag));
  out.put8(at + kButtonFont, source.font);
  if (record.textOptions != 0) out.put8(at + record.textOptions, source.textOptions.bits);
  for (std::size_t state = 0; state < kButtonStateCount; ++state) {
    out.put32(at + kButtonIcons + kPointerSize * state, offsetIn(iconOffset_, b.icons[state]));
    emitColour(out, at + kButtonColours + record.colourSize * state, source.colours[state]);
  }
}

// A colour model takes four bytes per pair and a gray model one. Foreground 3 on background 1
// becomes 0x57 in gray, 215 on 252 becomes 0xD7FCFCFC in colour.
void CcfWriter::emitColour(ByteSink& out, std::size_t at, const ColourPair& colour) const {
  if (colour_) {
    out.put32(at, colourWord(colour.foreground, colour.background));
  } else {
    out.put8(at, grayColourByte(colour.foreground, colour.background));
  }
}

void CcfWriter::emitFrame(ByteSink& out, Index frame) const {
  const Frame& source = c_.frames[frame];
  const FrameOut& f = frameOut_[frame];
  const FrameRecordLayout& record = frameRecordLayout(colour_);
  const std::size_t at = frameOffset_[frame];
  out.put16(at + kFrameWidth, f.width);
  out.put16(at + kFrameHeight, f.height);
  out.put32(at + kFrameName, offsetIn(textOffset_, f.name));
  out.put32(at + kFrameIcon, offsetIn(iconOffset_, f.icon));
  if (record.textOptions != 0) out.put8(at + record.textOptions, source.textOptions.bits);
  out.put8(at + record.font, source.font);
  emitColour(out, at + record.colour, source.colour);
  emitChildren(out, at + record.children, source.children);
}

void CcfWriter::emitPanel(ByteSink& out, Index panel) const {
  const std::size_t at = panelOffset_[panel];
  const Index next = panelNext_[panel];
  out.put32(at + kPanelNext, next == kNone ? 0 : panelOffset_[next]);
  const std::uint32_t hidden = c_.panels[panel].hidden ? kHiddenPanel : 0u;
  // The hidden flag shares the field with the name's offset. Offsets never reach the flag's bit,
  // as layOut limits the file size; a hidden panel without a name has the flag alone.
  out.put32(at + kPanelName, offsetIn(textOffset_, panelNames_[panel]) | hidden);
  emitChildren(out, at + kPanelChildren, c_.panels[panel].children);
}

void CcfWriter::emitTimer(ByteSink& out, Index timer) const {
  const Timer& source = c_.timers[timer];
  const std::size_t at = timerOffset_[timer];
  out.put32(at + kTimerNext, timerNext_[timer] == kNone ? 0 : timerOffset_[timerNext_[timer]]);
  out.put8(at + kTimerStartDays, source.startDays);
  out.put16(at + kTimerStartMinutes, source.startMinutes);
  out.put8(at + kTimerEndDays, source.endDays);
  out.put16(at + kTimerEndMinutes, source.endMinutes);
  emitAction(out, at + kTimerStartAction, timerActions_[timer][0]);
  emitAction(out, at + kTimerEndAction, timerActions_[timer][1]);
}

void CcfWriter::emit(std::vector<std::uint8_t>& bytes) const {
  // Zero-filling supplies everything not written explicitly: the prefix of IR codes, unused bytes
  // in records and the pad byte.
  bytes.assign(crcPos_ + kCrcSize, 0);
  ByteSink out(bytes);
  emitHeader(out);
  for (std::size_t i = 0; i < icons_.size(); ++i) emitIcon(out, iconOffset_[i], icons_[i]);
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    out.put8(textOffset_[i] + kStringLength, static_cast<std::uint32_t>(texts_[i]->size()));
    out.putBytes(textOffset_[i] + kStringText, *texts_[i]);
  }
  for (std::size_t i = 0; i < irCodes_.size(); ++i) emitIrCode(out, irOffset_[i], irCodes_[i]);
  for (std::size_t i = 0; i < actionLists_.size(); ++i) {
    emitList(out, listOffset_[i], actionLists_[i]);
  }
  for (Index button : buttons_) emitButton(out, button);
  for (Index frame : frames_) emitFrame(out, frame);
  for (Index panel : panels_) emitPanel(out, panel);
  for (std::size_t position = 0; position < devices_.size(); ++position) {
    emitDevice(out, devices_[position], position);
  }
  for (Index timer : timers_) emitTimer(out, timer);
  // Has to come last, since the checksum covers every byte before crcPos_, including the header
  // and the pad byte.
  const std::uint16_t crc = crc16Xmodem({bytes.data(), crcPos_});
  out.put16(crcPos_, crc);
}

}  // namespace carousix::ccf
