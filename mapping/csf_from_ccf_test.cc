/*
 * Tests the conversion of a ccf::Configuration into CSF text and BMP pictures. Hand-built
 * configurations go through csfFromCcf, and the text of the resulting tree, the returned pictures
 * and the captured console output are compared with literals. Sample files take the same path
 * after readCcf has parsed them, and their expected text comes from files beside them. The picture
 * tests decode single pixels and palette entries with small BMP readers of their own, so they do
 * not lean on the code that wrote the bytes. A text::ConsoleCapture has to exist before the
 * conversion runs, because warnings are checked as exact text, and an empty capture proves that
 * none was given.
 */
#include "mapping/csf_from_ccf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccf/ccf_models.h"
#include "ccf/ccf_reader.h"
#include "ccf/test_actions.h"
#include "csf/csf_statements.h"
#include "tests/support/test_support.h"
#include "text/console.h"

namespace carousix::mapping {

using ccf::Action;
using ccf::ActionList;
using ccf::ActionType;
using ccf::aliasAction;
using ccf::Button;
using ccf::Child;
using ccf::ColourPair;
using ccf::Configuration;
using ccf::Device;
using ccf::Frame;
using ccf::HardKey;
using ccf::Header;
using ccf::Icon;
using ccf::IconEncoding;
using ccf::Index;
using ccf::irAction;
using ccf::jumpAction;
using ccf::kDeviceHasSeparator;
using ccf::kDeviceReadOnly;
using ccf::kDeviceTimerGroup;
using ccf::kHomeReadOnly;
using ccf::kNone;
using ccf::Panel;
using ccf::readCcf;
using ccf::SoftKey;
using ccf::specialAction;
using ccf::SpecialJump;
using ccf::TextOptions;
using ccf::Timer;
using ccf::valueAction;

namespace {

// `actions` tells two cases apart: nullopt leaves the Action() statement out of the CSF, as for
// "Play", while an empty list writes Action() with an empty block, as for "Pic". Font 4 comes out
// as Font(14).
Button textButton(std::string label, std::optional<ActionList> actions) {
  Button button;
  button.width = 60;
  button.height = 20;
  button.label = std::move(label);
  button.font = 4;
  button.actions = std::move(actions);
  // The pair holds the foreground first, but the CSF statement puts the background first: {3, 1}
  // is written as (DarkGray,White).
  button.colours.fill(ColourPair{3, 1});
  return button;
}

// Pixels count up from `firstLevel` and wrap after level 3, row by row from the top: grayIcon(3,
// 1, 1) holds 1, 2, 3. Different start levels or sizes give icons with different pixels, so a
// mixed-up picture shows in a comparison.
Icon grayIcon(std::uint16_t width, std::uint16_t height, std::uint8_t firstLevel) {
  Icon icon;
  icon.width = width;
  icon.height = height;
  // Widening before the multiplication keeps the product out of int, which two large 16-bit sizes
  // could overflow.
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    icon.pixels.push_back(static_cast<std::uint8_t>((firstLevel + i) % 4));
  }
  return icon;
}

// A gray configuration with an element, action and list of every kind: device 0 "HOME" (home),
// 1 "TV" and 2 "VCR" (devices), 3 "Macros" (macros).
Configuration grayConfiguration() {
  Configuration config;
  config.header.capability = 0x00020001u;  // TS1000
  config.header.version = "sample";
  // After the capability and the version come year, month, day, hour, minute and second, then the
  // attribute bits, which appear as Attributes(0x4).
  config.header = Header{0x00020001u, "sample", 2025, 3, 14, 3, 9, 26, kHomeReadOnly};

  // The three codes cover the three states of a name: a text gives IR a second argument, nullopt
  // leaves that argument out, and an empty name is kept as "". The bytes are written in pairs as
  // four-digit hex words, so 0x00, 0x6D becomes 006D.
  config.irCodes = {
      {"TV On", {0x00, 0x00, 0x00, 0x6D, 0x00, 0x01, 0x00, 0x00, 0x01, 0x57, 0x00, 0xAC}},
      {std::nullopt, {0x50, 0x00, 0x00, 0x73}},
      {"", {0x80, 0x00}}};
  config.icons = {grayIcon(2, 2, 0), grayIcon(3, 1, 1)};

  // Panels: 0 "Home", 1 "Main" (TV), 2 "Setup" (TV, hidden), 3 "Main" (VCR), 4 "Evening",
  // 5 "macro" (template).
  config.panels.resize(6);
  config.panels[0].name = "Home";
  config.panels[1].name = "Main";
  config.panels[2].name = "Setup";
  config.panels[2].hidden = true;
  config.panels[3].name = "Main";
  config.panels[4].name = "Evening";
  config.panels[5].name = "macro";

  // Buttons: 0 "On" and 1 "Pic" on TV/Main (inside frame 1), 2 "Reset" on TV/Setup, 3 "Play"
  // on VCR/Main, 4 "Movie" on Macros/Evening.
  config.buttons.push_back(textButton("On", ActionList{irAction(0), irAction(1), irAction(2)}));
  // The empty action list must still be written as an Action() block, and the icons and the ID tag
  // have statements of their own.
  Button picture = textButton("Pic", ActionList{});
  // The order is inactive unselected, inactive selected, active unselected, active selected. The
  // inactive pair differs and gives two arguments; the active pair is the same icon twice and
  // gives one, ActiveIcons("BMP\TV 2.bmp").
  picture.icons = {0, 1, 0, 0};
  picture.idTag = "pic";
  picture.font = 0;
  config.buttons.push_back(picture);
  // The beep packs three numbers into one value: the top byte is written times ten, the middle 16
  // bits and the low byte as they are, so 20, 1000 and 50 become Beep(200,1000,50). The alias and
  // the jump lead to device 1, which also holds this button, so both are written with "this".
  config.buttons.push_back(
      textButton("Reset", ActionList{valueAction(ActionType::kBeep, 20u << 24 | 1000u << 8 | 50u),
                                     aliasAction(1, 0), jumpAction(1, 1)}));
  config.buttons.push_back(textButton("Play", std::nullopt));
  Action timer;
  timer.type = ActionType::kTimer;
  // Timers are indexed from 0 here but numbered from 1 in the CSF, so this becomes SetTimer(2),
  // the same number as the heading of the second timer.
  timer.timer = 1;
  // A type without a statement of its own keeps its raw numbers, the type in decimal and both
  // parameters in hex: UnknownAction(12,0x0,0x5).
  Action unknown;
  unknown.type = ActionType::kUnknown;
  unknown.rawType = 12;
  unknown.rawP1 = 0;
  unknown.rawP2 = 5;
  // From a macro device the targets in "TV" and "VCR" are written by device name, unlike the same
  // alias in "Reset". In the key alias 3 is the key, Vol+, and 1 the device; the device alias
  // names device 2, and its value 5 leaves no trace in the text. The default Action{} becomes
  // NoAction().
  config.buttons.push_back(textButton(
      "Movie",
      ActionList{aliasAction(1, 0), valueAction(ActionType::kDelay, 500), aliasAction(2, 3),
                 valueAction(ActionType::kKeyAlias, 3, 1),
                 valueAction(ActionType::kDeviceAlias, 5, 2), timer,
                 specialAction(SpecialJump::kForward), specialAction(SpecialJump::kBack),
                 specialAction(SpecialJump::kScrollDown), specialAction(SpecialJump::kScrollUp),
                 specialAction(SpecialJump::kMouseMode), Action{}, unknown}));

  // Frames: 0 the background of TV/Main (screen-sized, dark gray), 1 "Outer" holding button 1,
  // 2 a screen-sized frame with a name, which stays a frame.
  Frame background;
  // Size, position and lack of a name matter together: as the first child of TV/Main at 0,0 this
  // frame disappears from the CSF and leaves BackColor(DarkGray) on the panel.
  background.width = 240;
  background.height = 220;
  background.colour = {0, 1};  // its text colour cannot show: it has no text
  Frame outer;
  outer.width = 100;
  outer.height = 50;
  outer.name = "Outer";
  outer.font = 2;
  outer.colour = {0, 2};
  // This is the icon that TV's tab uses while unselected. Sharing it checks that one icon gives
  // one picture file, however many statements name it.
  outer.icon = 1;
  // Nesting changes the numbering: this button has index 1 but becomes Button 3, since numbers
  // follow the order of writing and the Macros device and "On" come first.
  outer.children = {{5, 5, Child::Kind::kButton, 1}};
  // The copy differs from the background in its name alone, which is enough to have it written as
  // a Frame statement with its colours and font.
  Frame named = background;
  named.name = "Named";
  config.frames = {background, outer, named};

  // The background frame must come first and at 0,0 to be taken as the panel's own colour. The
  // other children keep their order in the CSF.
  config.panels[1].children = {{0, 0, Child::Kind::kFrame, 0},
                               {10, 10, Child::Kind::kButton, 0},
                               {10, 40, Child::Kind::kFrame, 1}};
  config.panels[2].children = {{0, 0, Child::Kind::kButton, 2}};
  config.panels[3].children = {{0, 0, Child::Kind::kFrame, 2}, {5, 5, Child::Kind::kButton, 3}};
  config.panels[4].children = {{5, 5, Child::Kind::kButton, 4}};

  config.devices.resize(4);
  config.devices[0].name = "HOME";
  config.devices[0].panels = {0};
  Device& tv = config.devices[1];
  tv.name = "TV";
  // The two named flags turn into ReadOnly() and Separator(). The bit 0x80 has no statement, so it
  // has to survive as DeviceAttributes(0x80) instead of being lost.
  tv.attributes = kDeviceReadOnly | kDeviceHasSeparator | 0x80;
  // The indices run against the order of use on purpose of the check below: icon 1 is written
  // first and gets "TV.bmp", icon 0 gets "TV 2.bmp". Naming by icon index would swap the two.
  tv.iconUnselected = 1;
  tv.iconSelected = 0;
  tv.onSelect = ActionList{jumpAction(1, 2)};
  // The Left key has both an action list and a label, which share one statement: Left("Back") with
  // a block.
  tv.keys[static_cast<std::size_t>(HardKey::kLeft)] = ActionList{specialAction(SpecialJump::kBack)};
  tv.labels[static_cast<std::size_t>(SoftKey::kLeft)] = "Back";
  // An empty label without actions is still a label and must give Right(""); with no block. Keys
  // with neither label nor list are not written.
  tv.labels[static_cast<std::size_t>(SoftKey::kRight)] = "";
  tv.keys[static_cast<std::size_t>(HardKey::kVolumeUp)] = ActionList{aliasAction(2, 3)};
  // An empty list is not the same as no list: it has to appear as Mute() with an empty block.
  tv.keys[static_cast<std::size_t>(HardKey::kMute)] = ActionList{};
  tv.panels = {1, 2};
  config.devices[2].name = "VCR";
  config.devices[2].panels = {3};
  config.devices[3].name = "Macros";
  config.devices[3].attributes = kDeviceTimerGroup;
  config.devices[3].panels = {4};

  // The lists hold indices into `devices` and `panels`. In the CSF the template panels, Home and
  // Macros come before the timers, and the devices of the device list come last, which also sets
  // the button numbers: "Movie" is Button 1 although it stands last in `buttons`.
  config.home = {0};
  config.deviceList = {1, 2};
  config.macros = {3};
  config.templatePanels = {5};

  Timer listed;
  listed.startDays = 0x1F;
  // Times are minutes since midnight: 7 * 60 + 30 = 450 is written as "07:30".
  listed.startMinutes = 7 * 60 + 30;
  listed.startAction = irAction(0);
  listed.endDays = 0x1F;
  listed.endMinutes = 8 * 60;
  listed.endAction = jumpAction(2, 3);
  Timer actionOnly;
  actionOnly.startDays = 0x7F;
  actionOnly.startMinutes = 12 * 60;
  actionOnly.startAction = valueAction(ActionType::kBeep, 10u << 24 | 2000u << 8 | 50u);
  // The action's type stays at its default, so the CSF shows NoAction() and the stray value 5 must
  // not appear.
  actionOnly.endAction.value = 5;
  config.timers = {listed, actionOnly};
  // The second timer is left out of the chain, though SetTimer(2) refers to it. It must still be
  // written, marked by Hidden().
  config.timerChain = {0};
  return config;
}

// The expected text was checked statement by statement against grayConfiguration().
constexpr std::string_view kGrayCsf = R"(Pronto("sample")
{
	Model("TS1000"); /* or RU890, RU940: the file does not tell */
	Date(2025,3,14,3,9,26);
	Attributes(0x4);
	TemplatePanel("macro")
	{
	}
	Home()
	{
		Device("HOME")
		{
			Panel("Home")
			{
			}
		}
	}
	Macros()
	{
		Device("Macros")
		{
			TimerGroup();
			Panel("Evening")
			{
				Button("Movie",5,5,60,20,1) /* Button 1 */
				{
					InactiveUnselectedColor(DarkGray,White);
					InactiveSelectedColor(DarkGray,White);
					ActiveUnselectedColor(DarkGray,White);
					ActiveSelectedColor(DarkGray,White);
					Font(14);
					Action()
					{
						AliasDeviceButton("TV","Main","On",2); /* Reference to Button 2 */
						Delay(500);
						AliasDeviceButton("VCR","Main","Play",5); /* Reference to Button 5 */
						AliasDeviceKey("TV","Vol+");
						AliasDevice("VCR");
						SetTimer(2);
						JumpForward();
						JumpBack();
						ScrollDown();
						ScrollUp();
						MouseMode();
						NoAction();
						UnknownAction(12,0x0,0x5);
					}
				}
			}
		}
	}
	Timer(1)
	{
		Start(0x1F,"07:30")
		{
			IR("0000 006D 0001 0000 0157 00AC","TV On");
		}
		End(0x1F,"08:00")
		{
			JumpDevicePanel("VCR", "Main");
		}
	}
	Timer(2)
	{
		Hidden();
		Start(0x7F,"12:00")
		{
			Beep(100,2000,50);
		}
		End(0x00,"00:00")
		{
			NoAction();
		}
	}
	Device("TV")
	{
		ReadOnly();
		Separator();
		DeviceAttributes(0x80);
		DeviceIcons("BMP\TV.bmp","BMP\TV 2.bmp");
		OnSelect()
		{
			JumpDevicePanel("this", "Setup");
		}
		Left("Back")
		{
			JumpBack();
		}
		Right("");
		Vol+()
		{
			AliasDeviceButton("VCR","Main","Play",5); /* Reference to Button 5 */
		}
		Mute()
		{
		}
		Panel("Main")
		{
			BackColor(DarkGray);
			Button("On",10,10,60,20,2) /* Button 2 */
			{
				InactiveUnselectedColor(DarkGray,White);
				InactiveSelectedColor(DarkGray,White);
				ActiveUnselectedColor(DarkGray,White);
				ActiveSelectedColor(DarkGray,White);
				Font(14);
				Action()
				{
					IR("0000 006D 0001 0000 0157 00AC","TV On");
					IR("5000 0073");
					IR("8000","");
				}
			}
			Frame("Outer",10,40,100,50)
			{
				TextColor(Black)
				BackColor(LightGray);
				Font(10);
				Icon("BMP\TV.bmp");
				Button("Pic",5,5,60,20,3) /* Button 3 */
				{
					InactiveUnselectedColor(DarkGray,White);
					InactiveSelectedColor(DarkGray,White);
					ActiveUnselectedColor(DarkGray,White);
					ActiveSelectedColor(DarkGray,White);
					Font(0);
					IdTag("pic");
					InactiveIcons("BMP\TV 2.bmp","BMP\TV.bmp");
					ActiveIcons("BMP\TV 2.bmp");
					Action()
					{
					}
				}
			}
		}
		Panel("Setup")
		{
			Hidden();
			Button("Reset",0,0,60,20,4) /* Button 4 */
			{
				InactiveUnselectedColor(DarkGray,White);
				InactiveSelectedColor(DarkGray,White);
				ActiveUnselectedColor(DarkGray,White);
				ActiveSelectedColor(DarkGray,White);
				Font(14);
				Action()
				{
					Beep(200,1000,50);
					AliasDeviceButton("this","Main","On",2); /* Reference to Button 2 */
					JumpDevicePanel("this", "Main");
				}
			}
		}
	}
	Device("VCR")
	{
		Panel("Main")
		{
			Frame("Named",0,0,240,220)
			{
				TextColor(Black)
				BackColor(DarkGray);
				Font(0);
			}
			Button("Play",5,5,60,20,5) /* Button 5 */
			{
				InactiveUnselectedColor(DarkGray,White);
				InactiveSelectedColor(DarkGray,White);
				ActiveUnselectedColor(DarkGray,White);
				ActiveSelectedColor(DarkGray,White);
				Font(14);
			}
		}
	}
}
)";

// Compares the whole text at once, so a change in the order, indentation or wording of a statement
// fails here. The empty console also shows that none of the references in the sample is ambiguous.
TEST(CsfFromCcf, WritesEveryElementActionAndListOfAConfiguration) {
  csf::CsfNode root;
  text::ConsoleCapture console;
  const std::vector<PictureFile> pictures = csfFromCcf(grayConfiguration(), root);
  EXPECT_EQ(root.toText(), kGrayCsf);
  EXPECT_EQ(console.text(), "");
  // This has to stop the test on a mismatch, because the checks after it index both pictures.
  ASSERT_EQ(pictures.size(), 2U);
  // Icon 1 is first named by TV's unselected icon, and the frame that shares it names it again.
  EXPECT_EQ(pictures[0].name, "TV.bmp");
  // The configuration was passed as a temporary, so it is built again; the function gives equal
  // contents on each call.
  EXPECT_EQ(pictures[0].bytes, bmpOfIcon(grayConfiguration().icons[1]));
  EXPECT_EQ(pictures[1].name, "TV 2.bmp");
  EXPECT_EQ(pictures[1].bytes, bmpOfIcon(grayConfiguration().icons[0]));
}

TEST(CsfFromCcf, ColourFilesWritePaletteIndicesTextOptionsAndTheColourKeys) {
  Configuration config;
  // With this capability the model is written as RU970 and the colours are palette indices instead
  // of the four grays.
  config.header = Header{0x00060301u, std::nullopt, 0, 0, 0, 0, 0, 0, 0};
  config.header.channelId = 3;
  config.panels.resize(1);
  Button button;
  // Each of the two line-break bytes becomes a space of its own, hence the two spaces in "a  b".
  // The warning counts texts and not bytes, so it reports 1.
  button.label = "a\r\nb";
  // Indices with a colour name are written by it: 215 White, 252 DarkGray, 0 Black, 244 LightGray.
  // The pair {30, 7} has no names and gives the bare numbers, background first: (7,30).
  button.colours = {ColourPair{215, 252}, ColourPair{0, 244}, ColourPair{30, 7},
                    ColourPair{215, 252}};
  // Font 7 has no size to write, so the code itself is kept as FontCode(7), whereas the frame's
  // font 6 becomes Font(18).
  button.font = 7;
  // These bits can be expressed by named statements, TextAlign(Left) and WordWrap(). The value
  // 0x43 of the second button cannot, so it is kept whole as TextOptions(0x43).
  button.textOptions.bits = 0x81;
  Button odd = button;
  // Besides testing a button without a label, whose first argument stays blank, this drops the
  // copied line break, so the warning's count remains 1.
  odd.label = std::nullopt;
  odd.textOptions.bits = 0x43;
  Frame frame;
  frame.width = 10;
  frame.height = 10;
  frame.colour = {215, 216};
  frame.textOptions.bits = 0x02;
  frame.font = 6;
  config.buttons = {button, odd};
  config.frames = {frame};
  config.panels[0].children = {{1, 2, Child::Kind::kButton, 0},
                               {3, 4, Child::Kind::kFrame, 0},
                               {5, 6, Child::Kind::kButton, 1}};
  Device device;
  device.rfExtender = 5;
  device.panels = {0};
  // The alias leads from device 0 to its own key 8, so the device is written as "this" and the key
  // by its name, FarRight.
  device.keys[static_cast<std::size_t>(HardKey::kFarLeft)] =
      ActionList{valueAction(ActionType::kKeyAlias, 8, 0)};
  device.labels[static_cast<std::size_t>(SoftKey::kFarRight)] = "FR";
  config.devices = {device};
  config.deviceList = {0};

  csf::CsfNode root;
  text::ConsoleCapture console;
  // No icon is used, so there must be no picture to write.
  EXPECT_TRUE(csfFromCcf(config, root).empty());
  EXPECT_EQ(root.toText(), R"(Pronto()
{
	Model("RU970"); /* or TSU6000: the file does not tell */
	Date(0,0,0,0,0,0);
	Attributes(0x0);
	ChannelId(3);
	Device()
	{
		RfExtender(5);
		FarLeft()
		{
			AliasDeviceKey("this","FarRight");
		}
		FarRight("FR");
		Panel()
		{
			Button("a  b",1,2,0,0,1) /* Button 1 */
			{
				InactiveUnselectedColor(DarkGray,White);
				InactiveSelectedColor(LightGray,Black);
				ActiveUnselectedColor(7,30);
				ActiveSelectedColor(DarkGray,White);
				FontCode(7);
				TextAlign(Left);
				WordWrap();
			}
			Frame(,3,4,10,10)
			{
				TextColor(White)
				BackColor(216);
				Font(18);
				TextAlign(Right);
			}
			Button(,5,6,0,0,2) /* Button 2 */
			{
				InactiveUnselectedColor(DarkGray,White);
				InactiveSelectedColor(LightGray,Black);
				ActiveUnselectedColor(7,30);
				ActiveSelectedColor(DarkGray,White);
				FontCode(7);
				TextOptions(0x43);
			}
		}
	}
}
)");
  EXPECT_EQ(console.text(),
            "WARNING: 1 texts held line breaks, written as spaces: a CSF statement is one line\n");
}

TEST(CsfFromCcf, AnAliasToAButtonOnNoPanelIsWrittenWithNumberZeroAndAWarningNamesKeptWhole) {
  Configuration config;
  config.header.capability = 0x00020001u;
  // The explicit length 5 is needed because construction from a plain C string would end at the
  // NUL and leave "Lo".
  config.buttons = {textButton(std::string("Lo\0st", 5), std::nullopt)};  // a NUL stays
  config.devices.resize(1);
  config.devices[0].name = "D";
  // The button exists in `buttons`, but no panel lists it as a child. It therefore has no number
  // and no panel name, and the alias gets 0 and "" in their place.
  config.devices[0].keys[0] = ActionList{aliasAction(0, 0)};
  config.deviceList = {0};
  csf::CsfNode root;
  text::ConsoleCapture console;
  (void)csfFromCcf(config, root);
  // An array with sizeof keeps the embedded NUL in the expected text; the 1 taken off is the
  // literal's closing NUL. In the CSF the byte stays as it is, while the console shows it as "?".
  constexpr char kAlias[] =
      "AliasDeviceButton(\"this\",\"\",\"Lo\0st\",0); /* Reference to Button 0 */";
  EXPECT_NE(root.toText().find(std::string(kAlias, sizeof kAlias - 1)), std::string::npos);
  EXPECT_EQ(console.text(),
            "WARNING: a button alias names button \"Lo?st\", which stands on no panel: written "
            "with number 0\n");
}

// Devices 0 and 1 both "Amp", 0 with two panels "A1" and one "Main", 1 with a panel "A1";
// device 2 "TV" with a panel "Main" holding button "Go"; device 3 without a name, its panel "X";
// device 4 "this", its panel "P" holding button "In".
Configuration namesakesConfiguration() {
  Configuration config;
  config.header.capability = 0x00020001u;
  config.panels.resize(7);
  for (const auto& [panel, name] : std::vector<std::pair<Index, std::string>>{
           {0, "A1"}, {1, "A1"}, {2, "Main"}, {3, "A1"}, {4, "Main"}, {5, "X"}, {6, "P"}}) {
    config.panels[panel].name = name;
  }
  // The numbers in the CSF follow the devices, not this order: "Far" stands in device 1 and is
  // Button 1, "Go" in device 2 is Button 2, and "In" in device 4 is Button 3.
  config.buttons = {textButton("Go", ActionList{}), textButton("Far", std::nullopt),
                    textButton("In", std::nullopt)};
  config.panels[6].children = {{0, 0, Child::Kind::kButton, 2}};
  config.panels[4].children = {{0, 0, Child::Kind::kButton, 0}};
  config.panels[3].children = {{0, 0, Child::Kind::kButton, 1}};
  config.devices.resize(5);
  const std::array<std::optional<std::string>, 5> names{"Amp", "Amp", "TV", std::nullopt, "this"};
  const std::array<std::vector<Index>, 5> panels{{{0, 1, 2}, {3}, {4}, {5}, {6}}};
  for (std::size_t device = 0; device < names.size(); ++device) {
    config.devices[device].name = names[device];
    config.devices[device].panels = panels[device];
  }
  config.deviceList = {0, 1, 2, 3, 4};
  return config;
}

// Each case adds one kind of reference to the namesakes and checks both the statement and the
// warning. References that the CSF resolves correctly, such as the first of two equal names or
// "this" from within the device, must stay silent; the others are written by name all the same and
// explained on the console.
TEST(CsfFromCcf, AReferenceToTheSecondOfOneNameIsWrittenByTheNameWithAWarning) {
  constexpr char kFirstPanel[] =
      "a CSF names panels by name, so compiled back it leads to the first\n";
  constexpr char kThisDevice[] =
      "a CSF takes \"this\" for the device that holds the statement, so compiled back it does "
      "not lead there\n";
  constexpr char kFirstDevice[] =
      "a CSF names devices by name, so compiled back it leads to the first\n";
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas capture nothing and change just the
    // configuration they are given.
    void (*place)(Configuration&);
    std::string statement;  // the statement written (after its tabs)
    std::string warning;    // the whole console text
  };
  const std::vector<Case> cases = {
      {"the second panel of one name",
       [](Configuration& c) { c.buttons[0].actions = {jumpAction(0, 1)}; },
       "JumpDevicePanel(\"Amp\", \"A1\");",
       std::string("WARNING: device \"TV\", panel \"Main\", button \"Go\": its jump leads to the "
                   "second panel named \"A1\" of device \"Amp\"; ") +
           kFirstPanel},
      {"the first panel of one name",
       [](Configuration& c) { c.buttons[0].actions = {jumpAction(0, 0)}; },
       "JumpDevicePanel(\"Amp\", \"A1\");", ""},
      {"a panel of the second device of one name",
       [](Configuration& c) { c.buttons[0].actions = {jumpAction(1, 3)}; },
       "JumpDevicePanel(\"Amp\", \"A1\");",
       std::string("WARNING: device \"TV\", panel \"Main\", button \"Go\": its jump leads to "
                   "panel \"A1\" of the second device named \"Amp\"; ") +
           kFirstDevice},
      {"a panel of a device without a name",
       [](Configuration& c) { c.buttons[0].actions = {jumpAction(3, 5)}; },
       "JumpDevicePanel(\"\", \"X\");",
       "WARNING: device \"TV\", panel \"Main\", button \"Go\": its jump leads to panel \"X\" of "
       "device 4 (no name); a CSF names devices by name, so compiled back it does not lead "
       "there\n"},
      {"the second panel of one name from its own device's key",
       [](Configuration& c) { c.devices[0].keys[0] = ActionList{jumpAction(0, 1)}; },
       "JumpDevicePanel(\"this\", \"A1\");",
       std::string("WARNING: device \"Amp\": the jump of its Left key leads to the second panel "
                   "named \"A1\" of device \"Amp\"; ") +
           kFirstPanel},
      {"the second device of one name from itself, as \"this\"",
       [](Configuration& c) {
         // From inside the second "Amp" the word "this" is exact, although its name would lead to
         // the first. The searched statement covers the device alias; the empty warning covers the
         // jump and the key alias too.
         c.devices[1].onSelect =
             ActionList{jumpAction(1, 3), valueAction(ActionType::kKeyAlias, 2, 1),
                        valueAction(ActionType::kDeviceAlias, 0, 1)};
       },
       "AliasDevice(\"this\");", ""},
      {"a key alias to the second device of one name",
       [](Configuration& c) { c.buttons[0].actions = {valueAction(ActionType::kKeyAlias, 2, 1)}; },
       "AliasDeviceKey(\"Amp\",\"Vol-\");",
       std::string("WARNING: device \"TV\", panel \"Main\", button \"Go\": its key alias leads "
                   "to the second device named \"Amp\"; ") +
           kFirstDevice},
      {"a device alias to the second device of one name, from a timer",
       [](Configuration& c) {
         // A timer belongs to no device, so "this" is not available and the target has to be
         // written by its ambiguous name.
         c.timers.resize(1);
         c.timers[0].endAction = valueAction(ActionType::kDeviceAlias, 0, 1);
         c.timerChain = {0};
       },
       "AliasDevice(\"Amp\");",
       std::string("WARNING: timer 1: the device alias of its end action leads to the second "
                   "device named \"Amp\"; ") +
           kFirstDevice},
      {"a button alias, which carries its button's number",
       [](Configuration& c) { c.buttons[0].actions = {aliasAction(1, 1)}; },
       "AliasDeviceButton(\"Amp\",\"A1\",\"Far\",1); /* Reference to Button 1 */", ""},
      {"a jump to a device named \"this\"",
       [](Configuration& c) { c.buttons[0].actions = {jumpAction(4, 6)}; },
       "JumpDevicePanel(\"this\", \"P\");",
       std::string("WARNING: device \"TV\", panel \"Main\", button \"Go\": its jump leads to "
                   "panel \"P\" of device \"this\"; ") +
           kThisDevice},
      {"a button alias to a device named \"this\"",
       [](Configuration& c) { c.buttons[0].actions = {aliasAction(4, 2)}; },
       "AliasDeviceButton(\"this\",\"P\",\"In\",3); /* Reference to Button 3 */",
       std::string("WARNING: device \"TV\", panel \"Main\", button \"Go\": its button alias "
                   "leads to button \"In\" of device \"this\"; ") +
           kThisDevice},
      {"the device named \"this\" from itself",
       [](Configuration& c) {
         // Here "this" means the same device whether read as the keyword or as the name, so
         // neither the jump nor the button alias may warn.
         c.devices[4].keys[1] = ActionList{jumpAction(4, 6), aliasAction(4, 2)};
       },
       "JumpDevicePanel(\"this\", \"P\");", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh configuration, because `place` alters it and a leftover
    // reference would add its own warning to the next case.
    Configuration config = namesakesConfiguration();
    c.place(config);
    csf::CsfNode root;
    text::ConsoleCapture console;
    (void)csfFromCcf(config, root);
    // The leading tab and the closing line break make the match cover the whole statement line, so
    // extra text before or after it is caught.
    EXPECT_NE(root.toText().find("\t" + c.statement + "\n"), std::string::npos) << root.toText();
    EXPECT_EQ(console.text(), c.warning);
  }
}

TEST(PictureNamer, MakesNamesSafeAndUniqueIgnoringCase) {
  struct Case {
    std::string base;
    std::string expected;
  };
  // One namer serves all rows, so the order of the table is part of the test: a row can be
  // expected to get a suffix because an earlier row took its name.
  PictureNamer namer;
  // Cleaning comes before the uniqueness check: "..." loses its dots, becomes "icon", finds that
  // taken and gets " 2". The 64-byte limit applies before the suffix, so 64 x's and a "z" end as
  // 64 x's plus " 2", 66 bytes in all. A cut that leaves a space at the end is trimmed again,
  // which gives the name of 63 x's.
  const Case cases[] = {
      {"Main Play", "Main Play.bmp"},
      {"main play", "main play 2.bmp"},  // taken, letter case aside
      {"MAIN PLAY", "MAIN PLAY 3.bmp"},
      {"Main Play 2", "Main Play 2 2.bmp"},  // the name a suffix already took
      {"a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j.bmp"},
      {"tab\there\x01\x7f\xe9", "tab_here___.bmp"},
      {"  .dots and spaces. . ", "dots and spaces.bmp"},
      {"CON", "_CON.bmp"},
      {"nul.txt", "_nul.txt.bmp"},
      {"Com1 ", "_Com1.bmp"},
      {"LPT9", "_LPT9.bmp"},
      {"CONSOLE", "CONSOLE.bmp"},
      {"", "icon.bmp"},
      {"...", "icon 2.bmp"},
      {"Vol+ (big), x;y%", "Vol+ _big__ x_y_.bmp"},
      {std::string("A\0B", 3), "A_B.bmp"},
      {std::string(100, 'x') + "yz", std::string(64, 'x') + ".bmp"},
      {std::string(63, 'x') + " y", std::string(63, 'x') + ".bmp"},  // no trailing space left
      {std::string(64, 'x') + "z", std::string(64, 'x') + " 2.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(namer.take(c.base), c.expected);
  }
}

// The pixel index at (x, y from the top) of an uncompressed indexed BMP.
unsigned bmpIndexAt(const std::string& bmp, std::uint32_t x, std::uint32_t y) {
  // BMP numbers are little-endian, so the loop starts at the highest byte. The cast to an unsigned
  // byte is needed because char may be signed, and a byte from 0x80 up would then fill the upper
  // bits with ones.
  auto read32 = [&bmp](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i > 0; --i)
      value = value << 8 | static_cast<std::uint8_t>(bmp[at + i - 1]);
    return value;
  };
  // In a BMP header the width is at offset 18, the height at 22, the bits per pixel at 28 and the
  // start of the pixel data at 10.
  const std::uint32_t width = read32(18);
  const std::uint32_t height = read32(22);
  const unsigned bits = static_cast<std::uint8_t>(bmp[28]);
  // Rows are padded to whole groups of 4 bytes: 37 pixels of 4 bits are 148 bits, (148 + 31) / 32
  // = 5 groups, so 20 bytes.
  const std::uint32_t stride = (width * bits + 31) / 32 * 4;
  // The rows are stored from the bottom up, so the top row, y = 0, is the last one in the file.
  const std::size_t row = read32(10) + std::size_t{height - 1 - y} * stride;
  const auto byte = static_cast<std::uint8_t>(bmp[row + x * bits / 8]);
  // The leftmost pixel sits in the highest bits of its byte. At 4 bits x = 0 is shifted by 4 and x
  // = 1 by 0; at 1 bit x = 8 is the top bit of the second byte. This holds for depths up to 8
  // bits.
  return (byte >> (8 - bits - (x * bits) % 8)) & ((1U << bits) - 1);
}

// The palette entry `index` of a BMP as 0xRRGGBB.
std::uint32_t bmpPaletteAt(const std::string& bmp, unsigned index) {
  // The palette follows the 14-byte file header and the 40-byte info header. Each entry takes four
  // bytes, blue, green, red and an unused one, so the bytes are turned round to give 0xRRGGBB.
  const std::size_t at = 54 + 4 * std::size_t{index};
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bmp[at + 2]) << 16 |
                                    static_cast<std::uint8_t>(bmp[at + 1]) << 8 |
                                    static_cast<std::uint8_t>(bmp[at]));
}

// The widths are chosen so that rows do not end on a 4-byte boundary, which makes wrong padding
// shift the rows after the first one read.
TEST(BmpOfIcon, EachEncodingKeepsItsPixelValues) {
  Icon twoLevel;
  twoLevel.width = 9;
  twoLevel.height = 2;
  twoLevel.encoding = IconEncoding::kTwoLevel;
  twoLevel.foregroundLevel = 3;
  twoLevel.backgroundLevel = 1;
  // The pixels hold gray levels, 1 for the background and 3 for the foreground, and not palette
  // indices. The BMP must translate them: level 1 becomes index 1 and level 3 index 0.
  for (std::size_t i = 0; i < 18; ++i) twoLevel.pixels.push_back(i % 3 == 0 ? 1 : 3);
  const std::string oneBit = bmpOfIcon(twoLevel);
  EXPECT_EQ(oneBit[28], 1);
  EXPECT_EQ(bmpPaletteAt(oneBit, 0), 0xFFFFFFu);  // foreground: white
  EXPECT_EQ(bmpPaletteAt(oneBit, 1), 0x505050u);  // background: dark gray
  for (std::uint32_t i = 0; i < 18; ++i) {
    EXPECT_EQ(bmpIndexAt(oneBit, i % 9, i / 9), i % 3 == 0 ? 1U : 0U) << i;
  }

  const Icon gray = grayIcon(5, 3, 2);
  const std::string fourBit = bmpOfIcon(gray);
  EXPECT_EQ(fourBit[28], 4);
  EXPECT_EQ(bmpPaletteAt(fourBit, 2), 0xB0B0B0u);
  for (std::uint32_t i = 0; i < 15; ++i) EXPECT_EQ(bmpIndexAt(fourBit, i % 5, i / 5), (2 + i) % 4);

  Icon colour;
  colour.width = 3;
  colour.height = 2;
  colour.encoding = IconEncoding::kColour256;
  // The first and last palette index, 0 and 255, are among the pixels, and each index must reach
  // the file unchanged.
  colour.pixels = {0, 215, 221, 240, 255, 7};
  const std::string eightBit = bmpOfIcon(colour);
  EXPECT_EQ(eightBit[28], 8);
  EXPECT_EQ(bmpPaletteAt(eightBit, 221), 0x4050E0u);
  for (std::uint32_t i = 0; i < 6; ++i)
    EXPECT_EQ(bmpIndexAt(eightBit, i % 3, i / 3), colour.pixels[i]);

  Icon argb;
  argb.width = 1;
  argb.height = 1;
  argb.encoding = IconEncoding::kArgb32;
  // The icon keeps alpha, red, green, blue; the file needs the reverse order, so the expected
  // bytes are 33 22 11 80.
  argb.pixels = {0x80, 0x11, 0x22, 0x33};
  const std::string thirtyTwo = bmpOfIcon(argb);
  EXPECT_EQ(thirtyTwo[28], 32);
  // Without a palette the pixels start right after the 54 header bytes. Comparing the whole rest
  // also shows that nothing follows the single pixel.
  EXPECT_EQ(thirtyTwo.substr(54), "\x33\x22\x11\x80");
}

// A sample of ccf/testdata decompiled: its CSF text and its pictures by file name.
struct DecompiledSample {
  std::string csf;
  std::vector<PictureFile> pictures;

  // Gives a reference into this sample, so the sample has to outlive it; the callers keep theirs
  // in a local variable. An unknown name fails the test and gives an empty string, static so that
  // the returned reference stays valid.
  const std::string& picture(std::string_view name) const {
    for (const PictureFile& file : pictures) {
      if (file.name == name) return file.bytes;
    }
    ADD_FAILURE() << "no picture " << name;
    static const std::string kNone;
    return kNone;
  }
};

// Reads a sample, converts it and returns text and pictures together. A sample that cannot be read
// marks the test as failed and gives an empty result. Messages go to the console, so a caller that
// checks them must start its capture first.
DecompiledSample decompileSample(std::string_view name) {
  const std::string bytes =
      testing::readWholeFile(std::string(CAROUSIX_CCF_TESTDATA) + "/" + std::string(name) + ".ccf");
  const std::optional<Configuration> config =
      readCcf(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), name);
  if (!config) {
    ADD_FAILURE() << name << " was not read";
    return {};
  }
  DecompiledSample sample;
  csf::CsfNode root;
  sample.pictures = csfFromCcf(*config, root);
  sample.csf = root.toText();
  return sample;
}

// Each expected CSF in testdata/decompiled was read against the sample's note in
// testdata/README.md: lists, devices, flags, panels, elements, looks, actions and timers.
TEST(CsfFromCcf, EachSampleGivesItsExpectedCsf) {
  for (const std::string_view name :
       {"gray-timers", "gray-notimers", "gray-frames", "gray-actions", "gray-ir", "gray-ir-udb",
        "gray-icons", "color", "marantz", "gallery-color"}) {
    SCOPED_TRACE(name);
    // Started before the sample is read, so that messages from the reader count as well as those
    // from the conversion.
    text::ConsoleCapture console;
    const DecompiledSample sample = decompileSample(name);
    EXPECT_EQ(sample.csf, testing::readWholeFile(std::string(CAROUSIX_CCF_TESTDATA) +
                                                 "/decompiled/" + std::string(name) + ".csf"));
    EXPECT_EQ(console.text(), "");
  }
}

TEST(CsfFromCcf, TheIconSamplesGiveTheirPicturesPixelForPixel) {
  const DecompiledSample icons = decompileSample("gray-icons");
  std::vector<std::string> names;
  for (const PictureFile& file : icons.pictures) names.push_back(file.name);
  // The names also check the order of first mention and the suffixes for elements that use more
  // than one icon.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Icons.bmp", "Icons 2.bmp", "Icons Plain4.bmp",
                                      "Icons Comp4.bmp", "Icons Runs.bmp", "Icons TwoLvl.bmp",
                                      "Icons TwoLvl 2.bmp", "Icons Dot.bmp", "Icons Dot 2.bmp"}));
  // 37 x 9, compressed, ending with a literal on its last pixel: 50-pixel bands 0, 1, 2, 3, 0, 1,
  // 2.
  const std::string& runs = icons.picture("Icons Runs.bmp");
  // 333 is 37 * 9, each pixel once. The last band is short: pixels 300 to 332 have 300 / 50 = 6
  // and 6 % 4 = 2.
  for (std::uint32_t i = 0; i < 333; ++i) {
    ASSERT_EQ(bmpIndexAt(runs, i % 37, i / 37), (i / 50) % 4) << i;
  }
  // The compressed 32 x 16 device icon: rows 0-1 white, black, white; rows 2-11 black, dark
  // gray, black.
  const std::string& selected = icons.picture("Icons 2.bmp");
  for (std::uint32_t y = 0; y < 12; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      // The border is uneven, two columns on the left and four on the right, so a mirrored or
      // shifted row would not pass. Rows 12 to 15 are not compared.
      const bool edge = x < 2 || x >= 28;
      const unsigned expected = y < 2 ? (edge ? 3 : 0) : (edge ? 0 : 1);
      ASSERT_EQ(bmpIndexAt(selected, x, y), expected) << x << "," << y;
    }
  }
  // The 2 x 2 compressed dot: one run of four whites.
  for (std::uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(bmpIndexAt(icons.picture("Icons Dot 2.bmp"), i % 2, i / 2), 3U);
  // Two-level icons: palette 0 the foreground level, 1 the background level.
  EXPECT_EQ(icons.picture("Icons TwoLvl.bmp")[28], 1);
  EXPECT_EQ(bmpPaletteAt(icons.picture("Icons TwoLvl.bmp"), 0), 0x000000u);  // type 0x1800
  EXPECT_EQ(bmpPaletteAt(icons.picture("Icons TwoLvl.bmp"), 1), 0xFFFFFFu);
  EXPECT_EQ(bmpPaletteAt(icons.picture("Icons TwoLvl 2.bmp"), 0), 0xFFFFFFu);  // type 0x0E00
  EXPECT_EQ(bmpPaletteAt(icons.picture("Icons TwoLvl 2.bmp"), 1), 0x505050u);

  const DecompiledSample gallery = decompileSample("gallery-color");
  const std::string& face = gallery.picture("default Button.bmp");
  ASSERT_EQ(face[28], 8);
  EXPECT_EQ(bmpPaletteAt(face, 221), 0x4050E0u);
  // The rows are 105 pixels wide. Row 2 changes from 221 to 240 at x = 103. Row 4 runs 221 for x 0
  // to 1, 217 up to 100, 221 for 101 to 102 and 0 for the last two.
  for (std::uint32_t x = 0; x < 105; ++x) {
    EXPECT_EQ(bmpIndexAt(face, x, 0), 240U) << x;
    EXPECT_EQ(bmpIndexAt(face, x, 2), x < 103 ? 221U : 240U) << x;
    const unsigned row4 = x < 2 || (x >= 101 && x < 103) ? 221U : x >= 103 ? 0U : 217U;
    EXPECT_EQ(bmpIndexAt(face, x, 4), row4) << x;
  }
  const DecompiledSample colour = decompileSample("color");
  const std::string& black = colour.picture("Colours RGB 2.bmp");
  // The loop covers 40 columns and 20 rows, 800 pixels, which must all be palette index 0.
  for (std::uint32_t i = 0; i < 800; ++i) ASSERT_EQ(bmpIndexAt(black, i % 40, i / 40), 0U) << i;
}

// The hard keys a device's block may hold are statements of the table, by the names the key
// layouts give them; the four Marantz alias names without a slot are no statement.
TEST(HardKeyStatementTest, EveryKeyWithASlotIsAStatementOfTheTable) {
  // The loop takes kDown as the last key with a slot; a key added after it would not be visited
  // unless this bound moves too.
  for (std::size_t k = 0; k <= static_cast<std::size_t>(HardKey::kDown); ++k) {
    const std::string_view name = ccf::hardKeyName(static_cast<HardKey>(k));
    const std::optional<csf::Statement> statement = csf::findStatement(name);
    ASSERT_TRUE(statement.has_value()) << name;
    EXPECT_TRUE(csf::statementKind(*statement).hardKey) << name;
    EXPECT_EQ(csf::keywordOf(*statement), name);
  }
  // The reverse direction: a statement marked as a hard key must have a name that the key layouts
  // know. Together with the loop above this catches a key missing from one side or spelled
  // differently.
  for (const csf::StatementKind& kind : csf::kStatements) {
    EXPECT_TRUE(!kind.hardKey || ccf::hardKeyByName(kind.keyword).has_value()) << kind.keyword;
  }
}

}  // namespace
}  // namespace carousix::mapping
