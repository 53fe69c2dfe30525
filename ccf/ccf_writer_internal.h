// The CCF writer's class, shared by ccf_writer.cc (what is written, and what it holds) and
// ccf_writer_layout.cc (offsets and bytes). Only those two files include it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ccf/ccf_format.h"
#include "ccf/ccf_writer.h"
#include "ccf/configuration_tree.h"
#include "ccf/icon_encoder.h"
#include "text/text_format.h"

namespace carousix::ccf {

// Writes big-endian fields into a buffer already as large as the file.
class ByteSink {
 public:
  explicit ByteSink(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  void put8(std::size_t at, std::uint32_t value) {
    bytes_[at] = static_cast<std::uint8_t>(value & 0xFFu);
  }
  void put16(std::size_t at, std::uint32_t value) {
    put8(at, value >> 8);
    put8(at + 1, value);
  }
  void put32(std::size_t at, std::uint32_t value) {
    put16(at, value >> 16);
    put16(at + 2, value);
  }
  template <typename Bytes>
  void putBytes(std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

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
  // Where an action stands, put in words only for a message.
  struct ActionPlace {
    const char* list;    // e.g. "actions", "Left key actions", "the start action"
    std::size_t number;  // from 1 in the list; 0 for a timer's own action

    std::string text() const {
      return number == 0 ? std::string(list)
                         : text::formatText("action %zu of the %s", number, list);
    }
  };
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
  bool addIrCode(Index irCode, Index owner, ElementRef where, const ActionPlace& place, Index& id);
  bool addList(const std::optional<ActionList>& list, Index owner, ElementRef where,
               const char* what, Index& id);
  Outcome resolve(const Action& action, Index owner, ElementRef where, const ActionPlace& place,
                  OutAction& out);
  Outcome notWritten(ElementRef where, const ActionPlace& place, const char* target);
  Outcome resolveButtonAlias(const Action& action, ElementRef where, const ActionPlace& place,
                             OutAction& out);
  Outcome resolveJump(const Action& action, ElementRef where, const ActionPlace& place,
                      OutAction& out);
  bool resolveDevice(const Action& action, ElementRef where, const ActionPlace& place,
                     OutAction& out);
  Outcome resolveKeyAlias(const Action& action, ElementRef where, const ActionPlace& place,
                          OutAction& out);
  bool checkColour(const ColourPair& colour, ElementRef where, const char* what);
  void checkTextOptions(TextOptions options, ElementRef where);
  void governingSize(Index icon, ElementRef where, std::uint16_t& width, std::uint16_t& height);

  // Pass 3: offsets and bytes.
  bool layOut(MemoryReport& report);
  std::uint32_t offsetOf(Ref ref) const;
  void emit(std::vector<std::uint8_t>& bytes) const;
  void emitHeader(ByteSink& out) const;
  void emitDevice(ByteSink& out, Index id, std::size_t position) const;
  void emitIcon(ByteSink& out, std::size_t at, const PooledIcon& icon) const;
  void emitIrCode(ByteSink& out, std::size_t at, const PooledIrCode& code) const;
  void emitButton(ByteSink& out, Index button) const;
  void emitFrame(ByteSink& out, Index frame) const;
  void emitColour(ByteSink& out, std::size_t at, const ColourPair& colour) const;
  void emitPanel(ByteSink& out, Index panel) const;
  void emitTimer(ByteSink& out, Index timer) const;
  void emitChildren(ByteSink& out, std::size_t at, const std::vector<Child>& children) const;
  static void emitCounts(ByteSink& out, std::size_t at, std::size_t count);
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
  // Texts are pooled by content; the views and pointers are into the configuration (or added_,
  // which no longer grows once texts are met).
  std::unordered_map<std::string_view, Index> textIds_;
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

}  // namespace carousix::ccf
