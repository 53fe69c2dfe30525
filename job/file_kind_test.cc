/*
 * Checks how files are told apart by their bytes. The first test feeds looksLikeCsf short texts
 * around its edges, and the second runs a table of contents and names through fileKindOf,
 * including texts that could pass for two kinds.
 */
#include "job/file_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace carousix::job {
namespace {

TEST(FileKind, KnowsCsfText) {
  EXPECT_TRUE(looksLikeCsf("Pronto(\"a\")\n{\n}\n"));
  // Covers the skipping of a CRLF blank line, an indented comment and a leading tab, and a '+'
  // inside a name.
  EXPECT_TRUE(looksLikeCsf("\r\n  // c\n\tVol+()\n"));
  EXPECT_FALSE(looksLikeCsf(""));
  EXPECT_FALSE(looksLikeCsf("// only a comment\n"));
  EXPECT_FALSE(looksLikeCsf("Pronto \"a\"\n"));
  EXPECT_FALSE(looksLikeCsf(std::string("\x00\x00\x00\x48", 4)));
}

TEST(FileKind, TellsTheKinds) {
  // The length is given because the literal begins with NUL bytes, at which a plain C string would
  // end.
  const std::string ccf = std::string("\x00\x00\x00\x00\x00\x00\x00\x00@\xA5Z@_CCF", 16);
  struct Case {
    std::string bytes;
    std::string name;
    FileKind kind;
  };
  const Case cases[] = {
      {ccf, "home.ccf", FileKind::kCcf},
      {"Pronto(\"a\")\n{\n}\n", "home.csf", FileKind::kCsf},
      // A first line that could be a disc line makes a disc list, whatever else it looks like.
      {"Artist(x) ~ Title ~ 1 ~ 2\n", "cds.txt", FileKind::kDiscList},
      {"Abba~Arrival~1~1\n", "cds.txt", FileKind::kDiscList},
      {"Artist,Title\nAbba,Arrival\n", "cds.txt", FileKind::kTable},
      {"Abba~Arrival~1~1\n", "cds.csv", FileKind::kTable},
      {std::string("BM\x00\x01", 4), "Play.bmp", FileKind::kUnknown},
  };
  for (const Case& c : cases) {
    // Adds the name and bytes of the case to a failure, since all cases share one assertion.
    SCOPED_TRACE(c.name + ": " + c.bytes);
    EXPECT_EQ(fileKindOf(c.bytes, c.name), c.kind);
  }
}

}  // namespace
}  // namespace carousix::job
