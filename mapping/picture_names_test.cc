// The names of the pictures a decompiled configuration writes: names taken before decompiling
// stay free for the pictures that come after it, and a known picture keeps its own name.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ccf/ccf_reader.h"
#include "csf/csf_node.h"
#include "mapping/csf_from_ccf.h"
#include "mapping/csf_pictures.h"
#include "picture/bmp_reader.h"
#include "tests/support/test_support.h"

namespace carousix::mapping {

using ccf::Button;
using ccf::Child;
using ccf::Configuration;
using ccf::Icon;
using ccf::IconEncoding;
using ccf::Index;
using ccf::readCcf;

namespace {

// Names taken before decompiling (the default pictures of the CD List device) stay free for those
// added after it.
TEST(MemoryPictures, NamesTakenFirstAreLeftToTheirOwners) {
  const std::string file =
      carousix::testing::readWholeFile(std::string(CAROUSIX_CCF_TESTDATA) + "/gray-frames.ccf");
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  const std::optional<Configuration> configuration = readCcf(bytes, "gray-frames.ccf");
  ASSERT_TRUE(configuration);
  PictureNamer namer;
  EXPECT_EQ(namer.take("Nested Inner"), "Nested Inner.bmp");
  csf::CsfNode root;
  const std::vector<PictureFile> pictures = csfFromCcf(*configuration, root, std::move(namer));
  std::vector<std::string> names;
  for (const PictureFile& picture : pictures) names.push_back(picture.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Nested Inner 2.bmp", "Nested Four.bmp", "Nested Four 2.bmp",
                                      "Nested Four 3.bmp", "Nested Four 4.bmp"}));
  const std::string text = root.toText();
  EXPECT_NE(text.find("\"BMP\\Nested Inner 2.bmp\""), std::string::npos) << text;
  EXPECT_EQ(text.find("\"BMP\\Nested Inner.bmp\""), std::string::npos) << text;
}

Icon grayIcon(std::uint8_t firstLevel) {
  Icon icon;
  icon.width = 4;
  icon.height = 3;
  for (std::uint8_t i = 0; i < 12; ++i) icon.pixels.push_back((firstLevel + i) % 4);
  return icon;
}

Button pictureButton(std::string label, Index icon) {
  Button button;
  button.width = 4;
  button.height = 3;
  button.label = std::move(label);
  button.icons = {icon, icon, icon, icon};
  return button;
}

// Device "ArtistHeader" (icon 0) on a gray remote, its panel "Main" holding buttons "Top"
// (icon 1), "Again" (icon 2, the pixels of icon 1 in a second icon) and "Other" (icon 3).
Configuration shelf() {
  Configuration config;
  config.header.capability = 0x00020001u;  // TS1000
  config.icons = {grayIcon(0), grayIcon(1), grayIcon(1), grayIcon(2)};
  config.buttons = {pictureButton("Top", 1), pictureButton("Again", 2), pictureButton("Other", 3)};
  config.panels.resize(1);
  config.panels[0].name = "Main";
  config.panels[0].children = {{0, 0, Child::Kind::kButton, 0},
                               {0, 10, Child::Kind::kButton, 1},
                               {0, 20, Child::Kind::kButton, 2}};
  config.devices.resize(1);
  config.devices[0].name = "ArtistHeader";
  config.devices[0].iconUnselected = 0;
  config.devices[0].iconSelected = 0;
  config.devices[0].panels = {0};
  config.deviceList = {0};
  return config;
}

std::vector<std::string> pictureNames(const Configuration& configuration,
                                      std::span<const PictureFile> known) {
  csf::CsfNode root;
  std::vector<std::string> names;
  for (const PictureFile& picture : csfFromCcf(configuration, root, {}, known)) {
    names.push_back(picture.name);
  }
  return names;
}

// An icon showing a known picture (the default pictures of the CD List device) is named after
// that picture, the other pictures leave its name free; pictures that no icon shows change no
// name.
TEST(KnownPictures, AnIconShowingOneKeepsItsName) {
  const Configuration config = shelf();
  const std::vector<std::string> plain{"ArtistHeader.bmp", "Main Top.bmp", "Main Again.bmp",
                                       "Main Other.bmp"};
  EXPECT_EQ(pictureNames(config, {}), plain);

  Icon oneOff = grayIcon(1);
  oneOff.pixels[11] = 3;
  const std::vector<PictureFile> unseen{{"ArtistHeader.bmp", bmpOfIcon(oneOff)},
                                        {"Main Top.bmp", bmpOfIcon(grayIcon(3))}};
  EXPECT_EQ(pictureNames(config, unseen), plain);

  const std::vector<PictureFile> known{{"Shelf.bmp", bmpOfIcon(grayIcon(2))},
                                       {"ArtistHeader.bmp", bmpOfIcon(grayIcon(1))}};
  EXPECT_EQ(pictureNames(config, known),
            (std::vector<std::string>{"ArtistHeader 2.bmp", "ArtistHeader.bmp",
                                      "ArtistHeader 3.bmp", "Shelf.bmp"}));
  csf::CsfNode root;
  (void)csfFromCcf(config, root, {}, known);
  const std::string text = root.toText();
  EXPECT_NE(text.find("\t\t\t\tActiveIcons(\"BMP\\ArtistHeader.bmp\");"), std::string::npos)
      << text;
}

// A colour remote stores a gray picture as palette indices; such an icon still shows it.
TEST(KnownPictures, AColourRemotesIconOfAGrayPictureIsKnown) {
  Configuration config = shelf();
  config.header.capability = 0x00060301u;  // TSU6000
  const PictureFile gray{"Strip.bmp", bmpOfIcon(grayIcon(1))};
  const char* why = "";
  const std::optional<picture::DecodedBmp> decoded = picture::readBmp(gray.bytes, why);
  ASSERT_TRUE(decoded) << why;
  bool otherColours = false;
  config.icons[1] = iconFromBmp(*decoded, true, false, otherColours);
  ASSERT_EQ(config.icons[1].encoding, IconEncoding::kColour256);
  EXPECT_EQ(pictureNames(config, std::span(&gray, 1)),
            (std::vector<std::string>{"ArtistHeader.bmp", "Strip.bmp", "Main Again.bmp",
                                      "Main Other.bmp"}));
}

}  // namespace
}  // namespace carousix::mapping
