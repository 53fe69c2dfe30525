#include "csf/csf_elements.h"

#include <charconv>
#include <cstring>
#include <iterator>

namespace carousix {
namespace {

// Builds one statement text, on the stack while it is short (as almost every generated
// statement is), so that a panel of buttons costs no allocation per statement.
class StatementBuilder {
 public:
  StatementBuilder() = default;
  StatementBuilder(const StatementBuilder&) = delete;
  StatementBuilder& operator=(const StatementBuilder&) = delete;

  StatementBuilder& add(std::string_view piece) {
    if (piece.size() <= kShort - size_) [[likely]] {
      // An empty view may have no data at all, which memcpy must not be given.
      if (!piece.empty()) std::memcpy(short_ + size_, piece.data(), piece.size());
      size_ += piece.size();
      return *this;
    }
    return addLong(piece);
  }
  StatementBuilder& number(std::uint32_t value) {
    if (kShort - size_ >= kDigits) [[likely]] {
      size_ = static_cast<std::size_t>(
          std::to_chars(short_ + size_, short_ + size_ + kDigits, value).ptr - short_);
      return *this;
    }
    char digits[kDigits];
    const auto end = std::to_chars(digits, digits + kDigits, value).ptr;
    return add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  // <kind>("<name>",<x>,<y>,<width>,<height>, the opening of a frame or button statement
  StatementBuilder& element(std::string_view kind, std::string_view name, std::uint32_t x,
                            std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    add(kind).add("(\"").add(name).add("\",").number(x).add(",").number(y).add(",");
    return number(width).add(",").number(height);
  }
  std::string_view text() const {
    return long_.empty() ? std::string_view(short_, size_) : std::string_view(long_);
  }

 private:
  static constexpr std::size_t kShort = 240;
  static constexpr std::size_t kDigits = 10;

  // Moves the text to the heap once it outgrows the stack; the short buffer then counts as
  // full, so that every later piece comes here too.
  [[gnu::noinline]] StatementBuilder& addLong(std::string_view piece) {
    if (long_.empty()) long_.assign(short_, size_);
    size_ = kShort;
    long_.append(piece);
    return *this;
  }

  char short_[kShort];
  std::size_t size_ = 0;
  std::string long_;
};

// The colour statements of frames and buttons, one text per colour in TextColour's order, kept
// as they are by every element that uses them.
constexpr std::string_view kTextColorStatements[] = {"TextColor(Black)", "TextColor(DarkGray)",
                                                     "TextColor(LightGray)", "TextColor(White)"};
constexpr std::string_view kActiveUnselectedStatements[] = {
    "ActiveUnselectedColor(LightGray,Black);", "ActiveUnselectedColor(LightGray,DarkGray);",
    "ActiveUnselectedColor(LightGray,LightGray);", "ActiveUnselectedColor(LightGray,White);"};
constexpr std::string_view kActiveSelectedStatements[] = {
    "ActiveSelectedColor(LightGray,Black);", "ActiveSelectedColor(LightGray,DarkGray);",
    "ActiveSelectedColor(LightGray,LightGray);", "ActiveSelectedColor(LightGray,White);"};

// The statement of `colour` from one of the tables; any other value is written as Black.
std::string_view colourStatement(const std::string_view (&statements)[4], TextColour colour) {
  const auto index = static_cast<std::uint32_t>(colour);
  return statements[index < 4 ? index : 0];
}

// The font statements of the sizes a panel uses, kept as they are by every element.
constexpr std::string_view kFontStatements[] = {
    "Font(0);",  "Font(1);",  "Font(2);",  "Font(3);",  "Font(4);",  "Font(5);",
    "Font(6);",  "Font(7);",  "Font(8);",  "Font(9);",  "Font(10);", "Font(11);",
    "Font(12);", "Font(13);", "Font(14);", "Font(15);", "Font(16);"};

void addFontStatement(CsfSink& element, std::uint32_t font) {
  if (font < std::size(kFontStatements)) {
    element.addKept(kFontStatements[font]);
    return;
  }
  element.add(StatementBuilder().add("Font(").number(font).add(");").text());
}

}  // namespace

const char* colourWord(TextColour colour) {
  switch (colour) {
    case TextColour::Black:
      return "Black";
    case TextColour::DarkGray:
      return "DarkGray";
    case TextColour::LightGray:
      return "LightGray";
    case TextColour::White:
      return "White";
  }
  return "Black";
}

ButtonAlias::ButtonAlias(std::string device, std::string panel, std::string button,
                         std::uint32_t number)
    : device_(std::move(device)),
      panel_(std::move(panel)),
      button_(std::move(button)),
      number_(number) {
  StatementBuilder text;
  text.add("AliasDeviceButton(\"").add(device_).add("\",\"").add(panel_).add("\",\"");
  text.add(button_).add("\",").number(number_).add("); /* Reference to Button ");
  actionText_ = text.number(number_).add(" */").text();
}

void addFrame(CsfSink& block, std::string_view text, std::uint32_t x, std::uint32_t y,
              std::uint32_t width, std::uint32_t height, std::uint32_t font, TextColour colour,
              std::string_view icon) {
  block.open(StatementBuilder().element("Frame", text, x, y, width, height).add(")").text());
  block.addKept(colourStatement(kTextColorStatements, colour));
  addFontStatement(block, font);
  if (!icon.empty()) block.add(StatementBuilder().add("Icon(\"").add(icon).add("\");").text());
  block.close();
}

namespace {

void buildButtonHeader(StatementBuilder& header, std::string_view name, std::uint32_t x,
                       std::uint32_t y, std::uint32_t width, std::uint32_t height,
                       std::uint32_t number) {
  header.element("Button", name, x, y, width, height).add(",").number(number);
  header.add(") /* Button ").number(number).add(" */");
}

}  // namespace

std::string buttonHeader(std::string_view name, std::uint32_t x, std::uint32_t y,
                         std::uint32_t width, std::uint32_t height, std::uint32_t number) {
  StatementBuilder header;
  buildButtonHeader(header, name, x, y, width, height, number);
  return std::string(header.text());
}

void openButton(CsfSink& block, std::string_view name, std::uint32_t x, std::uint32_t y,
                std::uint32_t width, std::uint32_t height, std::uint32_t font, TextColour colour,
                std::string_view icons, std::uint32_t number) {
  StatementBuilder header;
  buildButtonHeader(header, name, x, y, width, height, number);
  // The number makes every header a text of its own.
  block.openUnique(header.text());
  block.addKept(colourStatement(kActiveUnselectedStatements, colour));
  block.addKept(colourStatement(kActiveSelectedStatements, colour));
  addFontStatement(block, font);
  block.add(StatementBuilder().add("ActiveIcons(\"").add(icons).add("\");").text());
}

void addJump(CsfSink& block, std::string_view device, std::string_view panel) {
  block.add(StatementBuilder()
                .add("JumpDevicePanel(\"")
                .add(device)
                .add("\", \"")
                .add(panel)
                .add("\");")
                .text());
}

}  // namespace carousix
