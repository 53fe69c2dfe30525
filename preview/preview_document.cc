/*
 * Writes the statement tree as lines of JSON: a head line, then one line per panel. DocumentWriter
 * walks the devices of a ReferenceIndex and fills two texts side by side, the head and the panel
 * lines, while it collects pictures and broken references in its members. The pictures therefore
 * go into the head last, once every element has been written. ArrayWriter puts in the brackets and
 * commas, and its scopes decide where an array ends. Devices, panels and pictures are referred to
 * by position, so the order of the walk is part of the format.
 */
#include "preview/preview_document.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "preview/json_text.h"
#include "preview/reference_index.h"
#include "preview/statement_text.h"
#include "text/ascii.h"
#include "text/text_format.h"

namespace carousix::preview {

using csf::CsfNode;
using csf::isKeywordOf;
using csf::lenientKeyword;
using csf::splitStatementLeniently;
using csf::Statement;
using csf::StatementParts;

namespace {

// Writes one JSON array; null values are held back, so that trailing ones are left out.
class ArrayWriter {
 public:
  explicit ArrayWriter(std::string& out) : out_(out) { out_ += '['; }
  // The closing bracket comes with the end of the scope, so an inner array must be destroyed
  // before its outer one goes on, and any array before other text is appended to the same string.
  ~ArrayWriter() { out_ += ']'; }
  // A copy would write a second closing bracket into the same text.
  ArrayWriter(const ArrayWriter&) = delete;
  ArrayWriter& operator=(const ArrayWriter&) = delete;

  // Only counts. 5, null, 7 gives [5,null,7], as the 7 first writes the null held back; 5, null
  // gives [5], as nothing follows to bring it out.
  void null() { ++pendingNulls_; }
  // Starts the next value, which the caller appends to the text it gives.
  std::string& next() {
    for (; pendingNulls_ > 0; --pendingNulls_) separate() += "null";
    // The string returned is the whole output, not an empty one: the caller must append exactly
    // one JSON value to it before the next call.
    return separate();
  }
  void number(std::uint64_t value) { next() += std::to_string(value); }
  void string(std::string_view value) { appendJsonString(next(), value); }
  void optional(std::optional<int> value) {
    if (value) {
      next() += std::to_string(*value);
    } else {
      null();
    }
  }

 private:
  std::string& separate() {
    if (count_++ > 0) out_ += ',';
    return out_;
  }

  std::string& out_;
  std::size_t count_ = 0;
  std::size_t pendingNulls_ = 0;
};

// The look statements of a panel or an element: font, and the grays of the background, the
// text, and a button's face and text.
struct Look {
  std::optional<int> font;
  std::optional<int> backColor;
  std::optional<int> textColor;
  std::optional<int> background;
  std::optional<int> buttonText;

  // Whether a statement of this keyword is one apply takes in.
  static bool takes(std::string_view keyword) {
    // These must be the keywords apply handles: one added to apply alone would never reach it
    // through applyIfLook.
    return isKeywordOf(keyword, Statement::kFont) || isKeywordOf(keyword, Statement::kBackColor) ||
           isKeywordOf(keyword, Statement::kTextColor) ||
           isKeywordOf(keyword, Statement::kActiveUnselectedColor);
  }
  // Takes in the statement when its keyword is one of those; false for others. Only those are
  // split into their arguments: a panel's and an element's other statements are many.
  bool applyIfLook(std::string_view text) {
    return takes(lenientKeyword(text)) && apply(splitStatementLeniently(text));
  }
  // Takes in a Font, BackColor, TextColor or ActiveUnselectedColor statement; false for others.
  bool apply(const StatementParts& statement) {
    // An argument the statement lacks reads as empty text, so a short statement does not index
    // past its list. The view points into the statement and must not outlive it.
    const auto argument = [&statement](std::size_t i) -> std::string_view {
      return i < statement.arguments.size() ? std::string_view(statement.arguments[i]) : "";
    };
    // A later statement of the same keyword replaces the value of an earlier one.
    if (isKeywordOf(statement.keyword, Statement::kFont)) {
      font = leadingNumber(argument(0));
    } else if (isKeywordOf(statement.keyword, Statement::kBackColor)) {
      backColor = grayLevel(argument(0));
    } else if (isKeywordOf(statement.keyword, Statement::kTextColor)) {
      textColor = grayLevel(argument(0));
    } else if (isKeywordOf(statement.keyword, Statement::kActiveUnselectedColor)) {
      background = grayLevel(argument(0));
      buttonText = grayLevel(argument(1));
    } else {
      return false;
    }
    return true;
  }
  // Adds the five values to an array the caller has opened, since a panel's look is an array of
  // its own but an element's is the tail of the element. A font of 2 and a text color of 3 alone
  // give 2,null,3 and a look with nothing set adds nothing.
  void write(ArrayWriter& array) const {
    for (const std::optional<int>& value : {font, backColor, textColor, background, buttonText}) {
      array.optional(value);
    }
  }
};

// Good for one call of write, which moves the broken references out. The picture source is held by
// reference and must outlive the writer.
class DocumentWriter {
 public:
  DocumentWriter(const CsfNode& root, const PictureSource& pictures)
      : index_(root), source_(pictures) {}

  PreviewDocument write(std::string_view title);

 private:
  struct Picture {
    std::string name;
    PictureFile file;
  };

  void writeDevice(std::uint32_t device, std::string& head, std::string& panels);
  void writePanel(std::uint32_t device, const ReferenceIndex::Panel& panel, std::string& out);
  void writeElement(std::uint32_t device, const std::string& panelPlace, const CsfNode& node,
                    const ElementHeader& header, std::uint64_t x, std::uint64_t y,
                    ArrayWriter& elements);
  void writeActions(const CsfNode& block, std::uint32_t device, const std::string& place,
                    std::string& out);
  void writeAction(std::string_view text, std::uint32_t device, const std::string& place,
                   ArrayWriter& actions);
  void writeReference(std::string_view text, const StatementParts& statement, bool isAlias,
                      std::uint32_t device, const std::string& place, ArrayWriter& actions);
  std::uint32_t pictureIndex(const std::string& name);
  void writePictures(std::string& head) const;

  ReferenceIndex index_;
  const PictureSource& source_;
  // Maps each name to its position in pictures_. Entries are only ever appended there, because
  // panel lines already written hold these positions.
  std::unordered_map<std::string, std::uint32_t> pictureIndexes_;
  std::vector<Picture> pictures_;
  std::vector<BrokenReference> broken_;
};

std::string quotedPlace(std::string_view device, std::string_view panel) {
  // A string_view need not end in a null character, so its length is passed as the precision.
  return text::formatText("\"%.*s\" > \"%.*s\"", static_cast<int>(device.size()), device.data(),
                          static_cast<int>(panel.size()), panel.data());
}

PreviewDocument DocumentWriter::write(std::string_view title) {
  std::string head = "{\"title\":";
  appendJsonString(head, title);
  head += ",\"devices\":[";
  std::string panels;
  for (std::uint32_t device = 0; device < index_.devices().size(); ++device) {
    if (device > 0) head += ',';
    writeDevice(device, head, panels);
  }
  head += ']';
  if (const std::optional<ReferenceTarget> home = index_.homePanel()) {
    head += ",\"home\":";
    // Closed at the end of this block, before the next key is appended to the head.
    ArrayWriter place(head);
    place.number(home->device);
    place.number(home->panel);
  }
  head += ",\"pictures\":";
  // Must follow the loop over the devices: writing their elements is what fills pictures_.
  writePictures(head);
  head += "}\n";
  head += panels;
  PreviewDocument document{std::move(head), {}, std::move(broken_)};
  for (const Picture& picture : pictures_) {
    if (picture.file.problem != PictureProblem::kNone) {
      document.pictureProblems.push_back({picture.name, picture.file.problem});
    }
  }
  return document;
}

// The device's entry in the head, and its panels' lines.
void DocumentWriter::writeDevice(std::uint32_t device, std::string& head, std::string& panels) {
  const ReferenceIndex::Device& entry = index_.devices()[device];
  head += "{\"name\":";
  appendJsonString(head, entry.name);
  if (entry.list != ReferenceIndex::List::kDevices) {
    head +=
        entry.list == ReferenceIndex::List::kHome ? ",\"list\":\"home\"" : ",\"list\":\"macros\"";
  }
  head += ",\"panels\":";
  {
    // Names go to the head and panel lines to the other text in the same pass, which keeps the two
    // in the same order; the page can find a panel's line only by counting.
    ArrayWriter names(head);
    for (const ReferenceIndex::Panel& panel : entry.panels) {
      names.string(panel.name);
      writePanel(device, panel, panels);
    }
  }
  // Hard keys: the statements of the device with a block of their own that are not panels, as
  // Left("CD") { ... } or Chan+() { ... }.
  head += ",\"keys\":";
  {
    ArrayWriter keys(head);
    for (const CsfNode* child : entry.node->children()) {
      // Frames and Buttons have blocks too, so they are ruled out here and panels just below.
      if (!child->hasBlock() || !child->text() || readElementHeader(*child->text())) continue;
      if (readNamedHeader(*child, Statement::kPanel, nullptr)) continue;
      const StatementParts statement = splitStatementLeniently(*child->text());
      ArrayWriter key(keys.next());
      key.string(statement.keyword);
      // The label is the first argument, or empty text for a key without one, as in Chan+().
      key.string(statement.arguments.empty() ? "" : statement.arguments.front());
      const std::string place =
          text::formatText("\"%s\" > hard key %s", entry.name.c_str(), statement.keyword.c_str());
      writeActions(*child, device, place, key.next());
    }
  }
  head += '}';
}

void DocumentWriter::writePanel(std::uint32_t device, const ReferenceIndex::Panel& panel,
                                std::string& out) {
  const std::string place = quotedPlace(index_.devices()[device].name, panel.name);
  Look look;
  std::string elementsText;
  for (const CsfNode* child : panel.node->children()) {
    // Only the panel's own statements count; what stands inside a Frame or Button belongs to that
    // element's look.
    if (child->text() && !readElementHeader(*child->text())) look.applyIfLook(*child->text());
  }
  {
    ArrayWriter elements(elementsText);
    forEachElement(*panel.node, [&](const CsfNode& node, const ElementHeader& header,
                                    std::uint64_t x, std::uint64_t y) {
      writeElement(device, place, node, header, x, y, elements);
    });
  }
  {
    ArrayWriter line(out);
    {
      // The inner scope closes the look's array before the elements are appended, giving
      // [[look],[elements]].
      ArrayWriter lookArray(line.next());
      look.write(lookArray);
    }
    line.next() += elementsText;
  }
  out += '\n';
}

void DocumentWriter::writeElement(std::uint32_t device, const std::string& panelPlace,
                                  const CsfNode& node, const ElementHeader& header, std::uint64_t x,
                                  std::uint64_t y, ArrayWriter& elements) {
  // The position of a value tells its meaning, so an absent one must still be counted as null. A
  // frame "A" at 10,20 of size 40 by 30 with nothing else set is [0,10,20,40,30,"A"]; with a font
  // of 2 it becomes [0,10,20,40,30,"A",null,null,null,2], the nulls being number, actions and
  // picture.
  ArrayWriter element(elements.next());
  element.number(header.isButton ? 1 : 0);
  for (const std::uint64_t value :
       {x, y, std::uint64_t{header.width}, std::uint64_t{header.height}}) {
    element.number(value);
  }
  element.string(header.label);
  if (header.isButton) {
    element.number(header.number);
  } else {
    element.null();
  }
  Look look;
  std::optional<int> picture;
  const CsfNode* action = nullptr;
  for (const CsfNode* child : node.children()) {
    if (!child->text()) continue;
    if (isKeywordOf(lenientKeyword(*child->text()), Statement::kAction)) {
      // The first Action block counts, and later ones are skipped.
      if (action == nullptr) action = child;
      continue;
    }
    const std::vector<std::string> names = pictureNames(*child->text());
    if (!names.empty()) {
      // The first name of the first picture statement is the one shown. Other names are not loaded
      // here, so they raise no picture problem through this element.
      if (!picture) picture = static_cast<int>(pictureIndex(names.front()));
    } else {
      look.applyIfLook(*child->text());
    }
  }
  // A frame's Action block is left out. A button with an empty block gets [], which differs from
  // the null of a button without one.
  if (header.isButton && action != nullptr) {
    const std::string place =
        header.label.empty() ? text::formatText("%s > button %u", panelPlace.c_str(), header.number)
                             : text::formatText("%s > button %u \"%s\"", panelPlace.c_str(),
                                                header.number, header.label.c_str());
    writeActions(*action, device, place, element.next());
  } else {
    element.null();
  }
  element.optional(picture);
  look.write(element);
}

void DocumentWriter::writeActions(const CsfNode& block, std::uint32_t device,
                                  const std::string& place, std::string& out) {
  ArrayWriter actions(out);
  for (const CsfNode* child : block.children()) {
    if (child->text()) writeAction(*child->text(), device, place, actions);
  }
}

void DocumentWriter::writeAction(std::string_view text, std::uint32_t device,
                                 const std::string& place, ArrayWriter& actions) {
  const StatementParts statement = splitStatementLeniently(text);
  const std::string_view keyword = statement.keyword;
  const bool isAlias = isKeywordOf(keyword, Statement::kAliasDeviceButton);
  // Handled before an array is opened, since writeReference opens the action's own.
  if (isAlias || isKeywordOf(keyword, Statement::kJumpDevicePanel)) {
    writeReference(text, statement, isAlias, device, place, actions);
    return;
  }
  ArrayWriter action(actions.next());
  if (isKeywordOf(keyword, Statement::kDelay)) {
    action.string("w");
    // A Delay without a readable number waits 0.
    action.number(static_cast<std::uint64_t>(
        leadingNumber(statement.arguments.empty() ? "" : statement.arguments.front()).value_or(0)));
  } else if (isKeywordOf(keyword, Statement::kScrollUp)) {
    action.string("u");
  } else if (isKeywordOf(keyword, Statement::kScrollDown)) {
    action.string("n");
  } else if (isKeywordOf(keyword, Statement::kIR) || isKeywordOf(keyword, Statement::kIRCode)) {
    action.string("i");
    action.string(statement.arguments.empty() ? "" : statement.arguments.front());
  } else {
    action.string("o");
    // Kept as the whole statement, so that the page can still name it.
    action.string(text);
  }
}

void DocumentWriter::writeReference(std::string_view text, const StatementParts& statement,
                                    bool isAlias, std::uint32_t device, const std::string& place,
                                    ArrayWriter& actions) {
  std::string problem;
  // The device the statement stands in is passed along, as the names are resolved from there.
  const std::optional<ReferenceTarget> target =
      isAlias ? index_.resolveAlias(statement.arguments, device, problem)
              : index_.resolveJump(statement.arguments, device, problem);
  ArrayWriter action(actions.next());
  // A broken reference keeps its place among the actions, with its statement and reason, and is
  // also noted for the caller. The reason is written before it is moved into the note.
  if (!target) {
    action.string("x");
    action.string(text);
    action.string(problem);
    broken_.push_back({place, isAlias ? "alias" : "jump", std::move(problem)});
    return;
  }
  action.string(isAlias ? "a" : "j");
  action.number(target->device);
  action.number(target->panel);
  if (isAlias) action.number(target->element);
}

std::uint32_t DocumentWriter::pictureIndex(const std::string& name) {
  // The number offered is the position the picture will take if its name is new. Play, Stop, Play
  // give 0, 1, 0 and two loads. Names are compared exactly, so two spellings of one file make two
  // entries.
  const auto [found, added] =
      pictureIndexes_.try_emplace(name, static_cast<std::uint32_t>(pictures_.size()));
  // A picture that fails to load is kept as well, so its problem is reported once however many
  // elements name it.
  if (added) pictures_.push_back({name, source_.load(name)});
  return found->second;
}

void DocumentWriter::writePictures(std::string& head) const {
  ArrayWriter pictures(head);
  for (const Picture& picture : pictures_) {
    ArrayWriter entry(pictures.next());
    entry.string(picture.name);
    // An embedded picture is a pair, its missing problem left out as a trailing null; a failed one
    // has three values, as the text after it brings the held-back null out.
    if (picture.file.problem == PictureProblem::kNone) {
      entry.string(picture.file.dataUri);
    } else {
      entry.null();
      entry.string(pictureProblemText(picture.file.problem));
    }
  }
}

}  // namespace

PreviewDocument buildPreviewDocument(const CsfNode& root, const PictureSource& pictures,
                                     std::string_view title) {
  // The writer is gone after this line; the document returned owns all its text.
  return DocumentWriter(root, pictures).write(title);
}

}  // namespace carousix::preview
