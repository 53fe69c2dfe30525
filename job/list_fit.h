// How much of a disc list fits a remote: the discs from the start of the list that the remote's
// memory holds, found with the real layout of a few trial runs instead of an estimate.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace carousix::job {

// The file's bytes with the first `discs` discs of the list; none when that run fails.
using BytesWithDiscs = std::function<std::optional<std::size_t>(std::size_t discs)>;

// A count n of discs such that the first n fit `memory` and the first n + 1 do not, given that
// all `total` discs take `bytesOfAll` bytes, more than `memory`. The file grows with every disc
// nearly by the same bytes, so each trial is put where the bytes of the two nearest trials say
// the limit lies, and every third halves the interval, so that the search ends in a few trials
// however the bytes grow. None when even no disc fits or a trial run fails.
std::optional<std::size_t> firstDiscsThatFit(std::size_t total, std::size_t bytesOfAll,
                                             std::size_t memory, const BytesWithDiscs& bytesWith);

}  // namespace carousix::job
