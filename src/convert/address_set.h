// The sets WrittenAddresses keeps addresses in, packed into keys of fixed
// size. AddressSet is a hash set: open addressing with linear probing, a
// table at most three quarters full whose size is a power of two, the
// slot of a key told by the high bits of a multiplicative hash (so that a
// grown table is filled in the order of the old one); the key whose words
// are all zero marks an empty slot, and is kept aside. AscendingSet keeps
// the keys of lists, which mostly come in ascending order, as a list's
// addresses do, in sorted arrays, 8 bytes a key, and only those out of
// order in an AddressSet.

#ifndef NODRIX_CONVERT_ADDRESS_SET_H_
#define NODRIX_CONVERT_ADDRESS_SET_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nodrix {

// An address in two 64-bit words, for numbers past 16 bits.
struct WideKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  friend bool operator==(const WideKey&, const WideKey&) = default;
};

// The hash of a key, every bit of it moving the high bits.
inline std::uint64_t HashOf(std::uint64_t key) { return key * 0x9E3779B97F4A7C15u; }
inline std::uint64_t HashOf(const WideKey& key) {
  return HashOf(key.high ^ std::rotl(key.low, 29) * 0xC2B2AE3D27D4EB4Fu);
}

template <typename Key>
class AddressSet {
 public:
  // Adds `key` and returns true; false, the set as it was, when it is
  // there. Fails only as allocation does.
  bool Insert(const Key& key) {
    if (key == Key{}) {
      const bool was_there = holds_empty_key_;
      holds_empty_key_ = true;
      return !was_there;
    }
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    Key& slot = slots_[SlotOf(key)];
    if (slot == key) return false;
    slot = key;
    ++count_;
    return true;
  }

  // True when the set holds `key`.
  bool Holds(const Key& key) const {
    if (key == Key{}) return holds_empty_key_;
    return !slots_.empty() && slots_[SlotOf(key)] == key;
  }

 private:
  static constexpr std::size_t kFirstSlots = 1024;

  // The slot where `key` is, or the empty one where it would go.
  std::size_t SlotOf(const Key& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(HashOf(key) >> shift_);
    while (!(slots_[slot] == Key{}) && !(slots_[slot] == key)) slot = (slot + 1) & mask;
    return slot;
  }

  void Grow() {
    std::vector<Key> previous(std::max(kFirstSlots, slots_.size() * 2));
    previous.swap(slots_);
    shift_ = static_cast<unsigned>(64 - std::countr_zero(slots_.size()));
    for (const Key& key : previous) {
      if (!(key == Key{})) slots_[SlotOf(key)] = key;
    }
  }

  std::vector<Key> slots_;
  unsigned shift_ = 64;  // 64 less the number of bits of a slot's index
  std::size_t count_ = 0;
  bool holds_empty_key_ = false;
};

// A set of 64-bit keys, added list by list: the keys of the lists that
// have ended, sorted; those of the list being added that came above every
// key before them in the list, in their order; and its others.
class AscendingSet {
 public:
  // Adds `key` to the list being added and returns true; false, the set as
  // it was, when the set holds it. Fails only as allocation does.
  bool Insert(std::uint64_t key) {
    if (Holds(key)) return false;
    if (ascending_.empty() || key > ascending_.back()) {
      ascending_.push_back(key);
    } else {
      out_of_order_.Insert(key);
      out_of_order_keys_.push_back(key);
    }
    return true;
  }

  // True when the set holds `key`, of a list ended or of the one added.
  bool Holds(std::uint64_t key) const {
    const bool above = ascending_.empty() || key > ascending_.back();
    if (!above && std::binary_search(ascending_.begin(), ascending_.end(), key)) return true;
    if (!out_of_order_keys_.empty() && out_of_order_.Holds(key)) return true;
    return !ended_.empty() && std::binary_search(ended_.begin(), ended_.end(), key);
  }

  // Ends the list being added: its keys join those of the lists ended.
  void EndList() {
    std::sort(out_of_order_keys_.begin(), out_of_order_keys_.end());
    MergeIntoEnded(&ascending_);
    MergeIntoEnded(&out_of_order_keys_);
    out_of_order_ = {};
  }

 private:
  // Merges the sorted `keys`, none of them in ended_, into it, and empties
  // them. The first list's, as a rule nearly all, are taken as they stand.
  void MergeIntoEnded(std::vector<std::uint64_t>* keys) {
    if (ended_.empty()) {
      ended_.swap(*keys);
    } else {
      const auto middle = static_cast<std::ptrdiff_t>(ended_.size());
      ended_.insert(ended_.end(), keys->begin(), keys->end());
      std::inplace_merge(ended_.begin(), ended_.begin() + middle, ended_.end());
    }
    keys->clear();
  }

  std::vector<std::uint64_t> ended_;
  std::vector<std::uint64_t> ascending_;
  AddressSet<std::uint64_t> out_of_order_;
  std::vector<std::uint64_t> out_of_order_keys_;  // the same keys, for the end of the list
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_ADDRESS_SET_H_
