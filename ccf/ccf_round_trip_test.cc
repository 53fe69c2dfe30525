// Every sample file read, written for its own model and read again gives the same
// configuration, and writing that again gives the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/ccf_writer.h"
#include "ccf/configuration_equal.h"
#include "ccf/icon_encoder.h"
#include "text/console.h"

namespace carousix::ccf {
namespace {

std::vector<std::uint8_t> readSample(const std::string& name) {
  std::ifstream file(std::string(CAROUSIX_CCF_TESTDATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

constexpr const char* kSamples[] = {
    "color.ccf",       "gallery-color.ccf", "gray-actions.ccf", "gray-frames.ccf",
    "gray-icons.ccf",  "gray-ir-udb.ccf",   "gray-ir.ccf",      "gray-notimers.ccf",
    "gray-timers.ccf", "marantz.ccf",
};

TEST(CcfRoundTripTest, EverySampleReadWrittenAndReadAgainIsEqual) {
  for (const char* name : kSamples) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = readSample(name);
    ASSERT_FALSE(bytes.empty());
    text::ConsoleCapture console;
    const std::optional<Configuration> original = readCcf(bytes, name);
    ASSERT_TRUE(original) << console.text();
    WriterOptions options;
    options.capability = original->header.capability;
    CcfImage image;
    ASSERT_TRUE(writeCcf(*original, options, image));
    const std::optional<Configuration> again = readCcf(image.bytes, "written");
    ASSERT_TRUE(again) << console.text();
    EXPECT_EQ(console.text(), "");
    std::string difference;
    EXPECT_TRUE(configurationsEqual(*original, *again, &difference)) << difference;
    CcfImage second;
    ASSERT_TRUE(writeCcf(*again, options, second));
    EXPECT_EQ(second.bytes, image.bytes);
    // Never larger than the editor's file, but for the 4 bytes a no-timers header gains.
    EXPECT_LE(image.bytes.size(), bytes.size() + (original->header.timersHeader ? 0 : 4));
  }
}

TEST(CcfRoundTripTest, GraySamplesMoveBetweenUdbAndOtherGrayModels) {
  // TS1000 files written for the TSU2000 gain the UDB prefix, the TSU2000's lose it for the
  // TS1000; what the remote shows stays the same.
  for (const char* name : {"gray-actions.ccf", "gray-frames.ccf", "gray-icons.ccf",
                           "gray-ir-udb.ccf", "gray-ir.ccf", "gray-timers.ccf"}) {
    SCOPED_TRACE(name);
    text::ConsoleCapture console;
    std::optional<Configuration> original = readCcf(readSample(name), name);
    ASSERT_TRUE(original);
    const std::uint32_t target = isUdb(original->header.capability) ? 0x00020001u : 0x00060001u;
    WriterOptions options;
    options.capability = target;
    CcfImage image;
    ASSERT_TRUE(writeCcf(*original, options, image));
    const std::optional<Configuration> moved = readCcf(image.bytes, "moved");
    ASSERT_TRUE(moved);
    EXPECT_EQ(console.text(), "");
    original->header.capability = target;
    std::string difference;
    EXPECT_TRUE(configurationsEqual(*original, *moved, &difference)) << difference;
  }
}

TEST(CcfRoundTripTest, CompressedIconAsTheEditorWroteIt) {
  // gray-icons.ccf holds a 32 x 16 compressed icon at 0x4C: 36 data bytes after its head.
  const std::vector<std::uint8_t> bytes = readSample("gray-icons.ccf");
  const std::optional<Configuration> configuration = readCcf(bytes, "gray-icons.ccf");
  ASSERT_TRUE(configuration);
  const std::vector<std::uint8_t> editors(bytes.begin() + 0x54, bytes.begin() + 0x54 + 36);
  const Icon* icon = nullptr;
  for (const Icon& candidate : configuration->icons) {
    if (candidate.compressed && candidate.width == 32 && candidate.height == 16) icon = &candidate;
  }
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(encodeGray4Compressed(*icon), editors);
  EXPECT_EQ(encodeIcon(*icon).type, kIconGray4Compressed);
}

}  // namespace
}  // namespace carousix::ccf
