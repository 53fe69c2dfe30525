/*
 * Turns a disc number into the button presses that play that disc. The number is split into
 * decimal digits, each digit picks the text of a stored alias, and the finished row of statements
 * goes to the sink in one call. The alias texts are handed over at the first disc and reused
 * afterwards.
 */
#include "merge/cd_list_buttons.h"

#include <array>
#include <cassert>
#include <span>

#include "csf/statement_builder.h"
#include "layout/cd_list_pages.h"

namespace carousix::merge {

using csf::ButtonAlias;
using csf::CsfSink;
using csf::CsfText;
using csf::putDecimal;
using csf::Statement;

namespace {

// The pause between two presses of one digit key.
constexpr auto kPauseBetweenPresses =
    csf::joinTexts(csf::kKeywordText<Statement::kDelay>.text, "(200);");

}  // namespace

const ButtonAlias* CdAliases::digit(unsigned digit) const {
  return digit < digits_.size() ? digits_[digit].get() : nullptr;
}

void CdAliases::setDigit(unsigned digit, std::unique_ptr<ButtonAlias> alias) {
  if (digit < digits_.size()) digits_[digit] = std::move(alias);
}

bool CdAliases::complete() const {
  for (const auto& digit : digits_) {
    if (!digit) return false;
  }
  return disc_ && enter_;
}

DigitString::DigitString(std::uint32_t value) : value_(value) {
  // Ten characters are enough for the largest value, 4294967295.
  char digits[10];
  text_.assign(digits, putDecimal(digits, value));
}

// Only the first call uses `action`; later ones return the views its sink gave then.
const CdListButtons::KeptAliases& CdListButtons::keptAliases(CsfSink& action) {
  if (!kept_) {
    assert(aliases_.complete());
    KeptAliases& kept = kept_.emplace();
    kept.disc = action.keep(aliases_.disc()->actionText());
    kept.enter = action.keep(aliases_.enter()->actionText());
    for (unsigned digit = 0; digit < kept.digits.size(); ++digit) {
      kept.digits[digit] = action.keep(aliases_.digit(digit)->actionText());
    }
  }
  return *kept_;
}

void CdListButtons::addPlayDisc(CsfSink& action, std::uint32_t disc) {
  const KeptAliases& aliases = keptAliases(action);
  const DigitString digits(disc);
  std::size_t count = 0;
  auto press = [&](std::string_view alias) { steps_[count++] = {alias, CsfText::kKept}; };
  press(aliases.disc);
  // The digits as characters, each looked at once.
  char previous = '\0';
  // No digit equals the initial '\0', so the first never gets a pause: 112 gives 1, pause, 1, 2.
  for (const char digit : digits.text()) {
    // The changer takes two quick presses of one key as one; pause between them.
    if (digit == previous) press(kPauseBetweenPresses.view());
    press(aliases.digits[static_cast<unsigned>(digit - '0')]);
    previous = digit;
  }
  press(aliases.enter);
  press(layout::kJumpToCdMain.view());
  // Only the filled part is passed on, because entries of a longer earlier disc may remain behind
  // it.
  action.addEach(std::span(steps_.data(), count));
}

}  // namespace carousix::merge
