#include "convert/written_addresses.h"

#include <algorithm>
#include <iterator>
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

// Sorts `current`, merges it into `earlier` (sorted), each value once, and
// empties it.
template <typename T>
void MergeInto(std::vector<T>* current, std::vector<T>* earlier) {
  std::sort(current->begin(), current->end());
  current->erase(std::unique(current->begin(), current->end()), current->end());
  // The first list's, as a rule nearly all: taken as they stand, with no
  // second copy.
  if (earlier->empty()) {
    earlier->swap(*current);
    current->clear();
    return;
  }
  const auto middle = static_cast<std::ptrdiff_t>(earlier->size());
  earlier->insert(earlier->end(), std::make_move_iterator(current->begin()),
                  std::make_move_iterator(current->end()));
  std::inplace_merge(earlier->begin(), earlier->begin() + middle, earlier->end());
  earlier->erase(std::unique(earlier->begin(), earlier->end()), earlier->end());
  current->clear();
}

}  // namespace

void WrittenAddresses::Note(const EntryFields& fields) {
  AddressKey key = KeyOf(fields);
  if (key.packed) {
    current_.push_back(key.bits);
  } else {
    current_long_.push_back(std::move(key.text));
  }
}

bool WrittenAddresses::WroteEarlier(const EntryFields& fields) const {
  const AddressKey key = KeyOf(fields);
  if (key.packed) return std::binary_search(earlier_.begin(), earlier_.end(), key.bits);
  return std::binary_search(earlier_long_.begin(), earlier_long_.end(), key.text);
}

bool WrittenAddresses::WroteInNet(ByteView zone, ByteView net) const {
  std::uint64_t zone_value = 0;
  std::uint64_t net_value = 0;
  if (TakeSixteenBits(zone, &zone_value) && TakeSixteenBits(net, &net_value)) {
    const std::uint64_t first = zone_value << 48 | net_value << 32;
    const auto found = std::lower_bound(earlier_.begin(), earlier_.end(), first);
    if (found != earlier_.end() && *found >> 32 == first >> 32) return true;
  }
  // A node or point past 65535 in that net is kept as text.
  if (earlier_long_.empty()) return false;
  std::string prefix;
  prefix.append(Significant(zone)).append(":").append(Significant(net)).append("/");
  const auto found = std::lower_bound(earlier_long_.begin(), earlier_long_.end(), prefix);
  return found != earlier_long_.end() && found->starts_with(prefix);
}

void WrittenAddresses::EndList() {
  MergeInto(&current_, &earlier_);
  MergeInto(&current_long_, &earlier_long_);
}

}  // namespace nodrix
