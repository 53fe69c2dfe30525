// The pages of the generated CD List device as the remote shows them: the geometry every list
// page shares (rows stacked from the top, a footer bar in two halves below them), the names of
// the device and of its panels, and the names of the changer's own device, panel and buttons
// that the pages lead back to and replay.
#pragma once

#include <cstdint>

#include "csf/csf_elements.h"
#include "csf/statement_builder.h"

namespace carousix::layout {

// Every page is as wide as the screen.
inline constexpr std::uint32_t kPanelWidth = 240;

// The rows of a list page, one under the other without a gap.
inline constexpr std::uint32_t kFirstRowY = 0;
inline constexpr std::uint32_t kRowHeight = 34;
inline constexpr std::uint32_t kRowsPerPage = 6;

// The footer bar, right under the last row: a left and a right half, each a button or a frame.
// The Alphabet and Credits panels end on the same bar.
inline constexpr std::uint32_t kFooterY = kFirstRowY + kRowsPerPage * kRowHeight;
inline constexpr std::uint32_t kFooterHalfWidth = kPanelWidth / 2;
inline constexpr std::uint32_t kFooterHeight = 15;
inline constexpr std::uint32_t kFooterFont = 8;
inline constexpr char kFooterBarLeft[] = "BMP\\FinalBarLeft.bmp";
inline constexpr char kFooterBarRight[] = "BMP\\FinalBarRight.bmp";

// The generated device and its two fixed panels. The list pages are named by a letter and their
// number: A<n> for the artist pages, D<n> for the disc pages.
inline constexpr char kCdListDevice[] = "CD List";
inline constexpr char kAlphabetPanel[] = "Alphabet";
inline constexpr char kCreditsPanel[] = "Credits";
inline constexpr char kArtistPageLetter = 'A';
inline constexpr char kDiscPageLetter = 'D';

// The changer's own device: its List buttons open the generated device, and a disc button
// replays its Disc, digit and Enter buttons, then goes back to its Main panel.
inline constexpr char kCdDevice[] = "CD";
inline constexpr char kCdMainPanel[] = "Main";
inline constexpr char kListButton[] = "List";
inline constexpr char kDiscButton[] = "Disc";
inline constexpr char kEnterButton[] = "Enter";

// The statements made of these names alone.
inline constexpr auto kCdListDeviceStatement =
    csf::joinTexts(csf::kKeywordText<csf::Statement::kDevice>.text, "(\"", kCdListDevice, "\")");
inline constexpr auto kCdDeviceStatement =
    csf::joinTexts(csf::kKeywordText<csf::Statement::kDevice>.text, "(\"", kCdDevice, "\")");
inline constexpr auto kAlphabetPanelStatement =
    csf::joinTexts(csf::kKeywordText<csf::Statement::kPanel>.text, "(\"", kAlphabetPanel, "\")");
inline constexpr auto kCreditsPanelStatement =
    csf::joinTexts(csf::kKeywordText<csf::Statement::kPanel>.text, "(\"", kCreditsPanel, "\")");
inline constexpr auto kJumpToCdMain = csf::fixedJump(kCdDevice, kCdMainPanel);

}  // namespace carousix::layout
