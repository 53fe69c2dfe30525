// The buttons of the generated CD List device as the configuration gives them: numbers above
// those of the base, and disc buttons that replay the CD device's own Disc, digit and Enter
// buttons.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "csf/csf_elements.h"
#include "csf/csf_sink.h"
#include "layout/page_buttons.h"
#include "merge/button_numbers.h"

namespace carousix::merge {

// The twelve buttons of the CD device that a disc button replays: Disc, Enter and 0 to 9.
class CdAliases {
 public:
  const csf::ButtonAlias* disc() const { return disc_.get(); }
  const csf::ButtonAlias* enter() const { return enter_.get(); }
  // Null for a digit above 9 and for one not set.
  const csf::ButtonAlias* digit(unsigned digit) const;
  void setDisc(std::unique_ptr<csf::ButtonAlias> alias) { disc_ = std::move(alias); }
  void setEnter(std::unique_ptr<csf::ButtonAlias> alias) { enter_ = std::move(alias); }
  // Does nothing for a digit above 9.
  void setDigit(unsigned digit, std::unique_ptr<csf::ButtonAlias> alias);
  // Whether all twelve are set.
  bool complete() const;

 private:
  std::unique_ptr<csf::ButtonAlias> disc_;
  std::unique_ptr<csf::ButtonAlias> enter_;
  std::array<std::unique_ptr<csf::ButtonAlias>, 10> digits_;
};

// The decimal digits of a disc number, most significant first.
class DigitString {
 public:
  explicit DigitString(std::uint32_t value);

  std::uint32_t value() const { return value_; }
  std::uint32_t digitCount() const { return static_cast<std::uint32_t>(text_.size()); }
  const std::string& text() const { return text_; }

 private:
  std::uint32_t value_;
  std::string text_;
};

class CdListButtons final : public layout::PageButtons {
 public:
  // Requires: `aliases` complete; both outlive this object.
  CdListButtons(ButtonNumbers& numbers, const CdAliases& aliases)
      : numbers_(numbers), aliases_(aliases) {}

  std::optional<std::uint32_t> takeButtonNumber() override { return numbers_.take(); }
  void noteButton(std::string_view header) override { numbers_.note(header); }
  // The Disc alias, the digit aliases (with a pause between two equal neighbours), the Enter
  // alias and the jump back to the CD device's Main panel. Every action goes to one sink, which
  // keeps the alias texts once for all of them.
  void addPlayDisc(csf::CsfSink& action, std::uint32_t disc) override;

 private:
  // The alias texts as the sink keeps them: Disc, Enter, then the digits 0 to 9.
  struct KeptAliases {
    std::string_view disc;
    std::string_view enter;
    std::array<std::string_view, 10> digits;
  };

  const KeptAliases& keptAliases(csf::CsfSink& action);

  ButtonNumbers& numbers_;
  const CdAliases& aliases_;
  std::optional<KeptAliases> kept_;
  // The statements of one disc's action, made anew for each: Disc, ten digits at most with a
  // pause between each two, Enter and the jump back.
  std::array<csf::CsfStatement, 1 + 10 + 9 + 2> steps_;
};

}  // namespace carousix::merge
