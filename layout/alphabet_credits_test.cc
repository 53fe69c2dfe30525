/*
 * Checks the Alphabet and Credits panels at three levels: the whole rendered text against golden
 * files, the slots that registration fills, and the elements of a rendered panel with their
 * positions, numbers and jumps. Rendering goes through a CdListDocument, which supplies the sink
 * and the button register that the panels of one test share. Tests that look at numbering
 * therefore depend on the order of the render calls.
 */
#include "layout/alphabet_credits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layout/layout_testing.h"
#include "version/program_version.h"

namespace carousix::layout {
namespace {

using testing::CdListDocument;
using testing::elementSummary;
using testing::expectGolden;
using testing::expectGoldenText;
using testing::readGolden;

// The contact settings are chosen when the program is configured; the golden text holds them
// as @CAROUSIX_CONTACT_EMAIL@ and @CAROUSIX_HOME_PAGE@.
std::string withContactSettings(std::string text) {
  // Each placeholder is paired with the value that the rendered panel really shows, so the golden
  // file holds for any configuration.
  const std::pair<std::string, std::string> settings[] = {
      {"@CAROUSIX_CONTACT_EMAIL@", version::kContactEmail},
      {"@CAROUSIX_HOME_PAGE@", version::kHomePage},
  };
  for (const auto& [name, value] : settings) {
    // Replaces every occurrence. The search goes on behind the inserted value, so a value that
    // contained its own placeholder would not be replaced again without end.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
      text.replace(at, name.size(), value);
      at += value.size();
    }
  }
  return text;
}

// The filled keys, "<slot>:<letter> >A<page>" in slot order.
std::string keysOf(const AlphabetIndex& alphabet) {
  // Reads the slots through entry(), so an empty key is left out and the text shows both the slot
  // and the letter as it was registered.
  std::string out;
  for (unsigned slot = 0; slot < AlphabetIndex::kSlotCount; ++slot) {
    const AlphabetEntry* entry = alphabet.entry(slot);
    if (entry == nullptr) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(slot) + ":" + std::string(1, entry->letter()) + " >A" +
           std::to_string(entry->artistPage());
  }
  return out;
}

// An empty catalogue: the Alphabet panel has 27 inert keys and the Credits button as its only
// button, so the Credits panel's Alphabet button is number 2.
TEST(AlphabetCreditsTest, EmptyAlphabetAndCreditsRenderAsGolden) {
  // Nothing is registered, so each key takes the branch for an empty slot.
  const AlphabetIndex alphabet;
  const CreditsPanel credits;
  CdListDocument document;
  alphabet.render(document.sink(), document.buttons());
  credits.render(document.sink(), document.buttons());
  expectGoldenText("alphabet_empty_and_credits.csf", document.text(),
                   withContactSettings(readGolden("alphabet_empty_and_credits.csf")));
}

// Registers out of order and with one lower-case letter. The keys chosen include both ends of the
// last row, U and Z, and the end of the second row, J.
TEST(AlphabetCreditsTest, FilledAlphabetRendersAsGolden) {
  AlphabetIndex alphabet;
  alphabet.registerLetter('Z', 7);
  alphabet.registerLetter('#', 0);
  alphabet.registerLetter('A', 1);
  alphabet.registerLetter('c', 3);
  alphabet.registerLetter('J', 4);
  alphabet.registerLetter('U', 5);
  CdListDocument document;
  alphabet.render(document.sink(), document.buttons());
  expectGolden("alphabet_filled.csf", document.text());
}

TEST(AlphabetCreditsTest, RegisteringLetters) {
  struct Case {
    const char* name;
    std::vector<std::pair<char, std::uint32_t>> registrations;
    std::string keys;
  };
  // In the case with both ends, 'z' and 'a' come before 'A' and 'Z', so pages 9 and 8 stay. The
  // characters without a slot include the direct neighbours of the letter ranges, '@', '[', '`'
  // and '{', and a byte above 127.
  const std::vector<Case> cases = {
      {"the first page of a letter wins", {{'B', 2}, {'B', 5}}, "2:B >A2"},
      {"the hash sign has slot 0", {{'#', 0}}, "0:# >A0"},
      {"a lower-case letter keeps its case", {{'c', 3}}, "3:c >A3"},
      {"a letter's two cases share a slot", {{'c', 3}, {'C', 4}}, "3:c >A3"},
      {"the ends of the alphabet", {{'z', 9}, {'a', 8}, {'A', 1}, {'Z', 2}}, "1:a >A8 26:z >A9"},
      {"other characters have no slot",
       {{'\0', 1}, {'!', 2}, {'[', 3}, {'@', 4}, {'`', 5}, {'{', 6}, {'0', 7}, {'\xC4', 8}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh index for each case, as a filled slot can't be overwritten.
    AlphabetIndex alphabet;
    for (const auto& [letter, page] : c.registrations) alphabet.registerLetter(letter, page);
    EXPECT_EQ(keysOf(alphabet), c.keys);
    // One past the last slot must give null instead of reading beyond the array.
    EXPECT_EQ(alphabet.entry(AlphabetIndex::kSlotCount), nullptr);
  }
}

// Keys are numbered in slot order, whatever the order of registration, then the Credits button,
// then the Credits panel's button back.
TEST(AlphabetCreditsTest, KeysStandInFiveRowsAndAreNumberedInSlotOrder) {
  // Registered backwards, so that numbers in slot order can only come from rendering.
  AlphabetIndex alphabet;
  alphabet.registerLetter('Z', 4);
  alphabet.registerLetter('U', 3);
  alphabet.registerLetter('J', 2);
  alphabet.registerLetter('#', 1);
  CdListDocument document;
  alphabet.render(document.sink(), document.buttons());
  // Uses the same button register as the Alphabet panel, so its button goes on from 5 to 6.
  CreditsPanel().render(document.sink(), document.buttons());

  // Collects the buttons of both panels in document order and passes over the frames, among them
  // the 23 empty keys.
  std::vector<std::string> buttons;
  for (const auto& panel : document.device().children()) {
    for (const std::string& element : elementSummary(*panel)) {
      if (element.starts_with("Button(")) buttons.push_back(element);
    }
  }
  // The positions follow from the slots: J is slot 10, so x is 50 * 4 and y is 40; Z is slot 26,
  // so x is 40 * 5 and y is 160.
  EXPECT_EQ(buttons,
            (std::vector<std::string>{
                "Button(\"#\",0,0,38,35,1) /* Button 1 */ -> JumpDevicePanel(\"this\", \"A1\");",
                "Button(\"J\",200,40,38,35,2) /* Button 2 */ -> JumpDevicePanel(\"this\", \"A2\");",
                "Button(\"U\",0,160,38,35,3) /* Button 3 */ -> JumpDevicePanel(\"this\", \"A3\");",
                "Button(\"Z\",200,160,38,35,4) /* Button 4 */ -> JumpDevicePanel(\"this\", "
                "\"A4\");",
                "Button(\"Credits\",120,204,120,15,5) /* Button 5 */ -> JumpDevicePanel(\"this\", "
                "\"Credits\");",
                "Button(\"Alphabet\",0,204,120,15,6) /* Button 6 */ -> JumpDevicePanel(\"this\", "
                "\"Alphabet\");",
            }));
}

// The 29 elements are 27 keys and two footer halves, so index 27 is the left half. The count is
// asserted first because the next line indexes the list. The expected text holds the version
// number and has to change with it.
TEST(AlphabetCreditsTest, LeftFooterNamesTheProgramAndItsVersion) {
  CdListDocument document;
  AlphabetIndex().render(document.sink(), document.buttons());
  const std::vector<std::string> elements = elementSummary(*document.device().children().front());
  ASSERT_EQ(elements.size(), 29u);
  EXPECT_EQ(elements[27], "Frame(\"[Carousix 1.1.0.1]\",0,204,120,15)");
}

}  // namespace
}  // namespace carousix::layout
