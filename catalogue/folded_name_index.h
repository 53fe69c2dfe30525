// An index from names, with A to Z folded onto a to z, to the objects that carry them. One flat
// table with linear probing: a lookup touches one slot, which holds the name's hash and view,
// and the name's bytes, so a list of a million discs over a couple of hundred thousand artists
// is grouped with a few cache misses per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "text/ascii.h"

namespace carousix::catalogue {

// A hash of the folded bytes: names equal ignoring the case of A to Z hash alike.
std::uint64_t foldedNameHash(std::string_view name);

template <typename Value>
class FoldedNameIndex {
 public:
  // The value filed under `name` ignoring the case of A to Z, or null.
  Value* find(std::string_view name) const { return find(name, foldedNameHash(name)); }
  // The same with the name's foldedNameHash, computed once for a lookup and the insert after it.
  Value* find(std::string_view name, std::uint64_t hash) const {
    if (slots_.empty()) return nullptr;
    return slots_[slotOf(name, hash)].value;
  }

  // Files `value` under `name`, which must not be in the index yet and must stay valid as long
  // as the index.
  void insert(std::string_view name, Value* value) { insert(name, foldedNameHash(name), value); }
  // The same with the name's foldedNameHash.
  void insert(std::string_view name, std::uint64_t hash, Value* value) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    slots_[slotOf(name, hash)] = {hash, name, value};
    ++count_;
  }

  std::size_t size() const { return count_; }

  // A lookup of a large index waits for memory mostly. For the processor to fetch what it
  // touches ahead of it: the slot where a lookup of `hash` begins (null for an empty index);
  // then, once that slot is at hand, the name and the value the slot holds when they are
  // filed under `hash`, which the lookup compares and returns (else an empty name and null).
  const void* firstSlot(std::uint64_t hash) const {
    return slots_.empty() ? nullptr : &slots_[homeOf(hash)];
  }
  std::pair<std::string_view, const Value*> firstEntry(std::uint64_t hash) const {
    if (slots_.empty()) return {};
    const Slot& slot = slots_[homeOf(hash)];
    if (slot.hash != hash) return {};
    return {slot.name, slot.value};
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::string_view name;
    Value* value = nullptr;  // null: the slot is free
  };

  // The slot where the probe for `hash` begins, and the one after `i`. Require: a table.
  std::size_t homeOf(std::uint64_t hash) const {
    return static_cast<std::size_t>(hash) & (slots_.size() - 1);
  }
  std::size_t nextOf(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  // The slot that holds `name`, or the free slot where it belongs.
  std::size_t slotOf(std::string_view name, std::uint64_t hash) const {
    for (std::size_t i = homeOf(hash);; i = nextOf(i)) {
      const Slot& slot = slots_[i];
      if (slot.value == nullptr) return i;
      // A name is nearly always written as it was filed: the plain comparison settles most.
      if (slot.hash == hash && (slot.name == name || text::equalsFolded(slot.name, name))) return i;
    }
  }

  // Doubles the table (at least 16 slots), keeping it at most half full.
  void grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.value == nullptr) continue;
      std::size_t i = homeOf(slot.hash);
      while (slots_[i].value != nullptr) i = nextOf(i);
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;  // a power of two in size, or empty
  std::size_t count_ = 0;
};

}  // namespace carousix::catalogue
