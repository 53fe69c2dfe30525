#include <algorithm>
#include <array>

#include "ccf/ccf_writer_internal.h"
#include "ccf/crc16.h"
#include "text/file_signature.h"

namespace carousix::ccf {
namespace {

constexpr std::size_t kMaxFile = 0x7FFFFFFFu;  // bit 31 of a panel's name pointer is its flag

}  // namespace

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
  const Header& h = c_.header;
  const bool custom = layout_ == DeviceLayout::kCustom;
  const auto first = [&](const std::vector<Index>& list) {
    return list.empty() ? 0 : deviceOffset_[list.front()];
  };
  out.put32(0x00, offsetIn(textOffset_, version_));
  out.putBytes(0x08, {kCcfIdentification.begin(), kCcfIdentification.end()});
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

}  // namespace carousix::ccf
