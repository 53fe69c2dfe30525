// The compiler's element section: panels, their looks, frames and buttons, placed on the screen.
#include <algorithm>

#include "csf/gray_names.h"
#include "mapping/ccf_from_csf_internal.h"

namespace carousix::mapping::compiler {

using csf::Statement;
using picture::Gray;
using picture::grayIndex;

// ---- Panels and elements ----

Look Compiler::defaultLook() const {
  // The look a panel starts from. The panel's own statements change it, and each frame and button
  // then works on a copy of the result. namedColour turns a gray level into the colour value used
  // for this model, so the levels are not stored directly.
  Look look;
  look.text = namedColour(grayIndex(Gray::kBlack));
  look.back = namedColour(grayIndex(Gray::kWhite));
  look.pairs.fill(
      ColourPair{namedColour(grayIndex(Gray::kWhite)), namedColour(grayIndex(Gray::kDarkGray))});
  return look;
}

// Reads a colour given by name or by number. Names are tried first, and a number from 0 to 255 is
// an entry of the palette, not a gray level, on gray models too.
bool Compiler::colourArgument(const csf::CsfNode& node, const csf::Argument& argument,
                              std::uint8_t& colour) const {
  for (std::size_t level = 0; level < csf::kGrayNames.size(); ++level) {
    if (sameName(argument.text, csf::kGrayNames[level])) {
      // The position in kGrayNames is the gray level, so the order of that table matters.
      colour = namedColour(static_cast<std::uint8_t>(level));
      return true;
    }
  }
  const std::optional<std::uint32_t> index = csf::parseNumber(argument.text);
  if (!index || *index > 0xFF) {
    return fail(node, "\"%.*s\" is no colour: Black, DarkGray, LightGray, White or 0 to 255",
                size(argument.text), argument.text.data());
  }
  const auto entry = static_cast<std::uint8_t>(*index);
  // A colour model keeps the entry as written; any other gets the gray level nearest to the
  // entry's palette colour.
  colour = isColour(capability_) ? entry : nearestGrayLevel(paletteRgb(entry));
  return true;
}

// Applies one look statement, for panels, frames and buttons alike. The caller must pass only look
// statements: whatever matches none of the tests is read as TextOptions at the end. `inPanel`
// matters for BackColor alone.
bool Compiler::readLook(const csf::CsfNode& node, const csf::StatementFields& fields,
                        Statement statement, Look& look, bool inPanel) const {
  // The order here is the order of the states in look.pairs, as the position found is used as the
  // index there.
  static constexpr std::array<Statement, kButtonStateCount> kPairs{
      Statement::kInactiveUnselectedColor, Statement::kInactiveSelectedColor,
      Statement::kActiveUnselectedColor, Statement::kActiveSelectedColor};
  for (std::size_t state = 0; state < kPairs.size(); ++state) {
    if (statement != kPairs[state]) continue;
    ColourPair& pair = look.pairs[state];
    // The background is written first in the CSF and the foreground second.
    return expectArguments(node, fields, 2, 2) &&
           colourArgument(node, fields.arguments[0], pair.background) &&
           colourArgument(node, fields.arguments[1], pair.foreground);
  }
  if (statement == Statement::kTextColor || statement == Statement::kBackColor) {
    const bool back = statement == Statement::kBackColor;
    if (!expectArguments(node, fields, 1, 1) ||
        !colourArgument(node, fields.arguments[0], back ? look.back : look.text)) {
      return false;
    }
    // This flag makes compilePanel add a background frame. A BackColor in a frame or button must
    // not set it, as it concerns that element only.
    if (back && inPanel) look.backSet = true;
    return true;
  }
  if (statement == Statement::kFont) return readFont(node, fields, look);
  if (statement == Statement::kTextAlign) return readTextAlign(node, fields, look);
  if (statement == Statement::kWordWrap) {
    // The wrap bit is added to the options set so far, whereas TextOptions replaces them all, so
    // the order counts: TextOptions(0) after WordWrap turns wrapping off again.
    look.textOptions |= kWordWrap;
    return expectArguments(node, fields, 0, 0);
  }
  // FontCode and TextOptions: the font and text option bytes as numbers.
  std::uint32_t value = 0;
  // The value is limited to one byte because it replaces the whole font or option byte, with no
  // check of its meaning.
  if (!expectArguments(node, fields, 1, 1) || !numberArgument(node, fields, 0, 0xFF, value)) {
    return false;
  }
  (statement == Statement::kFontCode ? look.font : look.textOptions) =
      static_cast<std::uint8_t>(value);
  return true;
}

bool Compiler::readFont(const csf::CsfNode& node, const csf::StatementFields& fields,
                        Look& look) const {
  if (!expectArguments(node, fields, 1, 1)) return false;
  const std::optional<std::uint32_t> number = csf::parseNumber(fields.arguments[0].text);
  // Text that is no number takes the end of the table too, so it shares the error for an unknown
  // size.
  const auto* found =
      number ? std::find(kFontPoints.begin(), kFontPoints.end(), *number) : kFontPoints.end();
  if (found == kFontPoints.end()) {
    return fail(node, "Font(%.*s): the sizes are 0 (no text), 8, 10, 12, 14, 16 and 18",
                size(fields.arguments[0].text), fields.arguments[0].text.data());
  }
  // The font byte is the position of the size in kFontPoints, not the size itself; reordering that
  // table would change the fonts stored.
  look.font = static_cast<std::uint8_t>(found - kFontPoints.begin());
  return true;
}

bool Compiler::readTextAlign(const csf::CsfNode& node, const csf::StatementFields& fields,
                             Look& look) const {
  if (!expectArguments(node, fields, 1, 1)) return false;
  const std::string_view align = fields.arguments[0].text;
  // Centre is the value 0, so its two spellings need no assignment, only to be let through below.
  std::uint8_t bits = 0;
  if (sameName(align, "Left")) {
    bits = 1;
  } else if (sameName(align, "Right")) {
    bits = 2;
  } else if (!sameName(align, "Centre") && !sameName(align, "Center")) {
    return fail(node, "TextAlign(%.*s): the alignments are Left, Centre and Right", size(align),
                align.data());
  }
  // Only the two low bits hold the alignment; they are cleared first so that a later TextAlign
  // replaces an earlier one, and the other options stay. Options of 6 with Left become 5.
  look.textOptions = static_cast<std::uint8_t>((look.textOptions & ~3u) | bits);
  return true;
}

namespace {

// A panel's or frame's statement that is an element: read from the element stack, its header
// from the right, not split as a statement.
bool isElement(std::optional<Statement> statement) {
  return statement == Statement::kFrame || statement == Statement::kButton;
}

}  // namespace

// Works in two passes. The first applies the panel's own statements and puts its frames and
// buttons aside; the second compiles those from a stack, with the finished look as their default.
// A Font or colour statement therefore also applies to the elements written above it in the panel.
bool Compiler::compilePanel(const csf::CsfNode& node, Index device, Index& index) {
  csf::StatementFields fields;
  if (!split(node, fields) || !expectArguments(node, fields, 0, 1)) return false;
  // The index is fixed before the panel is stored, and the panel is reached through it from then
  // on, not by a reference that growth of the vector could break.
  index = static_cast<Index>(config_.panels.size());
  Panel panel;
  std::optional<std::string_view> name;
  if (!fields.arguments.empty()) name = fields.arguments[0].text;
  if (!storeOptionalText(node, name, panel.name)) return false;
  config_.panels.push_back(std::move(panel));
  noteLine(ElementKind::kPanel, &node);
  // One entry per panel, named or not, since resolveButton reads this list by panel index. It
  // takes the name as written in the CSF, because references are compared with that text.
  panelNames_.push_back(name);
  // Of two panels with the same name in one device the first keeps the entry, as emplace does not
  // overwrite. A panel outside any device cannot be the target of a jump by name.
  if (name && device != kNone) panelByName_.emplace(std::make_pair(device, *name), index);

  Look look = defaultLook();
  std::vector<ElementTask> stack;
  // Elements placed straight on the panel count from 0,0, the origin to which frames add their own
  // offsets.
  const ElementParent parent{false, index, &node, 0, 0};
  csf::StatementFields& statement = elementFields_;
  for (const csf::CsfNode* child : node.children()) {
    const std::optional<Statement> kind =
        csf::findStatement(csf::statementKeyword(statementText(*child)));
    // Elements are not split as statements; their headers are read later by compileFrame and
    // compileButton.
    if (isElement(kind)) {
      stack.push_back({child, parent});
      continue;
    }
    if (!split(*child, statement) || !compilePanelStatement(*child, kind, statement, index, look)) {
      return false;
    }
  }
  // This has to come after all the panel's statements, when the colour is final, and before any
  // element is added, so that the frame is the first child.
  if (look.backSet) {
    // The panel's background: a frame of its colour behind all its elements.
    Frame background;
    background.width = screenWidth_;
    background.height = screenHeight_;
    background.font = 0;
    background.colour = ColourPair{look.text, look.back};
    config_.frames.push_back(std::move(background));
    // The frame has no statement of its own, so messages about it give the panel's line. Every
    // frame needs such an entry to keep the lines in step with config_.frames.
    noteLine(ElementKind::kFrame, &node);
    // The background uses up one of the kMaxCount places of the panel.
    if (!addChild(parent, Child{0, 0, Child::Kind::kFrame,
                                static_cast<Index>(config_.frames.size() - 1)})) {
      return false;
    }
  }
  // The stack is taken from its end, so the elements are reversed to come out in the order of the
  // file: A, B, C is stored as C, B, A and A is taken first.
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    const ElementTask task = stack.back();
    stack.pop_back();
    // A frame puts its children on top of the stack, so they are all compiled before the frame's
    // next sibling, and nesting needs no recursion.
    if (!compileElement(task, device, index, look, stack)) return false;
  }
  return true;
}

// Handles what is left once the elements are put aside: Hidden and the look statements. Everything
// else ends in the error at the bottom, whether the word is unknown or belongs to another block.
bool Compiler::compilePanelStatement(const csf::CsfNode& node, std::optional<Statement> statement,
                                     const csf::StatementFields& fields, Index index, Look& look) {
  if (statement) {
    switch (*statement) {
      case Statement::kHidden:
        config_.panels[index].hidden = true;
        return true;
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
        // The last argument marks the statement as the panel's own, so a BackColor asks for a
        // background frame.
        return readLook(node, fields, *statement, look, true);
      case Statement::kFrame:
      case Statement::kButton:
        return true;  // on the element stack already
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
      case Statement::kIcon:
      case Statement::kIdTag:
      case Statement::kInactiveIcons:
      case Statement::kActiveIcons:
      case Statement::kAction:
      case Statement::kStart:
      case Statement::kEnd:
      case Statement::kIR:
      case Statement::kIRCode:
      case Statement::kAliasDeviceButton:
      case Statement::kJumpDevicePanel:
      case Statement::kJumpForward:
      case Statement::kJumpBack:
      case Statement::kScrollDown:
      case Statement::kScrollUp:
      case Statement::kMouseMode:
      case Statement::kDelay:
      case Statement::kAliasDeviceKey:
      case Statement::kAliasDevice:
      case Statement::kSetTimer:
      case Statement::kBeep:
      case Statement::kNoAction:
      case Statement::kUnknownAction:
        break;
    }
  }
  return fail(node, "unknown statement %.*s in a panel", size(fields.keyword),
              fields.keyword.data());
}

// Adds one element to its panel or frame. The order of the calls is the order of the children, and
// the first is the one furthest back.
bool Compiler::addChild(const ElementParent& parent, Child child) {
  std::vector<Child>& children = childrenOf(parent);
  // Testing for equality is enough, since children are added here one at a time and the full list
  // is refused before it grows.
  if (children.size() == kMaxCount) {
    const std::optional<std::string>& name =
        parent.isFrame ? config_.frames[parent.index].name : config_.panels[parent.index].name;
    // The remark about BackColor is added when a panel's first child is an unnamed frame, which is
    // the form of the background frame compilePanel makes.
    return fail(*parent.node, "%s \"%s\" holds more than %zu elements%s",
                parent.isFrame ? "frame" : "panel", name.value_or("").c_str(), kMaxCount,
                !parent.isFrame && config_.frames.size() > 0 &&
                        children.front().kind == Child::Kind::kFrame &&
                        !config_.frames[children.front().index].name
                    ? " (its BackColor takes one of them)"
                    : "");
  }
  children.push_back(child);
  return true;
}

// Only warns, so an element beyond the edge is still compiled. The position is that on the screen,
// summed over all enclosing frames, which is why it is wider than the 16 bits of a single
// coordinate.
void Compiler::checkOnScreen(const csf::CsfNode& node, const char* kind, std::int64_t x,
                             std::int64_t y, std::uint32_t width, std::uint32_t height) const {
  // An element may touch the edge: at 200 with a width of 40 it fits a screen 240 wide, at 201 it
  // does not.
  if (x + width <= screenWidth_ && y + height <= screenHeight_) return;
  warn(node, "%s at %lld,%lld of %ux%u lies outside the %ux%u screen of the %s", kind,
       static_cast<long long>(x), static_cast<long long>(y), width, height, unsigned{screenWidth_},
       unsigned{screenHeight_}, out_.modelName.c_str());
}

bool Compiler::compileElement(const ElementTask& task, Index device, Index panel,
                              const Look& defaults, std::vector<ElementTask>& stack) {
  const std::string_view keyword = csf::statementKeyword(statementText(*task.node));
  // Only frames and buttons are put on the stack, so what is no frame is a button.
  const bool frame = isStatement(keyword, csf::Statement::kFrame);
  // A button counts as a level as well. Elements inside a frame of the deepest level allowed are
  // refused, whether frames or buttons.
  if (task.depth > kMaxFrameDepth) {
    return fail(*task.node,
                "the %s is nested %zu levels deep; frames nest at most %zu levels (a frame on "
                "a panel is level 1)",
                frame ? "frame" : "button", task.depth, kMaxFrameDepth);
  }
  if (frame) return compileFrame(task, defaults, stack);
  return compileButton(task, device, panel, defaults);
}

// Stores the frame and hooks it to its parent first, then reads its statements, and leaves its
// child elements on the stack for compilePanel's loop. The look is written to the stored frame at
// the end, when all statements have had their say.
bool Compiler::compileFrame(const ElementTask& task, const Look& defaults,
                            std::vector<ElementTask>& stack) {
  const csf::CsfNode& node = *task.node;
  const std::optional<csf::HeaderFields> header = csf::splitHeader(statementText(node), 4);
  if (!header) return fail(node, "a frame is Frame(\"name\",x,y,width,height)");
  // The numbers are checked before they are cut down to 16 bits below, where a larger one would
  // silently change.
  for (const std::uint64_t number : header->numbers) {
    if (number > kMaxCoordinate) {
      return fail(node, "a frame's place and size are numbers from 0 to %u", kMaxCoordinate);
    }
  }
  const auto index = static_cast<Index>(config_.frames.size());
  Frame frame;
  if (!storeOptionalText(node, header->name, frame.name)) return false;
  frame.width = static_cast<std::uint16_t>(header->numbers[2]);
  frame.height = static_cast<std::uint16_t>(header->numbers[3]);
  config_.frames.push_back(std::move(frame));
  noteLine(ElementKind::kFrame, &node);
  const auto x = static_cast<std::uint16_t>(header->numbers[0]);
  const auto y = static_cast<std::uint16_t>(header->numbers[1]);
  // The child keeps the position relative to its parent, as written in the CSF.
  if (!addChild(task.parent, Child{x, y, Child::Kind::kFrame, index})) return false;

  // `defaults` is the panel's look at every depth, so a frame's own colours and font do not pass
  // to the elements inside it.
  Look look = defaults;
  // The children's origin on the screen, used for the check of the edges only: a frame at 5,5
  // inside one at 10,20 gives 15,25.
  const ElementParent self{true, index, &node, task.parent.x + x, task.parent.y + y};
  // Everything below this mark belongs to elements still waiting further out and must keep its
  // order.
  const std::size_t firstChild = stack.size();
  // Shared with compilePanel and compileButton. That works because child elements wait on the
  // stack and are not compiled inside this loop, so no other element refills the fields meanwhile.
  csf::StatementFields& fields = elementFields_;
  GivenOnce once;
  for (const csf::CsfNode* child : node.children()) {
    const std::optional<Statement> kind =
        csf::findStatement(csf::statementKeyword(statementText(*child)));
    if (isElement(kind)) {
      stack.push_back({child, self, task.depth + 1});
      continue;
    }
    if (!split(*child, fields) ||
        !compileFrameStatement(*child, kind, fields, index, header->name, look, once)) {
      return false;
    }
  }
  // Reverses only the children just added, so the first of them is on top.
  std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(firstChild), stack.end());
  Frame& stored = config_.frames[index];
  stored.font = look.font;
  stored.colour = ColourPair{look.text, look.back};
  stored.textOptions.bits = look.textOptions;
  checkOnScreen(node, "frame", self.x, self.y, stored.width, stored.height);
  return true;
}

bool Compiler::compileFrameStatement(const csf::CsfNode& node, std::optional<Statement> statement,
                                     const csf::StatementFields& fields, Index index,
                                     std::optional<std::string_view> name, Look& look,
                                     GivenOnce& once) {
  if (statement) {
    switch (*statement) {
      case Statement::kIcon: {
        Index icon = kNone;
        // A frame has a single icon, so a second Icon statement is an error, while look statements
        // may be repeated and the last one counts.
        if (!givenOnce(once, fields.keyword, node, [&] { return quoted("frame", name); }) ||
            !expectArguments(node, fields, 1, 1) ||
            !picture(node, fields.arguments[0].text, icon)) {
          return false;
        }
        config_.frames[index].icon = icon;
        return true;
      }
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
        // A BackColor here colours the frame itself, so no background frame is asked for.
        return readLook(node, fields, *statement, look, false);
      case Statement::kFrame:
      case Statement::kButton:
        return true;  // on the element stack already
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
      case Statement::kIdTag:
      case Statement::kInactiveIcons:
      case Statement::kActiveIcons:
      case Statement::kAction:
      case Statement::kStart:
      case Statement::kEnd:
      case Statement::kIR:
      case Statement::kIRCode:
      case Statement::kAliasDeviceButton:
      case Statement::kJumpDevicePanel:
      case Statement::kJumpForward:
      case Statement::kJumpBack:
      case Statement::kScrollDown:
      case Statement::kScrollUp:
      case Statement::kMouseMode:
      case Statement::kDelay:
      case Statement::kAliasDeviceKey:
      case Statement::kAliasDevice:
      case Statement::kSetTimer:
      case Statement::kBeep:
      case Statement::kNoAction:
      case Statement::kUnknownAction:
        break;
    }
  }
  return fail(node, "unknown statement %.*s in a frame", size(fields.keyword),
              fields.keyword.data());
}

// Registers the button's number, stores the button and adds it to its parent, then reads its
// statements. Unlike a frame it puts nothing on the stack, so a Frame or Button inside it is an
// unknown statement.
bool Compiler::compileButton(const ElementTask& task, Index device, Index panel,
                             const Look& defaults) {
  const csf::CsfNode& node = *task.node;
  // The form with a number is tried first and the one without it second. A button without a number
  // compiles, but no AliasDeviceButton can reach it.
  std::optional<csf::HeaderFields> header = csf::splitHeader(statementText(node), 5);
  const bool numbered = header.has_value();
  if (!header) header = csf::splitHeader(statementText(node), 4);
  if (!header) return fail(node, "a button is Button(\"name\",x,y,width,height,number)");
  // Only the place and size are coordinates; the button's number, the fifth, is not held to their
  // limit.
  for (std::size_t i = 0; i < 4; ++i) {
    if (header->numbers[i] > kMaxCoordinate) {
      return fail(node, "a button's place and size are numbers from 0 to %u", kMaxCoordinate);
    }
  }
  const auto index = static_cast<Index>(config_.buttons.size());
  if (numbered) {
    const auto number = static_cast<std::uint32_t>(header->numbers[4]);
    const ButtonEntry entry{index, device, panel, header->name, &node};
    // The numbers are shared by the whole configuration, not counted per panel or device, since an
    // alias finds its button by number alone. The entry also keeps device, panel and name for the
    // comparison in resolveButton.
    const auto [found, added] = buttonByNumber_.emplace(number, entry);
    if (!added) {
      return fail(node, "button number %u is taken already, by the button of line %u", number,
                  lines_.lineOf(*found->second.node));
    }
  }
  Button button;
  if (!storeOptionalText(node, header->name, button.label)) return false;
  button.width = static_cast<std::uint16_t>(header->numbers[2]);
  button.height = static_cast<std::uint16_t>(header->numbers[3]);
  config_.buttons.push_back(std::move(button));
  noteLine(ElementKind::kButton, &node);
  const auto x = static_cast<std::uint16_t>(header->numbers[0]);
  const auto y = static_cast<std::uint16_t>(header->numbers[1]);
  if (!addChild(task.parent, Child{x, y, Child::Kind::kButton, index})) return false;

  Look look = defaults;
  csf::StatementFields& fields = elementFields_;
  GivenOnce once;
  for (const csf::CsfNode* child : node.children()) {
    if (!split(*child, fields) ||
        !compileButtonChild(*child, fields, index, device, header->name, look, once)) {
      return false;
    }
  }
  // Taken only now, after the statements have been read; they reach the button by its index. Of
  // the look a button stores the font, the four colour pairs and the options, while the text and
  // back colours serve frames.
  Button& stored = config_.buttons[index];
  stored.font = look.font;
  stored.colours = look.pairs;
  stored.textOptions.bits = look.textOptions;
  checkOnScreen(node, "button", task.parent.x + x, task.parent.y + y, stored.width, stored.height);
  return true;
}

bool Compiler::compileButtonChild(const csf::CsfNode& node, const csf::StatementFields& fields,
                                  Index index, Index device, std::optional<std::string_view> name,
                                  Look& look, GivenOnce& once) {
  const std::optional<Statement> statement = csf::findStatement(fields.keyword);
  if (statement) {
    switch (*statement) {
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
        return readLook(node, fields, *statement, look, false);
      case Statement::kIdTag:
      case Statement::kInactiveIcons:
      case Statement::kActiveIcons:
      case Statement::kAction:
        // Each of these four may stand once in a button. Look statements are not limited, and a
        // later one overrides an earlier one.
        return givenOnce(once, fields.keyword, node, [&] { return quoted("button", name); }) &&
               compileButtonStatement(node, *statement, fields, index, device);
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
      case Statement::kStart:
      case Statement::kEnd:
      case Statement::kIR:
      case Statement::kIRCode:
      case Statement::kAliasDeviceButton:
      case Statement::kJumpDevicePanel:
      case Statement::kJumpForward:
      case Statement::kJumpBack:
      case Statement::kScrollDown:
      case Statement::kScrollUp:
      case Statement::kMouseMode:
      case Statement::kDelay:
      case Statement::kAliasDeviceKey:
      case Statement::kAliasDevice:
      case Statement::kSetTimer:
      case Statement::kBeep:
      case Statement::kNoAction:
      case Statement::kUnknownAction:
        break;
    }
  }
  return fail(node, "unknown statement %.*s in a button", size(fields.keyword),
              fields.keyword.data());
}

bool Compiler::compileButtonStatement(const csf::CsfNode& node, Statement statement,
                                      const csf::StatementFields& fields, Index index,
                                      Index device) {
  if (statement == Statement::kIdTag) {
    if (!expectArguments(node, fields, 1, 1)) return false;
    std::string tag;
    if (!storeText(node, fields.arguments[0].text, tag)) return false;
    config_.buttons[index].idTag = std::move(tag);
    return true;
  }
  if (statement == Statement::kAction) {
    ActionList list;
    // compileActions fills in the position for each action. The device goes along as the holder,
    // which is what "this" in a reference stands for.
    const ActionPlace place{ActionPlace::Owner::kButton, index, 0, 0};
    if (!expectArguments(node, fields, 0, 0) || !compileActions(node, place, device, list)) {
      return false;
    }
    // The list is stored only when complete. References queued meanwhile stay valid across the
    // move, as they hold the button's index and a position.
    config_.buttons[index].actions = std::move(list);
    return true;
  }
  // InactiveIcons and ActiveIcons.
  if (!expectArguments(node, fields, 1, 2)) return false;
  Index unselected = kNone;
  Index selected = kNone;
  // With a single argument the first is also the last, so one picture serves both the unselected
  // and the selected state.
  if (!picture(node, fields.arguments[0].text, unselected) ||
      !picture(node, fields.arguments.back().text, selected)) {
    return false;
  }
  // The icons follow the order of the colour pairs: inactive unselected, inactive selected, active
  // unselected, active selected. ActiveIcons therefore fills places 2 and 3.
  const std::size_t first = statement == Statement::kInactiveIcons ? 0 : 2;
  config_.buttons[index].icons[first] = unselected;
  config_.buttons[index].icons[first + 1] = selected;
  return true;
}

}  // namespace carousix::mapping::compiler
