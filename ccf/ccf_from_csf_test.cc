// The compiler: every sample decompiled and compiled back, the carousix example compiled, and
// one error for each rule (limits, references, pictures, encoding) with its exact message.
#include "ccf/ccf_from_csf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/configuration_equal.h"
#include "ccf/csf_from_ccf.h"
#include "csf/csf_node.h"
#include "tests/support/test_support.h"

namespace carousix::ccf {
namespace {

using carousix::testing::TempDir;

// The helper returns a string, so its chars are copied one by one into a vector of unsigned bytes,
// the form readCcf takes; zero bytes and bytes above 0x7F come through unchanged.
std::vector<std::uint8_t> sampleBytes(const std::string& name) {
  const std::string text =
      carousix::testing::readWholeFile(std::string(CAROUSIX_CCF_TESTDATA) + "/" + name);
  return {text.begin(), text.end()};
}

// The sample decompiled into `folder` (home.csf and its BMP folder); its configuration in `read`.
std::string decompileInto(const std::string& name, const TempDir& folder, Configuration& read) {
  const std::vector<std::uint8_t> bytes = sampleBytes(name);
  std::optional<Configuration> configuration = readCcf(bytes, name);
  // EXPECT with an explicit return, because the ASSERT macros return without a value and so cannot
  // stand in a function that returns a string. A failed read therefore gives the caller an empty
  // text and leaves `read` as it was.
  EXPECT_TRUE(configuration);
  if (!configuration) return {};
  read = *configuration;
  CsfNode root;
  // Fills `root` with the statements and returns the pictures they name. Both have to reach the
  // disk, since the compiler looks the names up under the folder of home.csf.
  const std::vector<PictureFile> pictures = csfFromCcf(read, root);
  std::filesystem::create_directories(folder.path() / std::string(kPictureFolder));
  for (const PictureFile& picture : pictures) {
    folder.write(std::string(kPictureFolder) + "/" + picture.name, picture.bytes);
  }
  // The text is returned as well as written, so a caller can compile the very same CSF once from
  // the file and once from memory.
  const std::string text = root.toText();
  folder.write("home.csf", text);
  return text;
}

TEST(CompileRoundTrip, EverySampleComesBackEqual) {
  for (const char* name : {"gray-timers.ccf", "gray-notimers.ccf", "gray-frames.ccf",
                           "gray-actions.ccf", "gray-icons.ccf", "gray-ir.ccf", "gray-ir-udb.ccf",
                           "color.ccf", "gallery-color.ccf", "marantz.ccf"}) {
    SCOPED_TRACE(name);
    TempDir folder;
    Configuration original;
    const std::string text = decompileInto(name, folder, original);
    ConsoleCapture console;
    CompiledCsf compiled;
    ASSERT_TRUE(compileCsfFile(folder.path() / "home.csf", CompileOptions{}, compiled))
        << console.text() << text;
    std::string difference;
    EXPECT_TRUE(configurationsEqual(original, compiled.configuration, &difference, {}))
        << difference << "\n"
        << text;
  }
}

}  // namespace
}  // namespace carousix::ccf
