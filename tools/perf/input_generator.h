// Large, realistic inputs for measuring Carousix: a collector's CD list and a big base
// configuration of the remote. The same shape and seed always give the same bytes, so timings of
// different builds are of the same work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace carousix {

inline constexpr std::uint64_t kDefaultSeed = 20000;

// A CD list of exactly `discs` disc lines by exactly `artists` artists (names unique ignoring
// the case of A to Z; requires discs >= artists >= 1). The names carry the punctuation, digits,
// leading articles, accented bytes and short names of real collections; some lines spell an
// artist in another letter case. An artist's discs come in a few runs spread over the list,
// with the artist and disc-number columns left empty where the line before supplies them.
// Comment and blank lines are mixed in.
std::string generateCdList(std::size_t discs, std::size_t artists,
                           std::uint64_t seed = kDefaultSeed);

// A tab-indented base CSF of at least `bytes` bytes (a little more): a Pronto root with many
// devices of several panels of frames and buttons with IR codes, macros and aliases, and
// somewhere in the middle the changer's Device("CD") whose Main panel holds the Disc, Enter and
// 0 to 9 buttons, each with its own Action() block, and an inactive List button.
std::string generateBaseCsf(std::size_t bytes, std::uint64_t seed = kDefaultSeed);

}  // namespace carousix
