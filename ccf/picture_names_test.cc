// The names of the pictures a decompiled configuration writes: names taken before decompiling
// stay free for the pictures that come after it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/csf_from_ccf.h"
#include "csf/csf_node.h"
#include "tests/support/test_support.h"

namespace carousix::ccf {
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
  CsfNode root;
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

}  // namespace
}  // namespace carousix::ccf
