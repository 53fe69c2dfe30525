#include "catalogue/folded_name_index.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace carousix::catalogue {
namespace {

TEST(FoldedNameIndexTest, FindsNamesIgnoringTheCaseOfAToZOnly) {
  FoldedNameIndex<int> index;
  EXPECT_EQ(index.find("Anyone"), nullptr);
  int abba = 1;
  int accented = 2;
  int empty = 3;
  index.insert("ABBA", &abba);
  index.insert("\xC9lan", &accented);
  index.insert("", &empty);
  EXPECT_EQ(index.find("abba"), &abba);
  EXPECT_EQ(index.find("aBbA"), &abba);
  EXPECT_EQ(index.find("\xC9LAN"), &accented);
  EXPECT_EQ(index.find("\xE9lan"), nullptr);  // bytes above 127 are not folded
  EXPECT_EQ(index.find(""), &empty);
  EXPECT_EQ(index.find("ABB"), nullptr);
  EXPECT_EQ(index.find("ABBA "), nullptr);
  EXPECT_EQ(index.size(), 3u);
}

// The hash folds eight bytes at once and the last few on their own: at every place, each
// capital A to Z hashes as its small letter, and no other byte as the byte 0x20 away from it
// (such as '@' and '`', '[' and '{', or 0xC9 and 0xE9).
TEST(FoldedNameIndexTest, HashFoldsExactlyTheCapitalLettersAtEveryPlace) {
  const std::string name = "Name of t";  // a whole word of eight bytes and one more
  for (std::size_t place = 0; place < name.size(); ++place) {
    for (int c = 0; c < 256; ++c) {
      const auto byte = static_cast<unsigned char>(c);
      std::string changed = name;
      changed[place] = static_cast<char>(byte);
      std::string flipped = name;
      flipped[place] = static_cast<char>(byte ^ 0x20);
      SCOPED_TRACE(testing::Message() << "place " << place << ", byte " << c);
      if (text::isAsciiLetter(byte)) {
        EXPECT_EQ(foldedNameHash(changed), foldedNameHash(flipped));
      } else {
        EXPECT_NE(foldedNameHash(changed), foldedNameHash(flipped));
      }
    }
  }
}

// Enough names to grow the table many times over and to make names share slots.
TEST(FoldedNameIndexTest, KeepsEveryNameThroughGrowth) {
  constexpr int kNames = 100000;
  std::deque<std::string> names;
  std::deque<int> values;
  FoldedNameIndex<int> index;
  for (int i = 0; i < kNames; ++i) {
    names.push_back("Artist " + std::to_string(i));
    values.push_back(i);
    index.insert(names.back(), &values.back());
  }
  ASSERT_EQ(index.size(), static_cast<std::size_t>(kNames));
  for (int i = 0; i < kNames; ++i) {
    const int* found = index.find("ARTIST " + std::to_string(i));
    ASSERT_NE(found, nullptr) << i;
    ASSERT_EQ(*found, i);
  }
  EXPECT_EQ(index.find("Artist " + std::to_string(kNames)), nullptr);
}

}  // namespace
}  // namespace carousix::catalogue
