// Helpers for the layout unit tests: a "CD List" device to render pages into, with a changer
// whose buttons the disc buttons press; catalogues built in memory; golden texts kept under
// layout/testdata.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/artist_catalogue.h"
#include "csf/csf_elements.h"
#include "csf/csf_node.h"
#include "csf/csf_sink.h"
#include "csf/csf_statement.h"
#include "layout/cd_list_pages.h"
#include "layout/page_buttons.h"
#include "tests/support/test_support.h"

namespace carousix::testing {

// The changer as the tests' pages see it: its Disc button at 12, its Enter button at 13 and its
// digit buttons 0 to 9 at 20 to 29, which a disc button presses in turn, with a pause between
// two equal digits; new buttons number from 1, past any number a new button puts in use.
class TestPageButtons final : public layout::PageButtons {
 public:
  TestPageButtons() {
    for (unsigned digit = 0; digit <= 9; ++digit) {
      digits_[digit] = csf::ButtonAlias(layout::kCdDevice, layout::kCdMainPanel,
                                        std::to_string(digit), 20 + digit)
                           .actionText();
    }
  }

  std::optional<std::uint32_t> takeButtonNumber() override { return next_++; }
  void noteButton(std::string_view header) override {
    if (const std::optional<std::uint32_t> number = csf::buttonNumberInUse(header)) {
      if (*number >= next_) next_ = *number + 1;
    }
  }
  void addPlayDisc(csf::CsfSink& action, std::uint32_t disc) override {
    action.add(disc_.actionText());
    const std::string digits = std::to_string(disc);
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && digits[i] == digits[i - 1]) action.add("Delay(200);");
      action.add(digits_[static_cast<unsigned>(digits[i] - '0')]);
    }
    action.add(enter_.actionText());
    csf::addJump(action, layout::kCdDevice, layout::kCdMainPanel);
  }

  const csf::ButtonAlias& disc() const { return disc_; }
  // The action text of the digit button `digit`.
  const std::string& digit(unsigned digit) const { return digits_[digit]; }

 private:
  std::uint32_t next_ = 1;
  csf::ButtonAlias disc_{layout::kCdDevice, layout::kCdMainPanel, layout::kDiscButton, 12};
  csf::ButtonAlias enter_{layout::kCdDevice, layout::kCdMainPanel, layout::kEnterButton, 13};
  std::string digits_[10];
};

// An empty "CD List" device in a new document, with the test changer's buttons to draw pages
// with.
class CdListDocument {
 public:
  CdListDocument()
      : device_(root_.addChildText(layout::kCdListDeviceStatement.view())), sink_(device_) {}

  csf::CsfNode& device() { return device_; }
  // The sink that puts statements into the device's block.
  csf::CsfSink& sink() { return sink_; }
  TestPageButtons& buttons() { return buttons_; }
  // The device as the writer puts it into the output file, tab-indented.
  std::string text() const { return device_.toText(); }

 private:
  csf::CsfNode root_;
  csf::CsfNode& device_;
  csf::CsfTreeSink sink_;
  TestPageButtons buttons_;
};

// Adds artists to a catalogue with consecutive disc numbers from 1, titled "Title <number>".
class CatalogueBuilder {
 public:
  catalogue::Artist& add(std::string_view name, int discCount,
                         std::optional<std::string_view> shortName = std::nullopt) {
    catalogue::Artist& artist = catalogue_.findOrAdd(name);
    if (shortName) catalogue_.setShortName(artist, *shortName);
    for (int i = 0; i < discCount; ++i, ++nextDisc_) {
      catalogue_.addDisc(artist, nextDisc_, "Title " + std::to_string(nextDisc_));
    }
    return artist;
  }

  // The catalogue sorted by name, as the layout receives it.
  const catalogue::ArtistCatalogue& sorted() {
    catalogue_.sortByName();
    return catalogue_;
  }

 private:
  catalogue::ArtistCatalogue catalogue_;
  std::int32_t nextDisc_ = 1;
};

// One line per Frame or Button of `panel`, in order: its statement and, for a button, what its
// Action() does: "play <digits>" for the disc-play macro, else the jump statement.
inline std::vector<std::string> elementSummary(const csf::CsfNode& panel) {
  const TestPageButtons changer;
  std::vector<std::string> lines;
  for (const csf::CsfNode* child : panel.children()) {
    const std::string_view text = child->text().value_or("");
    if (!text.starts_with("Frame(") && !text.starts_with("Button(")) continue;
    std::string line(text);
    for (const csf::CsfNode* statement : child->children()) {
      if (statement->text() != "Action()") continue;
      std::string action;
      for (const csf::CsfNode* step : statement->children()) {
        const std::string_view stepText = step->text().value_or("");
        if (stepText == changer.disc().actionText()) action += "play ";
        for (unsigned digit = 0; digit <= 9; ++digit) {
          if (stepText == changer.digit(digit)) action += std::to_string(digit);
        }
        if (stepText.starts_with("JumpDevicePanel(\"this\"")) action += stepText;
      }
      line += " -> " + action;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

inline std::filesystem::path goldenPath(std::string_view name) {
  return std::filesystem::path(CAROUSIX_LAYOUT_TESTDATA) / name;
}

inline std::string readGolden(std::string_view name) { return readWholeFile(goldenPath(name)); }

// Compares a rendered text with its golden text; on a difference the rendered text is kept in
// the test's temporary folder for a look side by side.
inline void expectGoldenText(std::string_view name, const std::string& actual,
                             const std::string& expected) {
  if (actual == expected) return;
  const std::filesystem::path kept = std::filesystem::path(::testing::TempDir()) / name;
  std::ofstream(kept, std::ios::binary) << actual;
  ADD_FAILURE() << "rendered text differs from " << goldenPath(name).string() << "; it is kept in "
                << kept.string();
  EXPECT_EQ(actual, expected);
}

inline void expectGolden(std::string_view name, const std::string& actual) {
  expectGoldenText(name, actual, readGolden(name));
}

}  // namespace carousix::testing
