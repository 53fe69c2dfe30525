/*
 * Tests the formatters at their limits, then the console capture and the ASCII folding helpers.
 * Tables of cases carry the boundaries, and the word-wide folding is checked against the
 * single-byte one, which serves as its reference.
 */
#include "text/text_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/test_support.h"
#include "text/ascii.h"
#include "text/console.h"

namespace carousix::text {
namespace {

TEST(FormatBoundedTest, CutsToSizeMinusOne) {
  struct Case {
    std::size_t size;
    std::size_t kept;
    std::string text;
  };
  // The full text is "0123456789", 10 bytes. Size 11 keeps it whole, size 10 loses the 9, and size
  // 1 has room for the terminator alone, so 0 bytes are kept.
  for (const Case& c :
       {Case{11, 10, "0123456789"}, Case{10, 9, "012345678"}, Case{5, 4, "0123"}, Case{1, 0, ""}}) {
    SCOPED_TRACE(c.size);
    std::string destination;
    EXPECT_EQ(formatBounded(destination, c.size, "%s%d", "01234567", 89), c.kept);
    EXPECT_EQ(destination, c.text);
  }
  std::string untouched = "same";
  EXPECT_EQ(formatBounded(untouched, 0, "%s", "x"), 0u);
  EXPECT_EQ(untouched, "same");
}

TEST(FormatTextTest, NeverCutsAndEndsAtNul) {
  const std::string long_name(20000, 'n');
  EXPECT_EQ(formatText("[%s]", long_name.c_str()).size(), 20002u);
  // vsnprintf counts the NUL and returns 4 for both formats, but the text ends at that NUL:
  // nothing stands before it here, three dots in the next case.
  EXPECT_EQ(formatText("%c...", 0), "");
  EXPECT_EQ(formatText("...%c", 0), "...");
}

TEST(ConsoleTest, CaptureCollectsLines) {
  testing::ConsoleCapture capture;
  consolePrint("ERROR: Cannot read from %s\n", "x.txt");
  consolePrint("done\n");
  EXPECT_EQ(capture.text(), "ERROR: Cannot read from x.txt\ndone\n");
}

TEST(AsciiTest, ComparesNamesFoldingOnlyAToZ) {
  struct Case {
    const char* lower;
    const char* higher;
  };
  // "_" (0x5F) and "[" (0x5B) lie between "Z" and "a", so they sort before "Abba" only if letters
  // fold to lower case. "\xC4" sorts after "Zed" only if bytes compare as unsigned.
  for (const Case& c :
       {Case{"abba", "Zappa"}, Case{"10 Pines", "Abba"}, Case{"_Hidden", "Abba"},
        Case{"[Brackets]", "Abba"}, Case{"AC/DC", "ACDC"}, Case{"Abba", "Abba Gold"},
        Case{"Zed", "\xC4lg"}, Case{"Grey Owls", "The Grey Owls"}}) {
    SCOPED_TRACE(c.lower);
    EXPECT_LT(compareNamesFolded(c.lower, c.higher), 0);
    EXPECT_GT(compareNamesFolded(c.higher, c.lower), 0);
  }
  EXPECT_TRUE(equalsFolded("Blue Harbour", "bLUE hARBOUR"));
  // In Latin-1 these are the two cases of one letter, but they lie outside A to Z and so stay
  // different.
  EXPECT_FALSE(equalsFolded("\xC4", "\xE4"));
  EXPECT_TRUE(startsWithFolded("aliasdevicebutton(x)", "AliasDeviceButton("));
  EXPECT_FALSE(startsWithFolded("Alias", "AliasDeviceButton("));
}

// Every byte value at every place of the word folds as asciiLower folds it alone, whatever its
// neighbours: no byte carries into the next.
TEST(AsciiTest, FoldsEightBytesAtOnceAsOneByOne) {
  for (int place = 0; place < 8; ++place) {
    for (int c = 0; c < 256; ++c) {
      // All zeros and all ones are the extremes for a borrow or carry between bytes; the third
      // word holds the ends of both letter ranges and bytes just outside them, such as 0x40, 0x41,
      // 0x5A and 0x5B.
      for (const std::uint64_t neighbours :
           {std::uint64_t{0}, ~std::uint64_t{0}, std::uint64_t{0x605B5A41407A6140}}) {
        const int shift = 8 * place;
        // Replaces one byte of the neighbours with c: at place 2 the shift is 16, so c fills bits
        // 16 to 23.
        const std::uint64_t word = (neighbours & ~(std::uint64_t{0xFF} << shift)) | std::uint64_t(c)
                                                                                        << shift;
        std::uint64_t expected = 0;
        for (int i = 0; i < 8; ++i) {
          const auto byte = static_cast<unsigned char>(word >> (8 * i));
          expected |= std::uint64_t{asciiLower(byte)} << (8 * i);
        }
        ASSERT_EQ(asciiLowerWord(word), expected) << "place " << place << ", byte " << c;
      }
    }
  }
}

}  // namespace
}  // namespace carousix::text
