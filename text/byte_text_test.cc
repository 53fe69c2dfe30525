/*
 * Drives the trimming and field splitting through tables and a few single cases. Each splitting
 * row keeps one cursor over successive calls, so a row also checks where the call before it left
 * off. The last two tests look at the cursor directly.
 */
#include "text/byte_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace carousix::text {
namespace {

TEST(TrimSpacesTest, StripsCLocaleWhiteSpaceOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  // The byte 0xA0, a no-break space in Latin-1, must survive: only the six C locale characters of
  // the second row are trimmed.
  const std::vector<Case> cases = {
      {"", ""},
      {" \t\r\n\v\f ", ""},
      {"line\n", "line"},
      {"line\r\n", "line"},
      {"  a b\tc  ", "a b\tc"},
      {"\xA0word\xA0", "\xA0word\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trimSpaces(c.text), c.trimmed);
  }
}

// Each case lists what successive calls give: a field, or nullopt for a call returning false.
TEST(NextFieldTest, SplitsAtCommasWithoutQuoting) {
  struct Case {
    std::string text;
    bool skipDelimiters;
    std::size_t size;
    std::vector<std::optional<std::string>> calls;
  };
  // A comma at the end closes a field but opens none: "a," gives "a" and then nothing, while "a,,"
  // gives "a", one empty field and then nothing.
  const std::vector<Case> cases = {
      {" a , b ", false, kUnbounded, {"a", "b", std::nullopt}},
      {"a,,b", false, kUnbounded, {"a", "", "b", std::nullopt}},
      {",a", false, kUnbounded, {"", "a", std::nullopt}},
      {",a", true, kUnbounded, {"a", std::nullopt}},
      {"a,", false, kUnbounded, {"a", std::nullopt}},
      {"a, ", false, kUnbounded, {"a", std::nullopt}},
      {"a,,", false, kUnbounded, {"a", "", std::nullopt}},
      {"", false, kUnbounded, {std::nullopt}},
      {"   ", false, kUnbounded, {std::nullopt}},
      {"abcdef", false, 4, {"abc", std::nullopt}},
      {"a b ,c", false, kUnbounded, {"a b", "c", std::nullopt}},
      {"\"a,b\"", false, kUnbounded, {"\"a", "b\"", std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string_view cursor = c.text;
    for (const auto& expected : c.calls) {
      // The preset word shows that a call returning false leaves the field alone, and tells that
      // apart from storing an empty field.
      std::string field = "untouched";
      const bool found = nextField(cursor, ",", &field, c.size, c.skipDelimiters);
      ASSERT_EQ(found, expected.has_value());
      EXPECT_EQ(field, expected.value_or("untouched"));
    }
  }
}

TEST(NextFieldTest, CursorStandsOnTheNextField) {
  std::string_view cursor = "one ,  two,three";
  // A null field still moves the cursor; the two spaces after the comma go with it.
  ASSERT_TRUE(nextField(cursor, ",", nullptr));
  EXPECT_EQ(cursor, "two,three");
  ASSERT_TRUE(nextField(cursor, ",", nullptr));
  EXPECT_EQ(cursor, "three");
}

TEST(NextFieldTest, SizeOfOneGivesAnEmptyFieldAndPassesTheWholeField) {
  std::string_view cursor = "abc~def";
  std::string field = "x";
  // Size 1 leaves room for no bytes, yet the cursor must pass all of "abc" and the delimiter.
  ASSERT_TRUE(nextField(cursor, "~", &field, 1));
  EXPECT_EQ(field, "");
  EXPECT_EQ(cursor, "def");
}

}  // namespace
}  // namespace carousix::text
