// MacroSet: the macros a table has written, so that no two of its entries
// get the same one. A macro is kept as a 64-bit hash of its bytes, in one
// flat table of 8 bytes a slot that doubles as it fills past three
// quarters: two different macros taken for one would cost the later an
// extra number after its name, once in billions of tables. The count of
// the next entries of one name and number ("annlee.12.2", ".3", ...) is
// kept beside, for the few names that need one.

#ifndef NODRIX_CONVERT_MACRO_SET_H_
#define NODRIX_CONVERT_MACRO_SET_H_

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bytes/byte_view.h"

namespace nodrix {

class MacroSet {
 public:
  // True when `macro` is in the set.
  bool Contains(ByteView macro) const {
    if (slots_.empty()) return false;
    return slots_[SlotOf(HashOf(macro))] != kEmpty;
  }
  // Adds `macro`; one in the set already stays once. Grows the table as
  // it fills; fails only as memory does.
  void Add(ByteView macro) {
    if (4 * (count_ + 1) > 3 * slots_.size()) Grow();
    const std::uint64_t hash = HashOf(macro);
    std::uint64_t& slot = slots_[SlotOf(hash)];
    if (slot != kEmpty) return;
    slot = hash;
    ++count_;
  }
  // The count that the next macro made from `macro` and a count starts
  // from: 2 at first, then as SetNextCount left it.
  std::uint32_t NextCount(ByteView macro) const {
    const auto found = next_counts_.find(HashOf(macro));
    return found == next_counts_.end() ? 2 : found->second;
  }
  void SetNextCount(ByteView macro, std::uint32_t count) { next_counts_[HashOf(macro)] = count; }

 private:
  static constexpr std::uint64_t kEmpty = 0;

  // FNV-1a, never kEmpty.
  static std::uint64_t HashOf(ByteView macro) {
    std::uint64_t hash = 14695981039346656037u;
    for (std::size_t i = 0; i < macro.size; ++i) hash = (hash ^ macro.data[i]) * 1099511628211u;
    return hash == kEmpty ? 1 : hash;
  }
  // The slot that holds `hash`, or the empty one where it would go.
  std::size_t SlotOf(std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    // The high bits spread a hash whose low bits vary little.
    for (std::size_t i = static_cast<std::size_t>(hash ^ (hash >> 29)) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == kEmpty || slots_[i] == hash) return i;
    }
  }
  void Grow() {
    std::vector<std::uint64_t> old(slots_.empty() ? 1024 : slots_.size() * 2, kEmpty);
    old.swap(slots_);
    for (const std::uint64_t hash : old) {
      if (hash != kEmpty) slots_[SlotOf(hash)] = hash;
    }
  }

  std::vector<std::uint64_t> slots_;  // a power of two of them, or none
  std::size_t count_ = 0;
  std::unordered_map<std::uint64_t, std::uint32_t> next_counts_;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_MACRO_SET_H_
