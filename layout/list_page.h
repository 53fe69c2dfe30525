// One generated list page: the panel A<n> (artists) or D<n> (discs), up to six rows from the
// top and a footer bar in two halves at y 204 that lead to the neighbouring pages.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "csf/csf_sink.h"
#include "layout/page_buttons.h"
#include "layout/page_row.h"

namespace carousix {

// One half of the footer bar: a button when it has an action, else a plain frame.
struct FooterPart {
  std::optional<std::string> text;
  ActionKind kind = ActionKind::NoAction;
  std::uint32_t target = 0;
};

class ListPage {
 public:
  ListPage(char letter, std::uint32_t number) : letter_(letter), number_(number) {}
  ListPage(const ListPage&) = delete;
  ListPage& operator=(const ListPage&) = delete;

  char letter() const { return letter_; }
  std::uint32_t number() const { return number_; }
  std::int32_t rowsLeft() const { return rowsLeft_; }
  bool isEmpty() const { return rowsLeft_ == static_cast<std::int32_t>(kRowsPerPage); }
  const std::vector<std::unique_ptr<PageRow>>& rows() const { return rows_; }
  const FooterPart& leftFooter() const { return leftFooter_; }
  const FooterPart& rightFooter() const { return rightFooter_; }

  // Takes the row; a full page reports it and drops it.
  void addRow(std::unique_ptr<PageRow> row);
  [[gnu::format(printf, 4, 5)]] void setLeftFooter(ActionKind kind, std::uint32_t target,
                                                   const char* format, ...);
  [[gnu::format(printf, 4, 5)]] void setRightFooter(ActionKind kind, std::uint32_t target,
                                                    const char* format, ...);

  // Appends the page's Panel statement with its rows and footer to `device`.
  void render(CsfSink& device, PageButtons& buttons) const;

 private:
  char letter_;
  std::uint32_t number_;
  FooterPart leftFooter_;
  FooterPart rightFooter_;
  std::int32_t rowsLeft_ = static_cast<std::int32_t>(kRowsPerPage);
  std::vector<std::unique_ptr<PageRow>> rows_;
};

// The seven colour and font statements that open every list panel.
void addListPanelStatements(CsfSink& panel);

// The two halves of a footer bar at y 204.
void renderFooter(CsfSink& panel, const FooterPart& left, const FooterPart& right,
                  PageButtons& buttons);

}  // namespace carousix
