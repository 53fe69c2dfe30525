/*
 * Feeds made-up file beginnings to the check: complete, too short, misplaced and different ones.
 */
#include "text/file_signature.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace carousix::text {
namespace {

// Each char converts modulo 256, so "\xA5" becomes 0xA5 even where char is signed.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(BeginsLikeCcfTest, WantsTheIdentificationBytesAtOffsetEight) {
  // Eight filler bytes put the identification at offset 8, for 16 bytes in all; the escape ends at
  // 'Z', which is no hex digit.
  const std::string header = std::string(8, '\0') + "@\xA5Z@_CCF";
  struct Case {
    const char* what;
    std::string head;
    bool ccf;
  };
  const std::vector<Case> cases = {
      {"a header's first 16 bytes", header, true},
      {"a whole file", header + std::string(80, '\x01'), true},
      {"one byte short", header.substr(0, 15), false},
      {"empty", "", false},
      {"the bytes at the start", "@\xA5Z@_CCF" + std::string(8, '\0'), false},
      {"the LZO-packed kind", std::string(8, '\0') + "MLZO" + std::string(4, '\0'), false},
      {"the last byte off", std::string(8, '\0') + "@\xA5Z@_CCG", false},
      {"a CSF text", "Device(\"CD\")\n{\n}\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(beginsLikeCcf(bytesOf(c.head)), c.ccf);
  }
}

}  // namespace
}  // namespace carousix::text
