/*
 * Checks the button counter, first with bare numbers, then with numbers read from whole trees, and
 * last with buttons generated through CdListButtons. The generated buttons share the counter with
 * the test, so what adding a button does to it shows in the next take. Both ends of the range are
 * covered: a fresh counter and the largest 32-bit number.
 */
#include "merge/button_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csf/csf_sink.h"
#include "csf/csf_statement.h"
#include "csf/csf_testing.h"
#include "layout/page_buttons.h"
#include "merge/cd_list_buttons.h"

namespace carousix::merge {

using csf::ButtonLook;
using csf::CsfNode;
using csf::CsfTreeSink;
using csf::kMaxButtonNumber;

namespace {

using testing::readCsf;
using testing::ReadDocument;

// The counter as it stands once the tree is read, before any number is handed out.
ButtonNumbers numbersOf(const CsfNode& root) {
  ButtonNumbers numbers;
  numbers.noteTree(root);
  return numbers;
}

TEST(ButtonNumbersTest, NoteRaisesOnlyFromTheNextNumber) {
  struct Case {
    std::uint32_t noted;
    std::uint64_t next;
  };
  // Button 57 has been noted before each case.
  for (const Case& c : {Case{0, 58}, Case{10, 58}, Case{57, 58}, Case{58, 59}, Case{200, 201},
                        Case{kMaxButtonNumber, std::uint64_t{kMaxButtonNumber} + 1}}) {
    SCOPED_TRACE(c.noted);
    ButtonNumbers numbers;
    numbers.noteNumber(57);
    numbers.noteNumber(c.noted);
    EXPECT_EQ(numbers.next(), c.next);
  }
  // Noting 2 after 1 and 2 were handed out changes nothing, as the counter already stands at 3.
  ButtonNumbers fresh;
  EXPECT_EQ(fresh.next(), 1u);
  EXPECT_EQ(fresh.take(), 1u);
  EXPECT_EQ(fresh.take(), 2u);
  fresh.noteNumber(2);
  EXPECT_EQ(fresh.take(), 3u);
}

TEST(ButtonNumbersTest, TreeNumbersGoAboveEveryButton) {
  struct Case {
    const char* name;
    const char* base;
    std::uint32_t firstGenerated;
  };
  // In the first case the largest number lies in a button nested in an action, and neither the 0
  // nor the 13 after it lowers the counter. The 99 is only part of a Frame's name, and that
  // statement does not begin with a b. A second statement beside the root is not part of the tree,
  // so its 99 leaves the counter at 1.
  const std::vector<Case> cases = {
      {"highest button 57", R"csf(Device("CD")
{
  Panel("Main")
  {
    Button("Disc",0,0,10,10,12)
    Button("Holder",0,0,10,10,30)
    {
      Action()
      {
        Button("Nested",0,0,10,10,57)
      }
    }
    Button("Zero",0,0,10,10,0)
    Frame("Button(\"Quoted\",0,0,10,10,99)",0,0,10,10)
    Button("Enter",0,0,10,10,13)
  }
}
)csf",
       58},
      {"no buttons", "Device(\"CD\")\n{\nPanel(\"Main\")\n{\nFrame(\"x\",0,0,1,1)\n}\n}\n", 1},
      {"only a button as the root", "Button(\"Solo\",0,0,10,10,9)\n", 10},
      {"a button after the root is not read", "Root\nButton(\"Late\",0,0,10,10,99)\n", 1},
      // The header reading takes 30 for the first button's number; its own number is 500.
      {"a number hidden by a comma in a quoted name",
       "Panel(\"Main\")\n{\nButton(\"Crosby, "
       "Stills\",0,0,80,30,500)\nButton(\"Disc\",0,0,80,30,12)\n"
       "}\n",
       501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadDocument document = readCsf(c.base);
    ASSERT_TRUE(document.ok);
    EXPECT_EQ(numbersOf(*document.root).take(), c.firstGenerated);
  }
}

TEST(ButtonNumbersTest, NeverWrapsNorRepeatsANumber) {
  ReadDocument document = readCsf(R"csf(Device("CD")
{
  Panel("Main")
  {
    Button("Last",0,0,10,10,4294967295)
  }
}
)csf");
  ASSERT_TRUE(document.ok);
  ButtonNumbers numbers = numbersOf(*document.root);
  // The counter stands at 2^32, which it can hold only because it is wider than the numbers.
  // Reaching this point is not yet running out; a failed take is.
  EXPECT_EQ(numbers.next(), std::uint64_t{kMaxButtonNumber} + 1);
  EXPECT_FALSE(numbers.ranOut());

  CsfNode& panel = *document.root->children().front();
  // Text of the tree before the attempt, to show that a button refused for want of a number leaves
  // nothing behind.
  const std::string before = document.root->toText();
  const CdAliases noAliases;
  CdListButtons buttons(numbers, noAliases);
  CsfTreeSink sink(panel);
  EXPECT_FALSE(layout::addButton(buttons, sink, "More", 0, 0, 10, 10,
                                 ButtonLook(0, picture::Gray::kBlack, "BMP\\x.bmp"),
                                 layout::ActionKind::kJumpAlphabet, 0));
  EXPECT_TRUE(numbers.ranOut());
  EXPECT_EQ(testing::childList(panel).size(), 1u);
  EXPECT_EQ(document.root->toText(), before);
  EXPECT_EQ(numbers.take(), std::nullopt);
  // A small number noted later must not bring the counter back into range, or numbers in use would
  // be handed out again.
  numbers.noteNumber(1);
  EXPECT_EQ(numbers.take(), std::nullopt);
}

TEST(ButtonNumbersTest, HandsOutTheLastNumberOnce) {
  CsfNode root;
  // With 4294967294 in use the counter equals the largest number, which is still given out. That
  // take moves it to 2^32, so the next one finds none and sets ranOut.
  root.setText("Button(\"Almost\",0,0,10,10,4294967294)");
  ButtonNumbers numbers = numbersOf(root);
  EXPECT_EQ(numbers.take(), kMaxButtonNumber);
  EXPECT_FALSE(numbers.ranOut());
  EXPECT_EQ(numbers.take(), std::nullopt);
  EXPECT_TRUE(numbers.ranOut());
}

// A generated button whose label hides a larger number behind a comma puts that number in use
// too, so the buttons after it go past it.
TEST(ButtonNumbersTest, GeneratedButtonsAreNotedAsTheyAreMade) {
  CsfNode root;
  root.setText("Panel(\"A0\")");
  ButtonNumbers numbers;
  const CdAliases noAliases;
  CdListButtons buttons(numbers, noAliases);
  CsfTreeSink sink(root);
  // The quote at the start of the label closes the name early, so 1,2,3,4 read as the four figures
  // of the place and size and 900 as the number.
  ASSERT_TRUE(layout::addButton(buttons, sink, "\",1,2,3,4,900", 0, 0, 10, 10,
                                ButtonLook(0, picture::Gray::kBlack, "BMP\\x.bmp"),
                                layout::ActionKind::kJumpAlphabet, 0));
  EXPECT_EQ(numbers.take(), 901u);
}

}  // namespace
}  // namespace carousix::merge
