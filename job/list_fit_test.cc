#include "job/list_fit.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace carousix::job {
namespace {

// A file that grows by `perDisc` bytes a disc, and by `perPage` more every `discsPerPage`
// discs, as a new list page does, counting the trial runs asked for.
struct GrowingFile {
  std::size_t base;
  std::size_t perDisc;
  std::size_t perPage;
  std::size_t discsPerPage;
  std::size_t* runs;

  std::optional<std::size_t> operator()(std::size_t discs) const {
    ++*runs;
    return base + perDisc * discs + perPage * ((discs + discsPerPage - 1) / discsPerPage);
  }
};

TEST(FirstDiscsThatFitTest, FindsTheLastCountThatFitsInAFewTrials) {
  struct Case {
    const char* name;
    std::size_t total;
    std::size_t memory;
    GrowingFile file;
  };
  std::size_t runs = 0;
  const std::vector<Case> cases{
      {"even growth", 4000, 454656, {1500, 200, 0, 1, &runs}},
      {"pages of twelve", 100000, 983040, {5000, 190, 900, 12, &runs}},
      {"the limit right after the first disc", 50, 1700, {1500, 200, 0, 1, &runs}},
      {"all but the last disc", 10, 1500 + 9 * 200, {1500, 200, 0, 1, &runs}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    runs = 0;
    const std::size_t all = *test.file(test.total);
    const std::optional<std::size_t> found =
        firstDiscsThatFit(test.total, all, test.memory, test.file);
    ASSERT_TRUE(found);
    EXPECT_LE(*test.file(*found), test.memory);
    EXPECT_GT(*test.file(*found + 1), test.memory);
    EXPECT_LE(runs, 2u + 6u) << "trial runs";  // the two checks above, and the search
  }
}

TEST(FirstDiscsThatFitTest, NoneWhenNotEvenAnEmptyListFitsOrATrialFails) {
  std::size_t runs = 0;
  const GrowingFile large{5000, 100, 0, 1, &runs};
  EXPECT_FALSE(firstDiscsThatFit(10, *large(10), 4000, large));
  const BytesWithDiscs failing = [](std::size_t discs) -> std::optional<std::size_t> {
    if (discs == 0) return 100;
    return std::nullopt;
  };
  EXPECT_FALSE(firstDiscsThatFit(10, 2000, 1000, failing));
}

}  // namespace
}  // namespace carousix::job
