// Reading a CCF file into a Configuration, trusting nothing in it: every pointer must land inside
// the file, after the header and before the checksum, on the first byte of an object of the
// kind it stands for that parses whole; no two objects may overlap; duplicated counts must
// agree; chains must not loop or meet; icon data must hold the pixels its size claims; the
// checksum must match. The first problem is printed as
//   ERROR: <file>: <what is wrong> at offset 0x<hex>
// and the reading stops. Every object is visited once, with explicit work lists instead of
// recursion, and the memory used stays in proportion to the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ccf/ccf_model.h"

namespace carousix::ccf {

struct ReadOptions {
  // A checksum that does not match is a warning instead of an error.
  bool ignoreCrc = false;
};

// How many objects of a kind the file holds, and the bytes they take.
struct ObjectTally {
  std::size_t count = 0;
  std::size_t bytes = 0;

  friend bool operator==(const ObjectTally&, const ObjectTally&) = default;
};

// What the file is made of, gathered while it is read.
struct ReadStatistics {
  std::size_t fileBytes = 0;
  std::size_t headerBytes = 0;
  ObjectTally strings;
  ObjectTally devices;
  ObjectTally panels;
  ObjectTally frames;
  ObjectTally buttons;
  ObjectTally actionLists;
  std::size_t actions = 0;  // in the action lists, each list counted once
  ObjectTally irCodes;
  ObjectTally icons;
  ObjectTally timers;
  std::size_t unusedBytes = 0;  // between objects and before the checksum (padding)
  std::size_t crcBytes = 0;
};

// Reads the whole file `bytes`; `fileName` names it in messages. None after an error was printed.
// Warnings (an unknown action type, a checksum ignored) are printed and the reading goes on.
std::optional<Configuration> readCcf(std::span<const std::uint8_t> bytes, std::string_view fileName,
                                     const ReadOptions& options = {},
                                     ReadStatistics* statistics = nullptr);

}  // namespace carousix::ccf
