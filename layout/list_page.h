// One generated list page: the panel A<n> (artists) or D<n> (discs), up to six rows from the
// top and a footer bar in two halves under them that lead to the neighbouring pages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "csf/csf_sink.h"
#include "csf/statement_builder.h"
#include "layout/cd_list_pages.h"
#include "layout/page_buttons.h"
#include "layout/page_row.h"

namespace carousix::layout {

// The text of a footer half, kept as its parts and written out when the footer is drawn. A
// caption is viewed, not copied: the catalogue it comes from outlives every page. Like a C
// text, a label ends at its first NUL byte: a letter 0 ends it where it stands, and a caption
// is read up to its first NUL.
class FooterLabel {
 public:
  // No text at all.
  FooterLabel() = default;
  // A text of the program's own, such as "[Artists Start]"; `text` must outlive the page.
  static FooterLabel fixed(std::string_view text) { return {Shape::kFixed, text, '\0', 0}; }
  // "B"
  static FooterLabel letter(char letter) { return {Shape::kLetter, {}, letter, 0}; }
  // "B...", for the page before the one that goes on with the letter.
  static FooterLabel letterGoesOn(char letter) { return {Shape::kLetterGoesOn, {}, letter, 0}; }
  // "...B", for the page that goes on with the letter.
  static FooterLabel letterGoneOn(char letter) { return {Shape::kLetterGoneOn, {}, letter, 0}; }
  // "BSky"
  static FooterLabel caption(std::string_view caption) {
    return {Shape::kCaption, caption, '\0', 0};
  }
  // "BSky [4]"
  static FooterLabel captionAndCount(std::string_view caption, std::size_t count) {
    return {Shape::kCaptionAndCount, caption, '\0', count};
  }

  bool hasText() const { return shape_ != Shape::kNone; }
  // The caption or fixed words in the label, empty for the other shapes.
  std::string_view words() const { return words_; }
  // Appends the label's text to `text`.
  void write(csf::StatementBuilder& text) const;
  // The label's text: a fixed text or a caption as it is, any other written into `room`.
  std::string_view view(csf::StatementBuilder& room) const;
  // The label's text; none for a label without one.
  std::optional<std::string> text() const;

 private:
  enum class Shape : std::uint8_t {
    kNone,
    kFixed,
    kLetter,
    kLetterGoesOn,
    kLetterGoneOn,
    kCaption,
    kCaptionAndCount
  };

  FooterLabel(Shape shape, std::string_view words, char letter, std::size_t count)
      : shape_(shape), letter_(letter), words_(words), count_(count) {}

  Shape shape_ = Shape::kNone;
  char letter_ = '\0';
  std::string_view words_;
  std::size_t count_ = 0;
};

// One half of the footer bar: a button when it has an action, else a plain frame.
struct FooterPart {
  FooterLabel label;
  ActionKind kind = ActionKind::kNoAction;
  std::uint32_t target = 0;
};

class ListPage {
 public:
  ListPage(char letter, std::uint32_t number) : letter_(letter), number_(number) {}
  ListPage(const ListPage&) = delete;
  ListPage& operator=(const ListPage&) = delete;

  char letter() const { return letter_; }
  std::uint32_t number() const { return number_; }
  std::int32_t rowsLeft() const { return static_cast<std::int32_t>(kRowsPerPage - rowCount_); }
  bool isEmpty() const { return rowCount_ == 0; }
  std::span<const PageRow> rows() const { return {rows_.data(), rowCount_}; }
  const FooterPart& leftFooter() const { return leftFooter_; }
  const FooterPart& rightFooter() const { return rightFooter_; }

  // Takes the row; a full page reports it and drops it.
  void addRow(const PageRow& row);
  void setLeftFooter(ActionKind kind, std::uint32_t target, FooterLabel label) {
    leftFooter_ = {label, kind, target};
  }
  void setRightFooter(ActionKind kind, std::uint32_t target, FooterLabel label) {
    rightFooter_ = {label, kind, target};
  }

  // Asks the processor to fetch the texts the page shows: called for the next page while this
  // one is drawn, it has them at hand when their turn comes.
  void prefetchTexts() const;
  // Appends the page's Panel statement with its rows and footer to `device`.
  void render(csf::CsfSink& device, PageButtons& buttons) const;

 private:
  char letter_;
  std::uint32_t number_;
  FooterPart leftFooter_;
  FooterPart rightFooter_;
  std::size_t rowCount_ = 0;
  std::array<PageRow, kRowsPerPage> rows_;
};

// The seven colour and font statements that open every list panel.
void addListPanelStatements(csf::CsfSink& panel);

// The two halves of a footer bar at kFooterY.
void renderFooter(csf::CsfSink& panel, const FooterPart& left, const FooterPart& right,
                  PageButtons& buttons);

}  // namespace carousix::layout
