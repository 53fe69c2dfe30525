/*
 * Turns a configuration read from a CCF into a tree of CSF statements, plus the BMP files those
 * statements name. CsfBuilder walks the header, template panels, devices, timers and their actions
 * in output order, adding a node for each statement. Shared state links the parts: the current
 * device and panel decide how references and pictures are named, and tables by index remember what
 * was already written. Timers are numbered before the walk, since actions refer to them; button
 * aliases are filled in after it, when each written button has its number. Icons become files on
 * first use, and PictureNamer keeps the file names apart.
 */
#include "mapping/csf_from_ccf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <optional>

#include "ccf/ccf_models.h"
#include "csf/csf_statements.h"
#include "csf/gray_names.h"
#include "mapping/ccf_palette.h"
#include "mapping/known_pictures.h"
#include "mapping/name_references.h"
#include "picture/bmp_writer.h"
#include "picture/gray_levels.h"
#include "picture/remote_palette.h"
#include "text/ascii.h"
#include "text/report.h"
#include "text/text_format.h"

namespace carousix::mapping {

using csf::CsfNode;
using csf::kGrayNames;
using csf::Statement;
using csf::statementCall;
using csf::statementLine;

using picture::BmpColour;
using picture::encodeArgbBmp;
using picture::encodeIndexedBmp;
using picture::grayPalette;
using picture::kGrayCount;
using picture::remotePalette;

using text::asciiLower;
using text::equalsFolded;
using text::formatText;
using text::isAsciiDigit;
using text::isAsciiLetter;
using text::reportWarning;

using ccf::Action;
using ccf::ActionList;
using ccf::ActionType;
using ccf::Button;
using ccf::Child;
using ccf::ColourPair;
using ccf::Configuration;
using ccf::Device;
using ccf::DeviceLayout;
using ccf::deviceLayoutOf;
using ccf::ElementKind;
using ccf::Frame;
using ccf::HardKey;
using ccf::hardKeyName;
using ccf::Header;
using ccf::Icon;
using ccf::IconEncoding;
using ccf::Index;
using ccf::IrCode;
using ccf::isColour;
using ccf::kButtonStateCount;
using ccf::kDeviceHasSeparator;
using ccf::kDeviceNeedsProgramming;
using ccf::kDeviceReadOnly;
using ccf::kDeviceTemplate;
using ccf::kDeviceTimerGroup;
using ccf::keyCodes;
using ccf::kHardKeyCount;
using ccf::kNone;
using ccf::modelForCapability;
using ccf::Panel;
using ccf::recordKeys;
using ccf::RemoteModel;
using ccf::remoteModels;
using ccf::screenFor;
using ccf::SoftKey;
using ccf::softKeyOf;
using ccf::SpecialJump;
using ccf::TextOptions;
using ccf::Timer;

namespace {

// `text` between double quotes, as it is: for texts that cannot hold a line break.
std::string inQuotes(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result.push_back('"');
  result.append(text);
  result.push_back('"');
  return result;
}

// ",12,40,100": each number after a comma, in decimal; a panel's every frame and button has
// such a header, so it is written without a formatting call.
std::string commaNumbers(std::initializer_list<std::uint32_t> numbers) {
  std::string text;
  // Ten digits hold the largest 32-bit value, 4294967295, so to_chars always has room and its
  // error code needs no test.
  std::array<char, 10> digits{};
  for (const std::uint32_t number : numbers) {
    text += ',';
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    text.append(digits.data(), written.ptr);
  }
  return text;
}

// The limit in bytes for a stem made by safePictureStem. The '_' before a reserved name and the
// number that PictureNamer::take adds come on top of it.
constexpr std::size_t kMaxStem = 64;
constexpr std::string_view kStemPunctuation = "-_.+!#&'=@[]^~";
// Device names on Windows, where a file cannot be given such a name even with an extension.
// isReservedName compares them without regard to case.
constexpr std::array<std::string_view, 26> kReservedNames{
    "CON",  "PRN",  "AUX",  "NUL",  "COM0", "COM1", "COM2",   "COM3",   "COM4",
    "COM5", "COM6", "COM7", "COM8", "COM9", "LPT0", "LPT1",   "LPT2",   "LPT3",
    "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$"};
// Indexed by the font code of a frame or button: code 3 is 12 points. Codes from 7 up have no
// entry and are written by addFont as they are.
constexpr std::array<unsigned, 7> kFontPoints{0, 8, 10, 12, 14, 16, 18};
// Indexed by icon pair: entry 0 goes with icons 0 and 1 of a button, entry 1 with icons 2 and 3.
constexpr std::array<Statement, 2> kStateIconStatements{Statement::kInactiveIcons,
                                                        Statement::kActiveIcons};
// The order must match that of Button::colours, as addButton uses one index for both.
constexpr std::array<Statement, kButtonStateCount> kStateColourStatements{
    Statement::kInactiveUnselectedColor, Statement::kInactiveSelectedColor,
    Statement::kActiveUnselectedColor, Statement::kActiveSelectedColor};

std::string foldedLower(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
  return folded;
}

// A picture's file name without its ".bmp".
std::string_view pictureStem(std::string_view fileName) {
  // The ending is matched with its case: "TV.bmp" gives "TV", while "TV.BMP" stays whole.
  return fileName.ends_with(".bmp") ? fileName.substr(0, fileName.size() - 4) : fileName;
}

// Bytes outside ASCII fail the test one by one, so a character of two bytes in UTF-8 becomes two
// underscores in safePictureStem.
bool isStemByte(unsigned char c) {
  return isAsciiLetter(c) || isAsciiDigit(c) || c == ' ' ||
         kStemPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

// Windows drops spaces and dots at the end of a file name, so two stems that differ only there
// would end up as one file. A stem of nothing but spaces and dots becomes empty.
void trimSpacesAndDots(std::string& stem) {
  const auto isTrimmed = [](char c) { return c == ' ' || c == '.'; };
  while (!stem.empty() && isTrimmed(stem.back())) stem.pop_back();
  std::size_t start = 0;
  while (start < stem.size() && isTrimmed(stem[start])) ++start;
  stem.erase(0, start);
}

bool isReservedName(std::string_view stem) {
  // Only the part before the first dot counts, without the spaces at its end: "con .tv" is tested
  // as "con" and is reserved, "console" is not.
  std::string_view first = stem.substr(0, stem.find('.'));
  while (!first.empty() && first.back() == ' ') first.remove_suffix(1);
  return std::any_of(kReservedNames.begin(), kReservedNames.end(),
                     [first](std::string_view name) { return equalsFolded(first, name); });
}

// An empty part brings no space with it: "Main" and "" give "Main", not "Main ".
std::string joinNames(std::string_view first, std::string_view second) {
  if (first.empty()) return std::string(second);
  if (second.empty()) return std::string(first);
  std::string joined(first);
  joined += ' ';
  joined += second;
  return joined;
}

std::string hexOfIrData(const std::vector<std::uint8_t>& data) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // Each two bytes take four digits and a space. The bytes 00 6D 00 22 become "006D 0022"; an odd
  // byte at the end stands as a group of two digits.
  hex.reserve(data.size() / 2 * 5);
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i % 2 == 0 && i != 0) hex += ' ';
    hex += kDigits[data[i] >> 4];
    hex += kDigits[data[i] & 0xF];
  }
  return hex;
}

// Takes minutes since midnight: 1170 gives "19:30". The hours are not limited, so 1500 gives
// "25:00".
std::string clockText(std::uint16_t minutes) {
  return formatText("%02u:%02u", static_cast<unsigned>(minutes / 60),
                    static_cast<unsigned>(minutes % 60));
}

Statement specialJumpStatement(SpecialJump jump) {
  switch (jump) {
    case SpecialJump::kForward:
      return Statement::kJumpForward;
    case SpecialJump::kBack:
      return Statement::kJumpBack;
    case SpecialJump::kScrollDown:
      return Statement::kScrollDown;
    case SpecialJump::kScrollUp:
      return Statement::kScrollUp;
    case SpecialJump::kMouseMode:
      return Statement::kMouseMode;
  }
  // Reached only by a value that is none of the enumerators; the switch handles each of those.
  return Statement::kMouseMode;
}

// Gives `node` an empty block: a block whose statements were all removed stays a block.
void openEmptyBlock(CsfNode& node) { node.removeChild(node.addChild()); }

// Writes one configuration as CSF; see csfFromCcf.
class CsfBuilder {
 public:
  // The configuration is held by reference and must outlive the builder. The tables are sized
  // here, one entry for each icon, button, frame or timer, and are later indexed with the
  // configuration's own indices without a range check. Those indices must therefore be in range,
  // or kNone where the code tests for it.
  CsfBuilder(const Configuration& configuration, PictureNamer namer,
             std::span<const PictureFile> knownPictures)
      : config_(configuration),
        colour_(isColour(configuration.header.capability)),
        layout_(deviceLayoutOf(configuration.header.capability)),
        screen_(screenFor(configuration.header.capability, configuration.header.screenSize)),
        iconNames_(configuration.icons.size()),
        buttonPlaces_(configuration.buttons.size()),
        frameWritten_(configuration.frames.size(), false),
        timerNumbers_(configuration.timers.size(), 0),
        inTimerChain_(configuration.timers.size(), false),
        namer_(std::move(namer)),
        knownPictures_(knownPictures, configuration.header.capability),
        names_(configuration) {}

  std::vector<PictureFile> build(CsfNode& root);

 private:
  // Where a button was first written: its number, panel and device.
  struct ButtonPlace {
    std::uint32_t number = 0;  // 0 while it was not written
    Index panel = kNone;
    Index device = kNone;
  };
  // An AliasDeviceButton whose text is set once every button has its number.
  struct PendingAlias {
    // Points into the tree while more nodes are added to it, so a node must keep its address when
    // its list grows. `action` likewise points into the configuration.
    CsfNode* node;
    const Action* action;
    // The device being written when the alias was met, kNone for a timer or template panel. It is
    // kept because device_ has moved on by the time resolveAliases runs.
    Index holder;
    ActionHolder where;
  };

  void numberTimers();
  void addHeader(CsfNode& root);
  void addDeviceList(CsfNode& parent, const std::vector<Index>& devices);
  void addDevice(CsfNode& parent, Index device);
  void addDeviceFlags(CsfNode& node, const Device& device);
  void addHardKey(CsfNode& node, const Device& device, HardKey key);
  void addPanel(CsfNode& parent, Index panel, Statement statement);
  void addElements(CsfNode& panelNode, const Panel& panel, std::size_t first);
  CsfNode& addFrame(CsfNode& parent, const Child& child);
  void addButton(CsfNode& parent, const Child& child);
  void addTimer(CsfNode& root, Index timer);
  void addActionList(CsfNode& node, const ActionList& actions);
  void addAction(CsfNode& list, const Action& action);
  void resolveAliases();

  void addFont(CsfNode& node, std::uint8_t font);
  void addTextOptions(CsfNode& node, TextOptions options);
  void findKnownPictures();
  std::string pictureName(Index icon, std::string_view base);
  std::string pictureFileName(Index icon, std::string_view base);
  std::string colourText(std::uint8_t value) const;
  std::string deviceReference(Index device);
  std::string cleanText(std::string_view text);
  std::string quoted(std::string_view text);
  // A quoted text, or nothing for a null one.
  std::string quotedOrNone(const std::optional<std::string>& text) {
    return text ? quoted(*text) : std::string();
  }
  // A null name gives an empty pair of quotes here, where quotedOrNone gives nothing: in a list of
  // arguments the ones after it must keep their places.
  std::string nameOf(const std::optional<std::string>& name) {
    return quoted(name.value_or(std::string()));
  }
  bool isBackgroundFrame(const Child& child) const;

  const Configuration& config_;
  const bool colour_;
  const DeviceLayout layout_;
  const std::pair<std::uint16_t, std::uint16_t> screen_;
  std::vector<std::string> iconNames_;  // by icon: its name in the CSF once written
  std::vector<ButtonPlace> buttonPlaces_;
  // By frame: whether its children have been written. This holds across all panels, not just for
  // the current one.
  std::vector<bool> frameWritten_;
  // By timer: its number in the CSF, counted from 1. While numberTimers runs, 0 marks a timer that
  // has none yet.
  std::vector<std::uint32_t> timerNumbers_;
  std::vector<bool> inTimerChain_;
  std::vector<PendingAlias> pendingAliases_;
  std::vector<PictureFile> pictures_;
  PictureNamer namer_;
  const KnownPictures knownPictures_;
  std::vector<const std::string*> knownNames_;  // by icon: the known picture it shows, or null
  // The known names already used as file names, so that only one icon gets each of them unchanged.
  std::unordered_set<std::string> knownNamesGiven_;
  NameReferences names_;
  // Must be set before each call that writes actions: the name checks receive it, and a pending
  // alias keeps a copy.
  ActionHolder holder_;  // whose actions are being written
  // Counts placements, not buttons: a button that stands in two places uses up two numbers.
  std::uint32_t nextButtonNumber_ = 1;
  std::size_t brokenTexts_ = 0;
  std::size_t sharedFrames_ = 0;
  // The device and panel being written; kNone outside them.
  Index device_ = kNone;
  Index panel_ = kNone;
};

std::vector<PictureFile> CsfBuilder::build(CsfNode& root) {
  // Has to come before the first picture is named, or an icon named after its panel could take the
  // name of a known picture.
  findKnownPictures();
  // An action may set a timer that is written much later, so all numbers must be fixed before the
  // first action.
  numberTimers();
  root.setText(statementCall(Statement::kPronto, quotedOrNone(config_.header.version)));
  addHeader(root);
  for (const Index panel : config_.templatePanels) addPanel(root, panel, Statement::kTemplatePanel);
  if (!config_.home.empty())
    addDeviceList(root.addChildText(statementCall(Statement::kHome)), config_.home);
  if (!config_.macros.empty())
    addDeviceList(root.addChildText(statementCall(Statement::kMacros)), config_.macros);
  for (const Index timer : config_.timerChain) addTimer(root, timer);
  // Timers outside the chain come after it, in index order, which is also the order in which
  // numberTimers numbered them. addTimer marks them as hidden.
  for (Index timer = 0; timer < config_.timers.size(); ++timer) {
    if (!inTimerChain_[timer]) addTimer(root, timer);
  }
  addDeviceList(root, config_.deviceList);
  // Runs after the last device, as an alias may point to a button further on. It also quotes
  // names, so it has to precede the report on line breaks.
  resolveAliases();
  if (brokenTexts_ != 0) {
    reportWarning("%zu texts held line breaks, written as spaces: a CSF statement is one line",
                  brokenTexts_);
  }
  if (sharedFrames_ != 0) {
    reportWarning(
        "%zu frames stand in more than one place; their elements are written at the first only",
        sharedFrames_);
  }
  // A member is not moved implicitly on return, hence the std::move. It leaves the builder without
  // its pictures, so build serves for one call.
  return std::move(pictures_);
}

// Numbers the chain first and then the rest by index. With three timers and the chain 2, 0, timer
// 2 gets 1, timer 0 gets 2 and timer 1 gets 3. A timer met twice in the chain keeps its first
// number.
void CsfBuilder::numberTimers() {
  std::uint32_t next = 1;
  for (const Index timer : config_.timerChain) {
    inTimerChain_[timer] = true;
    if (timerNumbers_[timer] == 0) timerNumbers_[timer] = next++;
  }
  for (std::uint32_t& number : timerNumbers_) {
    if (number == 0) number = next++;
  }
}

void CsfBuilder::addHeader(CsfNode& root) {
  const Header& header = config_.header;
  if (const RemoteModel* model = modelForCapability(header.capability)) {
    std::string text = statementLine(Statement::kModel, inQuotes(model->name));
    std::string others;
    for (const RemoteModel& other : remoteModels()) {
      // The model itself is left out by address, so modelForCapability has to return a pointer
      // into the same table that remoteModels() lists.
      if (other.capability == header.capability && &other != model) {
        others += (others.empty() ? " " : ", ") + std::string(other.name);
      }
    }
    // Several models can share one capability. The first is the statement's value and the others
    // go into a comment, so the reader of the CSF sees that the choice is not certain.
    if (!others.empty()) text += " /* or" + others + ": the file does not tell */";
    root.addChildText(text);
  } else {
    // A capability that matches no known model is kept as a raw number, so it is not lost.
    root.addChildText(
        statementLine(Statement::kCapability, formatText("0x%08X", header.capability)));
  }
  root.addChildText(statementLine(
      Statement::kDate, formatText("%u,%u,%u,%u,%u,%u", header.year, header.month, header.day,
                                   header.hour, header.minute, header.second)));
  root.addChildText(statementLine(Statement::kAttributes, formatText("0x%X", header.attributes)));
  // Colour models get the statement even for 0; for gray ones it appears only when there is a
  // value to keep. The transparent colour and the screen below follow the same pattern for the
  // custom layout.
  if (colour_ || header.channelId != 0)
    root.addChildText(statementLine(Statement::kChannelId, formatText("%u", header.channelId)));
  if (!header.timersHeader) root.addChildText(statementLine(Statement::kNoTimersHeader));
  if (layout_ == DeviceLayout::kCustom || header.transparentColour != 0) {
    root.addChildText(
        statementLine(Statement::kTransparentColour, formatText("%u", header.transparentColour)));
  }
  if (layout_ == DeviceLayout::kCustom || header.screenSize != 0) {
    // The upper and lower 16 bits are written as two numbers: 0x00F00140 becomes "240,320".
    root.addChildText(statementLine(Statement::kScreen, formatText("%u,%u", header.screenSize >> 16,
                                                                   header.screenSize & 0xFFFFu)));
  }
}

void CsfBuilder::addDeviceList(CsfNode& parent, const std::vector<Index>& devices) {
  for (const Index device : devices) addDevice(parent, device);
}

void CsfBuilder::addDevice(CsfNode& parent, Index index) {
  const Device& device = config_.devices[index];
  // While this is set, references to this device are written as "this" and buttons note it as
  // their place. It is reset at the end, so that timers and template panels belong to no device.
  device_ = index;
  CsfNode& node = parent.addChildText(statementCall(Statement::kDevice, quotedOrNone(device.name)));
  addDeviceFlags(node, device);
  if (device.rfExtender != 0)
    node.addChildText(statementLine(Statement::kRfExtender, formatText("%u", device.rfExtender)));
  if (device.iconUnselected != kNone || device.iconSelected != kNone) {
    const std::string base = device.name.value_or(std::string());
    // The two names are taken in separate statements to fix their order. Inside one expression the
    // order of evaluation would be open, and with it which icon gets the plain name and which the
    // number.
    const std::string unselected = pictureName(device.iconUnselected, base);
    const std::string selected = pictureName(device.iconSelected, base);
    node.addChildText(
        statementLine(Statement::kDeviceIcons, quoted(unselected) + "," + quoted(selected)));
  }
  if (device.onSelect) {
    holder_ = {{ElementKind::kDevice, index}, "OnSelect actions"};
    addActionList(node.addChildText(statementCall(Statement::kOnSelect)), *device.onSelect);
  }
  const std::span<const HardKey> record = recordKeys(layout_);
  for (const HardKey key : record) addHardKey(node, device, key);
  // The keys in the layout's record came first, in record order. This pass adds the remaining keys
  // the device holds data for, so that none is dropped; addHardKey writes nothing for a key
  // without data.
  for (std::size_t k = 0; k < kHardKeyCount; ++k) {
    const auto key = static_cast<HardKey>(k);
    if (std::find(record.begin(), record.end(), key) == record.end()) {
      addHardKey(node, device, key);
    }
  }
  for (const Index panel : device.panels) addPanel(node, panel, Statement::kPanel);
  device_ = kNone;
}

void CsfBuilder::addDeviceFlags(CsfNode& node, const Device& device) {
  struct Flag {
    std::uint8_t bit;
    Statement statement;
  };
  static constexpr std::array<Flag, 5> kFlags{
      {{kDeviceReadOnly, Statement::kReadOnly},
       {kDeviceTimerGroup, Statement::kTimerGroup},
       {kDeviceNeedsProgramming, Statement::kNeedsProgramming},
       {kDeviceHasSeparator, Statement::kSeparator},
       {kDeviceTemplate, Statement::kTemplate}}};
  // Starts with all bits and loses each one that has a statement of its own. What is left is
  // written as a number, so unnamed bits are kept too.
  std::uint8_t others = device.attributes;
  for (const Flag& flag : kFlags) {
    if ((device.attributes & flag.bit) != 0) node.addChildText(statementLine(flag.statement));
    others = static_cast<std::uint8_t>(others & ~flag.bit);
  }
  if (others != 0)
    node.addChildText(statementLine(Statement::kDeviceAttributes, formatText("0x%02X", others)));
}

// Three outcomes: neither actions nor label writes nothing, a label alone gives a statement ending
// in a semicolon, and actions give a block. An action list that is present but empty still gets
// its block, which keeps it distinct from no list.
void CsfBuilder::addHardKey(CsfNode& node, const Device& device, HardKey key) {
  const std::optional<ActionList>& actions = device.keys[static_cast<std::size_t>(key)];
  const std::optional<SoftKey> softKey = softKeyOf(key);
  // Only soft keys have a label; for the other keys this is null and the parentheses stay empty.
  const std::optional<std::string>* label =
      softKey ? &device.labels[static_cast<std::size_t>(*softKey)] : nullptr;
  const bool hasLabel = label && label->has_value();
  if (!actions && !hasLabel) return;
  std::string text(hardKeyName(key));
  text += '(';
  if (hasLabel) text += quoted(**label);
  text += ')';
  if (!actions) {
    node.addChildText(text + ";");
    return;
  }
  holder_ = {{ElementKind::kDevice, device_}, std::string(hardKeyName(key)) + " key"};
  addActionList(node.addChildText(text), *actions);
}

void CsfBuilder::addPanel(CsfNode& parent, Index index, Statement statement) {
  const Panel& panel = config_.panels[index];
  // Read by addFrame and addButton for picture names and button places, so it must be set before
  // addElements runs.
  panel_ = index;
  CsfNode& node = parent.addChildText(statementCall(statement, quotedOrNone(panel.name)));
  if (panel.hidden) node.addChildText(statementLine(Statement::kHidden));
  std::size_t first = 0;
  // Only the first child can be the background. It is expressed by the panel's colours, and the
  // walk then starts at child 1; a similar frame further on is written as an ordinary frame.
  if (!panel.children.empty() && isBackgroundFrame(panel.children.front())) {
    const Frame& frame = config_.frames[panel.children.front().index];
    // The background frame takes the panel's text colour, Black unless the panel sets one.
    if (frame.colour.foreground != 0) {
      node.addChildText(statementLine(Statement::kTextColor, colourText(frame.colour.foreground)));
    }
    node.addChildText(statementLine(Statement::kBackColor, colourText(frame.colour.background)));
    first = 1;
  }
  addElements(node, panel, first);
  if (!node.hasBlock()) openEmptyBlock(node);
  panel_ = kNone;
}

// The frame is not written itself, so it may hold nothing that the two colour statements would
// lose: no name, icon, children, font or text options, and exactly the size of the screen at its
// origin. The colours are not tested, since addPanel writes them.
bool CsfBuilder::isBackgroundFrame(const Child& child) const {
  if (child.kind != Child::Kind::kFrame || child.x != 0 || child.y != 0) return false;
  const Frame& frame = config_.frames[child.index];
  return frame.width == screen_.first && frame.height == screen_.second && !frame.name &&
         frame.icon == kNone && frame.children.empty() && frame.font == 0 &&
         frame.textOptions.bits == 0;
}

// Walks the nested frames depth first with a stack of its own instead of recursion, so deep
// nesting does not use up the call stack. Children are written in order, and a frame's elements
// come before its next sibling.
void CsfBuilder::addElements(CsfNode& panelNode, const Panel& panel, std::size_t first) {
  // One entry per open panel or frame: its children, the next one to write and its node.
  struct Open {
    const std::vector<Child>* children;
    std::size_t next;
    CsfNode* node;
  };
  std::vector<Open> open{{&panel.children, first, &panelNode}};
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next == top.children->size()) {
      open.pop_back();
      continue;
    }
    // `next` advances before anything is pushed, because push_back may move the entries and leave
    // `top` dangling. `child` and `parent` refer to the configuration and the tree, so they stay
    // valid.
    const Child& child = (*top.children)[top.next++];
    CsfNode& parent = *top.node;
    if (child.kind == Child::Kind::kButton) {
      addButton(parent, child);
      continue;
    }
    // A repeated frame still gets its own node with position, colours and icon; only its elements
    // are left out.
    CsfNode& frameNode = addFrame(parent, child);
    if (frameWritten_[child.index]) {
      ++sharedFrames_;
      continue;
    }
    // Set before the children are visited, so a frame that contains itself is not entered again.
    // Each frame is entered at most once, which guarantees that the loop ends.
    frameWritten_[child.index] = true;
    open.push_back({&config_.frames[child.index].children, 0, &frameNode});
  }
}

CsfNode& CsfBuilder::addFrame(CsfNode& parent, const Child& child) {
  const Frame& frame = config_.frames[child.index];
  // Names are joined as bytes, not formatted: a name may hold a NUL byte.
  CsfNode& node = parent.addChildText(statementCall(
      Statement::kFrame,
      quotedOrNone(frame.name) + commaNumbers({child.x, child.y, frame.width, frame.height})));
  node.addChildText(statementCall(Statement::kTextColor, colourText(frame.colour.foreground)));
  node.addChildText(statementLine(Statement::kBackColor, colourText(frame.colour.background)));
  addFont(node, frame.font);
  addTextOptions(node, frame.textOptions);
  if (frame.icon != kNone) {
    // The panel and frame names together suggest the file name: "Main" and "Logo" give "Main
    // Logo.bmp" if that is free. If the icon already has a file, this base is not used.
    const std::string base = joinNames(config_.panels[panel_].name.value_or(std::string()),
                                       frame.name.value_or(std::string()));
    node.addChildText(statementLine(Statement::kIcon, quoted(pictureName(frame.icon, base))));
  }
  return node;
}

void CsfBuilder::addButton(CsfNode& parent, const Child& child) {
  const Button& button = config_.buttons[child.index];
  const std::uint32_t number = nextButtonNumber_++;
  ButtonPlace& place = buttonPlaces_[child.index];
  // The first placement wins, and aliases to a button that stands in several places refer to that
  // one.
  if (place.number == 0) place = {number, panel_, device_};
  CsfNode& node = parent.addChildText(
      statementCall(Statement::kButton,
                    quotedOrNone(button.label) +
                        commaNumbers({child.x, child.y, button.width, button.height, number})) +
      " /* Button " + std::to_string(number) + " */");
  for (std::size_t state = 0; state < kButtonStateCount; ++state) {
    const ColourPair& colours = button.colours[state];
    node.addChildText(
        statementLine(kStateColourStatements[state],
                      colourText(colours.background) + "," + colourText(colours.foreground)));
  }
  addFont(node, button.font);
  addTextOptions(node, button.textOptions);
  if (button.idTag) node.addChildText(statementLine(Statement::kIdTag, quoted(*button.idTag)));
  const std::string base = joinNames(config_.panels[panel_].name.value_or(std::string()),
                                     button.label.value_or(std::string()));
  // Pair 0 holds icons 0 and 1, pair 1 icons 2 and 3, unselected before selected. Equal icons are
  // written once. With icons 5, 5, kNone, 7 the first statement has one name, and the second has
  // an empty text followed by the name of icon 7.
  for (std::size_t pair = 0; pair < 2; ++pair) {
    const Index unselected = button.icons[2 * pair];
    const Index selected = button.icons[2 * pair + 1];
    if (unselected == kNone && selected == kNone) continue;
    // Named before the selected icon, so when both are new and want the same base, the unselected
    // one gets the name without a number.
    std::string icons = quoted(pictureName(unselected, base));
    if (selected != unselected) icons.append(",").append(quoted(pictureName(selected, base)));
    node.addChildText(statementLine(kStateIconStatements[pair], icons));
  }
  if (button.actions) {
    holder_ = {{ElementKind::kButton, child.index}, {}};
    addActionList(node.addChildText(statementCall(Statement::kAction)), *button.actions);
  }
}

void CsfBuilder::addTimer(CsfNode& root, Index index) {
  const Timer& timer = config_.timers[index];
  CsfNode& node =
      root.addChildText(statementCall(Statement::kTimer, formatText("%u", timerNumbers_[index])));
  // Tells a timer that exists only in the table from one in the chain, as both kinds are written
  // as Timer statements under the root.
  if (!inTimerChain_[index]) node.addChildText(statementLine(Statement::kHidden));
  CsfNode& start = node.addChildText(statementCall(
      Statement::kStart,
      formatText("0x%02X,\"%s\"", timer.startDays, clockText(timer.startMinutes).c_str())));
  // Set anew for each of the two actions, so that a message can tell the start action from the end
  // action.
  holder_ = {{ElementKind::kTimer, index}, "start action"};
  addAction(start, timer.startAction);
  CsfNode& end = node.addChildText(statementCall(
      Statement::kEnd,
      formatText("0x%02X,\"%s\"", timer.endDays, clockText(timer.endMinutes).c_str())));
  holder_ = {{ElementKind::kTimer, index}, "end action"};
  addAction(end, timer.endAction);
}

void CsfBuilder::addActionList(CsfNode& node, const ActionList& actions) {
  for (const Action& action : actions) addAction(node, action);
  if (!node.hasBlock()) openEmptyBlock(node);
}

// Adds one statement to `list` for the action, whatever its type, so the order and number of
// actions are kept. Jumps and aliases refer to their targets by name, and names_ is asked about
// each such reference before it is written.
void CsfBuilder::addAction(CsfNode& list, const Action& action) {
  switch (action.type) {
    case ActionType::kNoAction:
      list.addChildText(statementLine(Statement::kNoAction));
      return;
    case ActionType::kIr: {
      // An action without a code keeps its place in the list as a statement with an empty text.
      if (action.irCode == kNone) {
        list.addChildText(statementLine(Statement::kIR, "\"\""));
        return;
      }
      const IrCode& code = config_.irCodes[action.irCode];
      std::string arguments = inQuotes(hexOfIrData(code.data));
      if (code.name) arguments.append(",").append(quoted(*code.name));
      list.addChildText(statementLine(Statement::kIR, arguments));
      return;
    }
    case ActionType::kButtonAlias:
      // The empty node holds the alias's place in the list, while its text has to wait for the
      // button numbers. holder_ is copied because it changes with the next list.
      pendingAliases_.push_back({&list.addChild(), &action, device_, holder_});
      return;
    case ActionType::kJump:
    case ActionType::kMarantzJump:
      // A special jump has no target, so neither the name check nor the device and panel lookups
      // apply to it.
      if (action.special) {
        list.addChildText(statementLine(specialJumpStatement(*action.special)));
        return;
      }
      names_.checkJump(holder_, action.device, action.panel, action.device == device_);
      list.addChildText(statementLine(
          Statement::kJumpDevicePanel,
          deviceReference(action.device) + ", " +
              nameOf(action.panel == kNone ? std::nullopt : config_.panels[action.panel].name)));
      return;
    case ActionType::kDelay:
      list.addChildText(statementLine(Statement::kDelay, std::to_string(action.value)));
      return;
    case ActionType::kKeyAlias: {
      names_.checkDevice(holder_, "key alias", action.device, action.device == device_);
      const std::span<const HardKey> codes = keyCodes(layout_);
      // The value is a position in the key table of this layout. One beyond the table's end is
      // written as a plain number, without quotes.
      const std::string key = action.value < codes.size()
                                  ? inQuotes(hardKeyName(codes[action.value]))
                                  : formatText("%u", action.value);
      list.addChildText(
          statementLine(Statement::kAliasDeviceKey, deviceReference(action.device) + "," + key));
      return;
    }
    case ActionType::kDeviceAlias:
      names_.checkDevice(holder_, "device alias", action.device, action.device == device_);
      list.addChildText(statementLine(Statement::kAliasDevice, deviceReference(action.device)));
      return;
    case ActionType::kTimer:
      // Number 0 stands for no timer, which cannot clash with a real one since numbering starts at
      // 1.
      list.addChildText(statementLine(
          Statement::kSetTimer,
          formatText("%u", action.timer == kNone ? 0U : timerNumbers_[action.timer])));
      return;
    case ActionType::kBeep:
      // The value packs three numbers: the top byte, written times 10, then the middle 16 bits and
      // the low byte. 0x0A03E832 becomes "100,1000,50".
      list.addChildText(statementLine(
          Statement::kBeep, formatText("%u,%u,%u", (action.value >> 24) * 10,
                                       (action.value >> 8) & 0xFFFFu, action.value & 0xFFu)));
      return;
    case ActionType::kUnknown:
      list.addChildText(
          statementLine(Statement::kUnknownAction,
                        formatText("%u,0x%X,0x%X", action.rawType, action.rawP1, action.rawP2)));
      return;
  }
}

// Gives each placeholder node its text, now that the places of all buttons are known. device_ no
// longer tells whose list an alias stands in, so "this" is decided with the saved holder and not
// by deviceReference.
void CsfBuilder::resolveAliases() {
  for (const PendingAlias& alias : pendingAliases_) {
    const Action& action = *alias.action;
    const ButtonPlace place = action.button == kNone ? ButtonPlace{} : buttonPlaces_[action.button];
    // The device where the button was actually written goes before the one the action names. The
    // latter is used when the button was not written or stands on a template panel, which belongs
    // to no device.
    const Index device = place.number != 0 && place.device != kNone ? place.device : action.device;
    const bool same = device != kNone && device == alias.holder;
    names_.checkButtonAlias(alias.where, device, action.button, same);
    const std::string deviceText =
        same ? std::string("\"this\"")
             : nameOf(device == kNone ? std::nullopt : config_.devices[device].name);
    const std::string panelText =
        nameOf(place.panel == kNone ? std::nullopt : config_.panels[place.panel].name);
    const std::string buttonText =
        nameOf(action.button == kNone ? std::nullopt : config_.buttons[action.button].label);
    // No placement means no number and no panel name. The alias is still written, with an empty
    // panel name, so the action list keeps its length.
    if (place.number == 0) {
      std::string shown = buttonText;  // a message is a C string: a NUL byte would end it
      std::replace(shown.begin(), shown.end(), '\0', '?');
      reportWarning(
          "a button alias names button %s, which stands on no panel: written with number 0",
          shown.c_str());
    }
    alias.node->setText(statementLine(Statement::kAliasDeviceButton,
                                      deviceText + "," + panelText + "," + buttonText +
                                          commaNumbers({place.number})) +
                        " /* Reference to Button " + std::to_string(place.number) + " */");
  }
}

void CsfBuilder::addFont(CsfNode& node, std::uint8_t font) {
  // Known codes are written in points, so code 4 gives 14. Others go into a different statement,
  // so that a raw code is not read as a size.
  if (font < kFontPoints.size()) {
    node.addChildText(statementLine(Statement::kFont, std::to_string(kFontPoints[font])));
  } else {
    node.addChildText(statementLine(Statement::kFontCode, formatText("%u", font)));
  }
}

// Bits 0 and 1 hold the alignment and bit 7 the word wrap: 0x82 gives Right and WordWrap. An
// alignment of 3 or any other bit, as in 0x10, cannot be said with these statements, so the whole
// byte is written in hex. Alignment 0 writes nothing.
void CsfBuilder::addTextOptions(CsfNode& node, TextOptions options) {
  constexpr std::uint8_t kAlignment = 0x03;
  constexpr std::uint8_t kWordWrap = 0x80;
  const unsigned alignment = options.bits & kAlignment;
  if ((options.bits & ~(kAlignment | kWordWrap)) != 0 || alignment == 3) {
    node.addChildText(statementLine(Statement::kTextOptions, formatText("0x%02X", options.bits)));
    return;
  }
  if (alignment == 1) node.addChildText(statementLine(Statement::kTextAlign, "Left"));
  if (alignment == 2) node.addChildText(statementLine(Statement::kTextAlign, "Right"));
  if ((options.bits & kWordWrap) != 0) node.addChildText(statementLine(Statement::kWordWrap));
}

// Notes the icons that show a known picture, and keeps those pictures' names from the others.
void CsfBuilder::findKnownPictures() {
  knownNames_.assign(config_.icons.size(), nullptr);
  for (Index icon = 0; icon < config_.icons.size(); ++icon) {
    knownNames_[icon] = knownPictures_.nameOf(config_.icons[icon]);
    // Several icons may show the same picture; reserving its name again changes nothing.
    if (knownNames_[icon] != nullptr) namer_.reserve(pictureStem(*knownNames_[icon]));
  }
}

// Makes the file on an icon's first use and returns the same name for each later use, so an icon
// shared by many buttons yields one file. An empty entry in iconNames_ means not yet made, and
// kNone gives an empty name.
std::string CsfBuilder::pictureName(Index icon, std::string_view base) {
  if (icon == kNone) return std::string();
  std::string& name = iconNames_[icon];
  if (name.empty()) {
    PictureFile picture{pictureFileName(icon, base), bmpOfIcon(config_.icons[icon])};
    // Has to be read before the picture is moved into the list on the next line.
    name = csfPictureName(picture.name);
    pictures_.push_back(std::move(picture));
  }
  return name;
}

// The first icon to show a known picture takes its name; another icon of the same pixels is
// named after it as well, with a number.
std::string CsfBuilder::pictureFileName(Index icon, std::string_view base) {
  // For a known "TV.bmp" the first icon gets that name. A second one asks take for "TV", finds the
  // stem reserved by findKnownPictures, and gets "TV 2.bmp".
  const std::string* known = knownNames_[icon];
  if (known == nullptr) return namer_.take(base);
  if (knownNamesGiven_.insert(*known).second) return *known;
  return namer_.take(pictureStem(*known));
}

// Gray models use the value as an index into the gray names. Colour models have names for just the
// four indices of kNamedColourIndices: 252 gives the second gray name, 251 is written as a number.
std::string CsfBuilder::colourText(std::uint8_t value) const {
  if (!colour_) {
    return value < kGrayNames.size() ? std::string(kGrayNames[value]) : formatText("%u", value);
  }
  for (std::size_t level = 0; level < kGrayCount; ++level) {
    if (value == kNamedColourIndices[level]) return std::string(kGrayNames[level]);
  }
  return formatText("%u", value);
}

std::string CsfBuilder::deviceReference(Index device) {
  // The test for kNone matters outside a device, where device_ is kNone too: without it a missing
  // device would be written as "this".
  if (device != kNone && device == device_) return "\"this\"";
  const std::string name =
      device == kNone ? std::string() : config_.devices[device].name.value_or(std::string());
  return quoted(name);
}

std::string CsfBuilder::quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result += '"';
  result += cleanText(text);
  result += '"';
  return result;
}

std::string CsfBuilder::cleanText(std::string_view text) {
  std::string clean(text);
  bool broken = false;
  for (char& c : clean) {
    // Each break character becomes one space, so "\r\n" gives two and the length stays the same.
    // The text is counted once, however many breaks it held.
    if (c == '\n' || c == '\r') {
      c = ' ';
      broken = true;
    }
  }
  if (broken) ++brokenTexts_;
  return clean;
}

}  // namespace

// Names are compared in lower case, as some file systems do not tell "TV.bmp" from "tv.bmp".
// Asking three times for "TV" gives "TV.bmp", "TV 2.bmp" and "TV 3.bmp".
std::string PictureNamer::take(std::string_view base) {
  const std::string stem = safePictureStem(base);
  std::string folded = foldedLower(stem);
  if (taken_.insert(folded).second) return stem + ".bmp";
  // Remembers the next number to try for this stem, so a long run of equal names does not start
  // again at 2 each time. try_emplace leaves an existing count alone.
  std::uint32_t& suffix = suffix_.try_emplace(folded, 2).first->second;
  for (;; ++suffix) {
    const std::string candidate = stem + formatText(" %u", suffix);
    // Numbered names are recorded as well. If "TV 2" was already taken as a base of its own, the
    // loop moves on to 3.
    if (taken_.insert(foldedLower(candidate)).second) {
      ++suffix;
      return candidate + ".bmp";
    }
  }
}

// Takes the stem without ".bmp" and does not pass it through safePictureStem, so it blocks a later
// name only if it is already in the form that take produces.
void PictureNamer::reserve(std::string_view stem) { taken_.insert(foldedLower(stem)); }

// Replaces each byte that is not allowed with '_', trims, cuts to the limit and trims again. The
// result is never empty: "" and "..." both give "icon", and "con" gives "_con".
std::string safePictureStem(std::string_view base) {
  std::string stem;
  stem.reserve(std::min(base.size(), kMaxStem * 2));
  for (const char c : base) {
    stem += isStemByte(static_cast<unsigned char>(c)) ? c : '_';
    // Reads up to twice the limit, which leaves text to fill the stem after leading spaces and
    // dots are trimmed, yet bounds the work for a very long name.
    if (stem.size() >= kMaxStem * 2) break;
  }
  trimSpacesAndDots(stem);
  if (stem.size() > kMaxStem) stem.resize(kMaxStem);
  // The cut may have left a space or a dot at the end, hence the second trim.
  trimSpacesAndDots(stem);
  if (stem.empty()) return "icon";
  if (isReservedName(stem)) stem.insert(stem.begin(), '_');
  return stem;
}

// The CSF names pictures with a backslash after the folder, while PictureFile::name holds the bare
// file name.
std::string csfPictureName(std::string_view fileName) {
  return std::string(kPictureFolder) + "\\" + std::string(fileName);
}

std::string bmpOfIcon(const Icon& icon) {
  // Widened before multiplying, so the product is not computed in int.
  const std::size_t pixelCount = std::size_t{icon.width} * icon.height;
  std::vector<std::uint8_t> pixels = icon.pixels;
  switch (icon.encoding) {
    case IconEncoding::kGray4:
      // Makes the count match the size: missing pixels become 0 and surplus ones are dropped. The
      // mask then keeps each value inside the palette of four grays.
      pixels.resize(pixelCount, 0);
      for (std::uint8_t& pixel : pixels) pixel &= 3;
      return encodeIndexedBmp(icon.width, icon.height, 4, grayPalette(), pixels);
    case IconEncoding::kTwoLevel: {
      // Here missing pixels are filled with the foreground level, not with 0.
      pixels.resize(pixelCount, icon.foregroundLevel);
      const std::array<BmpColour, 2> palette{grayPalette()[icon.foregroundLevel & 3u],
                                             grayPalette()[icon.backgroundLevel & 3u]};
      for (std::uint8_t& pixel : pixels) {
        // Index 0 is the foreground and 1 the background. A pixel of neither level counts as
        // foreground, and if both levels are equal, every pixel gets 0. With foreground 3 and
        // background 0, the pixels 3, 0, 2 become 0, 1, 0.
        pixel = pixel == icon.backgroundLevel && pixel != icon.foregroundLevel ? 1 : 0;
      }
      return encodeIndexedBmp(icon.width, icon.height, 1, palette, pixels);
    }
    case IconEncoding::kColour256:
      // No mask is needed here: the palette has 256 entries, one for each value of a byte.
      pixels.resize(pixelCount, 0);
      return encodeIndexedBmp(icon.width, icon.height, 8, remotePalette(), pixels);
    case IconEncoding::kArgb32:
      // These pixels take four bytes each, so the buffer has four times the pixel count.
      pixels.resize(4 * pixelCount, 0);
      return encodeArgbBmp(icon.width, icon.height, pixels);
  }
  return std::string();
}

std::vector<PictureFile> csfFromCcf(const Configuration& configuration, CsfNode& root,
                                    PictureNamer namer,
                                    std::span<const PictureFile> knownPictures) {
  // A new builder for each call, so numbers and names start afresh. The pictures come back in the
  // order in which the CSF first names them.
  return CsfBuilder(configuration, std::move(namer), knownPictures).build(root);
}

}  // namespace carousix::mapping
