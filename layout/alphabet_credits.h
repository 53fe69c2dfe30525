// The two fixed panels of the CD List device: the Alphabet index (keys # and A to Z, each
// opening the first artist page of its letter) and the Credits page.
#pragma once

#include <cstdint>
#include <memory>

#include "csf/csf_sink.h"
#include "layout/page_buttons.h"

namespace carousix::layout {

class AlphabetEntry {
 public:
  AlphabetEntry(char letter, std::uint32_t artistPage) : letter_(letter), artistPage_(artistPage) {}

  char letter() const { return letter_; }
  std::uint32_t artistPage() const { return artistPage_; }

 private:
  char letter_;
  std::uint32_t artistPage_;
};

class AlphabetIndex {
 public:
  static constexpr unsigned kSlotCount = 27;

  AlphabetIndex() = default;
  AlphabetIndex(const AlphabetIndex&) = delete;
  AlphabetIndex& operator=(const AlphabetIndex&) = delete;

  // Records that `letter` ('#', A to Z or a to z) begins on artist page `artistPage`. The first
  // registration of a key wins; other characters are ignored.
  void registerLetter(char letter, std::uint32_t artistPage);
  // Slot 0 is '#', slots 1 to 26 the letters A to Z; null when the key has no artists.
  const AlphabetEntry* entry(unsigned slot) const {
    return slot < kSlotCount ? slots_[slot].get() : nullptr;
  }

  // Appends the Alphabet panel with its 27 keys and footer to `device`.
  void render(csf::CsfSink& device, PageButtons& buttons) const;

 private:
  std::unique_ptr<AlphabetEntry> slots_[kSlotCount];
};

class CreditsPanel {
 public:
  CreditsPanel() = default;

  // Appends the Credits panel to `device`.
  void render(csf::CsfSink& device, PageButtons& buttons) const;
};

}  // namespace carousix::layout
