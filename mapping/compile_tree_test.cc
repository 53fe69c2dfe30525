// Compiling a tree in memory, as carousix-ccf cdlist does, against compiling the text that tree
// writes: the same configuration and bytes, and messages naming the same lines.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/ccf_writer.h"
#include "ccf/configuration_equal.h"
#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "mapping/ccf_from_csf.h"
#include "mapping/csf_from_ccf.h"
#include "tests/support/test_support.h"

namespace carousix::mapping {

using ccf::CcfImage;
using ccf::Configuration;
using ccf::configurationsEqual;
using ccf::readCcf;
using ccf::writeCcf;
using ccf::WriterOptions;

namespace {

// `cursor` starts at the first line and root->parse moves on from there. A failed parse is only an
// EXPECT, so the caller still gets the root and goes on.
std::unique_ptr<csf::CsfNode> treeOf(std::string_view text) {
  csf::CsfLineList lines;
  lines.addText(text);
  auto root = std::make_unique<csf::CsfNode>();
  std::size_t cursor = 0;
  EXPECT_TRUE(root->parse(lines, cursor));
  return root;
}

std::vector<std::uint8_t> written(const CompiledCsf& compiled) {
  WriterOptions options;
  // The capability comes from the compiled header, so the writer works for the same kind of remote
  // that the source named.
  options.capability = compiled.configuration.header.capability;
  CcfImage image;
  EXPECT_TRUE(writeCcf(compiled.configuration, options, image));
  return image.bytes;
}

TEST(CompileTree, GivesWhatItsTextGives) {
  for (const char* name : {"gray-timers.ccf", "gray-frames.ccf", "gray-actions.ccf",
                           "gray-icons.ccf", "color.ccf", "marantz.ccf"}) {
    // Names the data file in each failure message of this round, since one test body covers them
    // all.
    SCOPED_TRACE(name);
    const std::string file =
        carousix::testing::readWholeFile(std::string(CAROUSIX_CCF_TESTDATA) + "/" + name);
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    const std::optional<Configuration> original = readCcf(bytes, name);
    ASSERT_TRUE(original);
    auto root = std::make_unique<csf::CsfNode>();
    PictureFiles pictures;
    // The pictures are keyed with a forward slash after the folder. Both compilations get this
    // same map, so a difference in the result cannot come from the pictures.
    for (PictureFile& picture : csfFromCcf(*original, *root)) {
      pictures.emplace(std::string(kPictureFolder) + "/" + picture.name, std::move(picture.bytes));
    }
    // The text has to be taken before the root is moved into compileCsfTree below.
    const std::string text = root->toText();
    // Starts after csfFromCcf, so that only what the two compilations report counts in the check
    // for an empty console.
    text::ConsoleCapture console;
    CompiledCsf fromText;
    ASSERT_TRUE(compileCsf({text, "home.csf", "/nonexistent", &pictures}, {}, fromText));
    CompiledCsf fromTree;
    ASSERT_TRUE(
        compileCsfTree(std::move(root), {"", "home.csf", "/nonexistent", &pictures}, {}, fromTree));
    EXPECT_EQ(console.text(), "");
    std::string difference;
    EXPECT_TRUE(configurationsEqual(fromText.configuration, fromTree.configuration, &difference))
        << difference;
    // Compares the bytes as well, which also covers what the writer derives from the
    // configurations.
    EXPECT_EQ(written(fromText), written(fromTree));
  }
}

// Each message names the line the statement has in the text the tree writes, blocks and their
// braces counted, whatever lines the tree was read from.
TEST(CompileTree, MessagesNameTheLinesOfTheTextTheTreeWrites) {
  // The jump names a panel that does not exist, which makes both compilations fail. The blank line
  // after Device is there to make the line numbers of this source differ from those of the written
  // text.
  const std::string source =
      "Pronto(\"Home\")\n"
      "{\n"
      "  Device(\"TV\")\n"
      "\n"
      "  {\n"
      "    Panel(\"Main\")\n"
      "    {\n"
      "    }\n"
      "    Panel(\"Next\")\n"
      "    {\n"
      "      Button(\"On\",0,0,40,20,1)\n"
      "      {\n"
      "        Action()\n"
      "        {\n"
      "          JumpDevicePanel(\"this\", \"Missing\");\n"
      "        }\n"
      "      }\n"
      "    }\n"
      "  }\n"
      "}\n";
  auto root = treeOf(source);
  const std::string text = root->toText();
  text::ConsoleCapture console;
  CompiledCsf fromText;
  EXPECT_FALSE(compileCsf({text, "home.csf", "/nonexistent", nullptr}, {}, fromText));
  const std::string textMessage = console.text();
  // Empties the capture, so that the next comparison sees the messages of the tree compilation
  // alone.
  console.clear();
  CompiledCsf fromTree;
  EXPECT_FALSE(
      compileCsfTree(std::move(root), {"", "home.csf", "/nonexistent", nullptr}, {}, fromTree));
  EXPECT_EQ(console.text(), textMessage);
  EXPECT_NE(textMessage.find("home.csf:14: "), std::string::npos) << textMessage << text;
}

}  // namespace
}  // namespace carousix::mapping
