#include "convert/written_addresses.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace nodrix {

namespace {

// `digits` without its leading zeros ("0" for zeros alone or none).
std::string_view Significant(ByteView digits) {
  std::string_view text = digits.View();
  while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
  if (text.empty()) text = "0";
  return text;
}

// Sets *value to the number `digits` holds and returns true; false when it
// is past 65535.
bool TakeSixteenBits(ByteView digits, std::uint64_t* value) {
  const std::string_view text = Significant(digits);
  if (text.size() > 5) return false;
  std::uint64_t number = 0;
  for (const char c : text) number = number * 10 + static_cast<std::uint64_t>(c - '0');
  *value = number;
  return number <= 0xFFFF;
}

// An address in the two forms WrittenAddresses keeps: packed, when every
// number fits, else as text.
struct AddressKey {
  bool packed = false;
  std::uint64_t bits = 0;
  std::string text;
};

// The key of zone:net/node.point.
AddressKey KeyOf(ByteView zone, ByteView net, ByteView node, ByteView point) {
  AddressKey key;
  const ByteView parts[] = {zone, net, node, point};
  key.packed = true;
  for (const ByteView part : parts) {
    std::uint64_t value = 0;
    key.packed = key.packed && TakeSixteenBits(part, &value);
    key.bits = key.bits << 16 | value;
  }
  if (key.packed) return key;
  key.text.append(Significant(zone)).append(":").append(Significant(net));
  key.text.append("/").append(Significant(node)).append(".").append(Significant(point));
  return key;
}

AddressKey KeyOf(const EntryFields& fields) {
  return KeyOf(fields.zone, fields.net, fields.node, fields.point);
}

constexpr std::size_t kFirstSlots = 1024;

// Where a packed address starts its search among 2^(64 - `shift`) slots:
// the high bits of a multiplicative hash, which every bit of the address
// moves.
std::size_t HomeOf(std::uint64_t key, unsigned shift) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift);
}

}  // namespace

bool WrittenAddresses::NoteNew(const EntryFields& fields) {
  AddressKey key = KeyOf(fields);
  if (key.packed) return InsertPacked(key.bits);
  return long_.insert(std::move(key.text)).second;
}

bool WrittenAddresses::Wrote(const EntryFields& fields) const {
  const AddressKey key = KeyOf(fields);
  if (key.packed) return HoldsPacked(key.bits);
  return long_.contains(key.text);
}

bool WrittenAddresses::WroteNode(ByteView zone, ByteView net, ByteView node) const {
  static constexpr unsigned char kZero[] = {'0'};
  const AddressKey key = KeyOf(zone, net, node, ByteView{kZero, 1});
  if (key.packed) return HoldsPacked(key.bits);
  return long_.contains(key.text);
}

bool WrittenAddresses::InsertPacked(std::uint64_t key) {
  if (key == 0) {
    const bool was_there = holds_zero_;
    holds_zero_ = true;
    return !was_there;
  }
  // At most three quarters full, so that a search ends soon.
  if ((packed_count_ + 1) * 4 > slots_.size() * 3) Grow();
  const std::size_t slot = SlotOf(key);
  if (slots_[slot] == key) return false;
  slots_[slot] = key;
  ++packed_count_;
  return true;
}

bool WrittenAddresses::HoldsPacked(std::uint64_t key) const {
  if (key == 0) return holds_zero_;
  return !slots_.empty() && slots_[SlotOf(key)] == key;
}

std::size_t WrittenAddresses::SlotOf(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = HomeOf(key, shift_);
  while (slots_[slot] != 0 && slots_[slot] != key) slot = (slot + 1) & mask;
  return slot;
}

void WrittenAddresses::Grow() {
  std::vector<std::uint64_t> previous(std::max(kFirstSlots, slots_.size() * 2));
  previous.swap(slots_);
  shift_ = static_cast<unsigned>(64 - std::countr_zero(slots_.size()));
  for (const std::uint64_t key : previous) {
    if (key != 0) slots_[SlotOf(key)] = key;
  }
}

}  // namespace nodrix
