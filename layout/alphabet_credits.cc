/*
 * Draws two linked panels into a CSF sink: a grid of letter keys and a page of credits.
 * Registration comes first and fills one slot per key; rendering then turns filled slots into jump
 * buttons and empty ones into inert frames. Both render methods open a panel on the device, add
 * its statements and elements, and close it again. They take the same kind of button register, so
 * the order in which they are called decides how their buttons are numbered.
 */
#include "layout/alphabet_credits.h"

#include <string>

#include "csf/csf_elements.h"
#include "layout/cd_list_pages.h"
#include "layout/list_page.h"
#include "text/ascii.h"
#include "version/program_version.h"

namespace carousix::layout {

using csf::addFrame;
using csf::ButtonLook;
using csf::colourPairStatement;
using csf::colourStatement;
using csf::CsfSink;
using csf::FrameLook;

using csf::Statement;
using picture::Gray;

namespace {

// Font(8), the Credits panel's font.
constexpr auto kCreditsFont = csf::joinTexts(csf::kKeywordText<Statement::kFont>.text, "(8)");

// A key is 2 narrower than the 40 step between columns and 5 lower than the 40 step between rows,
// so neighbours don't touch.
constexpr std::uint32_t kKeyWidth = 38;
constexpr std::uint32_t kKeyHeight = 35;
constexpr std::uint32_t kKeyFont = 8;
constexpr char kKeyPicture[] = "BMP\\SmallRoundBlackButton.bmp";

// Gives 0 for '#', 1 to 26 for a letter in either case ('c' becomes 'C', so 3), and -1 for
// anything else. The cast keeps bytes above 127 from turning negative.
int slotOf(char letter) {
  const auto c = static_cast<unsigned char>(letter);
  if (letter == '#') return 0;
  if (text::isAsciiLetter(c)) return text::asciiUpper(c) - 'A' + 1;
  return -1;
}

// Five rows of keys: six 40 apart, three rows of five 50 apart, six 40 apart.
void keyPosition(unsigned slot, std::uint32_t& x, std::uint32_t& y) {
  if (slot <= 5) {
    x = 40 * slot;
    y = 0;
  } else if (slot <= 20) {
    // Slot 10, the letter J, gives column 4 and the first middle row: x 200, y 40.
    x = 50 * ((slot - 6) % 5);
    y = 40 * (1 + (slot - 6) / 5);
  } else {
    // Slots 21 to 26 are U to Z, so Z lands at x 200. The row ends at y 195, above the footer.
    x = 40 * (slot - 21);
    y = 160;
  }
}

}  // namespace

void AlphabetIndex::registerLetter(char letter, std::uint32_t artistPage) {
  const int slot = slotOf(letter);
  // The sign test has to come first, since -1 must not reach the array index.
  if (slot < 0 || slots_[slot]) return;
  slots_[slot] = std::make_unique<AlphabetEntry>(letter, artistPage);
}

void AlphabetIndex::render(CsfSink& device, PageButtons& buttons) const {
  device.open(kAlphabetPanelStatement.view());
  // What follows goes into the panel's block, up to its close().
  CsfSink& panel = device;
  addListPanelStatements(panel);
  const ButtonLook keyLook(kKeyFont, Gray::kWhite, kKeyPicture);
  const FrameLook emptyKeyLook(kKeyFont, Gray::kDarkGray, kKeyPicture);
  // Buttons are added in slot order, which fixes their numbers however the letters were
  // registered.
  for (unsigned slot = 0; slot < kSlotCount; ++slot) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    keyPosition(slot, x, y);
    if (const AlphabetEntry* filled = slots_[slot].get()) {
      // The label is a view of one character, so it needs a variable that outlives the call.
      const char letter = filled->letter();
      addButton(buttons, panel, std::string_view(&letter, 1), x, y, kKeyWidth, kKeyHeight, keyLook,
                ActionKind::kJumpArtistPage, filled->artistPage());
    } else {
      addFrame(panel, ".", x, y, kKeyWidth, kKeyHeight, emptyKeyLook);
    }
  }
  const std::string footer = std::string("[Carousix ") + version::kProgramVersion + "]";
  addFrame(panel, footer, 0, kFooterY, kFooterHalfWidth, kFooterHeight,
           FrameLook(kFooterFont, Gray::kBlack, kFooterBarLeft));
  // The right half starts where the left one ends. The jump names its panel, so the page number is
  // just 0.
  addButton(buttons, panel, kCreditsPanel, kFooterHalfWidth, kFooterY, kFooterHalfWidth,
            kFooterHeight, ButtonLook(kFooterFont, Gray::kBlack, kFooterBarRight),
            ActionKind::kJumpCredits, 0);
  panel.close();
}

// Mirrors the Alphabet panel's footer: here the left half is the button back, and the right half
// is a plain frame.
void CreditsPanel::render(CsfSink& device, PageButtons& buttons) const {
  device.open(kCreditsPanelStatement.view());
  // What follows goes into the panel's block, up to its close().
  CsfSink& panel = device;
  panel.add(kCreditsFont.view());
  panel.add(colourStatement(Statement::kBackColor, Gray::kWhite));
  panel.add(colourStatement(Statement::kTextColor, Gray::kDarkGray));
  panel.add(
      colourPairStatement(Statement::kInactiveUnselectedColor, Gray::kLightGray, Gray::kDarkGray));
  panel.add(colourPairStatement(Statement::kInactiveSelectedColor, Gray::kDarkGray, Gray::kBlack));
  panel.add(colourPairStatement(Statement::kActiveUnselectedColor, Gray::kLightGray, Gray::kBlack));
  panel.add(colourPairStatement(Statement::kActiveSelectedColor, Gray::kLightGray, Gray::kWhite));
  addFrame(panel, "", 37, 15, 167, 71, FrameLook(0, Gray::kBlack, "BMP\\TansyPronto.bmp"));
  const FrameLook plain(8, Gray::kBlack, "");
  addFrame(panel, "Carousix by the Carousix authors", 10, 90, 221, 21,
           FrameLook(10, Gray::kBlack, ""));
  addFrame(panel, version::kContactEmail, 100, 115, 131, 16, plain);
  addFrame(panel, version::kHomePage, 30, 133, 200, 16, plain);
  addFrame(panel, "Free software under the MIT licence", 10, 165, 221, 16, plain);
  // This is the panel's only button; the rest are frames.
  addButton(buttons, panel, kAlphabetPanel, 0, kFooterY, kFooterHalfWidth, kFooterHeight,
            ButtonLook(kFooterFont, Gray::kBlack, kFooterBarLeft), ActionKind::kJumpAlphabet, 0);
  addFrame(panel, "[Tansy, I love you!]", kFooterHalfWidth, kFooterY, kFooterHalfWidth,
           kFooterHeight, FrameLook(kFooterFont, Gray::kBlack, kFooterBarRight));
  panel.close();
}

}  // namespace carousix::layout
