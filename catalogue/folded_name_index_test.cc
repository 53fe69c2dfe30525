#include "catalogue/folded_name_index.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace carousix {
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
}  // namespace carousix
