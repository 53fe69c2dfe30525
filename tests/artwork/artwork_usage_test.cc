/*
 * Runs carousix on the example CD list and base CSF and checks that the pictures its output names
 * exist at the size they are placed at. The output is parsed back into a tree of nodes, and the
 * walk over it records each picture statement found under a Frame or Button with that element's
 * width and height. The test then decodes each named BMP file once and compares its size with
 * every placement.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "tests/support/test_support.h"
#include "tools/bmpgen/bmp_file.h"

namespace carousix {
namespace {

// One use of a picture; a file placed by several elements has an entry for each. `element` is the
// statement's text, shown when a check fails.
struct PlacedPicture {
  std::string file;  // the name under BMP\, with ".bmp"
  std::uint32_t width;
  std::uint32_t height;
  std::string element;
};

// The last `count` comma-separated numbers of `fields`, as the width and height come last but
// one (Button: ...,width,height,number) or last (Frame: ...,width,height).
std::vector<std::uint32_t> trailingNumbers(std::string_view fields, int count) {
  std::vector<std::uint32_t> numbers(static_cast<std::size_t>(count));
  // Reads from the right, so commas in a quoted name further left do no harm. With count 3,
  // "...,40,20,7" gives 7, then 20, then 40, stored as {40, 20, 7}. The closing parenthesis may be
  // cut off beforehand.
  for (int i = count - 1; i >= 0; --i) {
    const std::size_t comma = fields.rfind(',');
    numbers[static_cast<std::size_t>(i)] =
        static_cast<std::uint32_t>(std::stoul(std::string(fields.substr(comma + 1))));
    fields = fields.substr(0, comma);
  }
  return numbers;
}

// The picture statement of a Frame (Icon) or Button (ActiveIcons) with the element's size.
void collectPicture(const csf::CsfNode& element, std::vector<PlacedPicture>& placed) {
  // The element must have a text; the caller checks that first.
  const std::string_view text = *element.text();
  std::string_view fields;
  std::string_view pictureStatement;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (text.starts_with("Frame(")) {
    fields = text.substr(0, text.rfind(')'));
    const auto numbers = trailingNumbers(fields, 2);
    width = numbers[0];
    height = numbers[1];
    pictureStatement = "Icon(\"";
  } else if (text.starts_with("Button(")) {
    // Cut at the parenthesis that the trailing comment follows, not at the last one, which could
    // lie inside that comment.
    fields = text.substr(0, text.find(") /* Button "));
    const auto numbers = trailingNumbers(fields, 3);
    width = numbers[0];
    height = numbers[1];
    pictureStatement = "ActiveIcons(\"";
  } else {
    return;
  }
  for (const auto& child : element.children()) {
    const std::string_view statement = *child->text();
    if (!statement.starts_with(pictureStatement)) continue;
    std::string_view file = statement.substr(pictureStatement.size());
    file = file.substr(0, file.find('"'));
    ASSERT_TRUE(file.starts_with("BMP\\")) << statement;
    placed.push_back({std::string(file.substr(4)), width, height, std::string(text)});
  }
}

std::vector<PlacedPicture> picturesOfExampleRun(const testing::TempDir& dir) {
  const std::string output = (dir.path() / "example.csf").string();
  const std::string cdList = CAROUSIX_EXAMPLES_DIR "/cdlist.txt";
  const std::string base = CAROUSIX_EXAMPLES_DIR "/base.csf";
  const char* argv[] = {"carousix", cdList.c_str(), base.c_str(), output.c_str()};
  testing::ConsoleCapture console;
  EXPECT_EQ(app::runCarousix(4, argv), io::kExitSuccess) << console.text();

  csf::CsfLineList lines;
  lines.addText(testing::readWholeFile(output));
  csf::CsfNode root;
  std::size_t cursor = 0;
  EXPECT_TRUE(root.parse(lines.lines(), cursor));
  std::vector<PlacedPicture> placed;
  // Nodes still to visit, kept as a stack instead of recursion. The pictures therefore do not come
  // in file order, which the test does not depend on.
  std::vector<const csf::CsfNode*> pending{&root};
  while (!pending.empty()) {
    const csf::CsfNode* node = pending.back();
    pending.pop_back();
    // A node without a text is skipped here, but its children are still visited.
    if (node->text()) collectPicture(*node, placed);
    for (const auto& child : node->children()) pending.push_back(child);
  }
  return placed;
}

TEST(ArtworkUsageTest, EveryPictureTheOutputNamesExistsAtItsPlacedSize) {
  const testing::TempDir dir;
  const std::vector<PlacedPicture> placed = picturesOfExampleRun(dir);
  // With no pictures the loop below would pass without checking anything.
  ASSERT_FALSE(placed.empty());
  // Decoded files by name: each is read once however often it is placed, and the number of entries
  // is the number of different pictures used.
  std::map<std::string, picture::DecodedBmp> decoded;
  for (const PlacedPicture& picture : placed) {
    SCOPED_TRACE(picture.element);
    auto found = decoded.find(picture.file);
    if (found == decoded.end()) {
      const std::string bytes =
          testing::readWholeFile(std::string(CAROUSIX_BMP_DIR "/") + picture.file);
      auto bmp = decodeBmp(bytes);
      // Must stop the test here, as the next line takes the value out of `bmp`.
      ASSERT_TRUE(bmp.has_value()) << picture.file << " is missing or unreadable";
      found = decoded.emplace(picture.file, std::move(*bmp)).first;
    }
    EXPECT_EQ(found->second.width, picture.width) << picture.file;
    EXPECT_EQ(found->second.height, picture.height) << picture.file;
  }
  // The example names every picture of the set: its artists include the one drawn as a
  // picture, and the Credits panel shows the last one.
  EXPECT_EQ(decoded.size(), 12u);
}

}  // namespace
}  // namespace carousix
