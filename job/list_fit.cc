#include "job/list_fit.h"

#include <algorithm>

namespace carousix::job {
namespace {

// One end of the interval searched: a count of discs and the bytes the file takes with them.
struct Trial {
  std::size_t discs = 0;
  std::size_t bytes = 0;
};

// Where the straight line through the two ends reaches `memory`, inside the interval.
std::size_t interpolated(const Trial& fits, const Trial& over, std::size_t memory) {
  const double share = static_cast<double>(memory - fits.bytes) /
                       static_cast<double>(std::max<std::size_t>(over.bytes - fits.bytes, 1));
  const auto step = static_cast<std::size_t>(share * static_cast<double>(over.discs - fits.discs));
  return fits.discs + step;
}

}  // namespace

std::optional<std::size_t> firstDiscsThatFit(std::size_t total, std::size_t bytesOfAll,
                                             std::size_t memory, const BytesWithDiscs& bytesWith) {
  const std::optional<std::size_t> none = bytesWith(0);
  if (!none || *none > memory) return std::nullopt;
  Trial fits{0, *none};
  Trial over{total, std::max(bytesOfAll, memory + 1)};
  for (unsigned trial = 1; over.discs - fits.discs > 1; ++trial) {
    const std::size_t guess = trial % 3 == 0 ? fits.discs + (over.discs - fits.discs) / 2
                                             : interpolated(fits, over, memory);
    const std::size_t discs = std::clamp(guess, fits.discs + 1, over.discs - 1);
    const std::optional<std::size_t> bytes = bytesWith(discs);
    if (!bytes) return std::nullopt;
    (*bytes <= memory ? fits : over) = Trial{discs, *bytes};
  }
  return fits.discs;
}

}  // namespace carousix::job
