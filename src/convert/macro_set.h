// MacroSet: the macros a table has written, so that no two of its entries
// get the same one. A macro is at most 19 bytes; each is kept in a slot of
// 20 bytes of one flat table, found by its hash, which doubles as it fills
// past half.

#ifndef NODRIX_CONVERT_MACRO_SET_H_
#define NODRIX_CONVERT_MACRO_SET_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bytes/byte_view.h"
#include "entry/name_macro.h"

namespace nodrix {

class MacroSet {
 public:
  // True when `macro` (at most kMostMacroBytes) is in the set.
  bool Contains(ByteView macro) const {
    if (slots_.empty()) return false;
    return slots_[SlotOf(macro)][0] != 0;
  }
  // Adds `macro` (at most kMostMacroBytes); one in the set already stays
  // once. Grows the table as it fills; fails only as memory does.
  void Add(ByteView macro) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    Slot& slot = slots_[SlotOf(macro)];
    if (slot[0] != 0) return;
    slot[0] = static_cast<unsigned char>(macro.size + 1);
    if (macro.size != 0) std::memcpy(slot.data() + 1, macro.data, macro.size);
    ++count_;
  }

 private:
  // The size plus one (0: an empty slot), then the bytes.
  using Slot = std::array<unsigned char, kMostMacroBytes + 1>;

  static std::uint64_t HashOf(ByteView macro) {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (std::size_t i = 0; i < macro.size; ++i) hash = (hash ^ macro.data[i]) * 1099511628211u;
    return hash;
  }
  // The slot that holds `macro`, or the empty one where it would go.
  std::size_t SlotOf(ByteView macro) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = HashOf(macro) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot[0] == 0) return i;
      if (slot[0] == macro.size + 1 && std::memcmp(slot.data() + 1, macro.data, macro.size) == 0)
        return i;
    }
  }
  void Grow() {
    std::vector<Slot> old(slots_.empty() ? 0 : slots_.size() * 2);
    old.swap(slots_);
    if (slots_.empty()) slots_.resize(1024);
    count_ = 0;
    for (const Slot& slot : old) {
      if (slot[0] != 0) Add({slot.data() + 1, static_cast<std::size_t>(slot[0] - 1)});
    }
  }

  std::vector<Slot> slots_;  // a power of two of them, or none
  std::size_t count_ = 0;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_MACRO_SET_H_
