#include "convert/written_addresses.h"

#include <algorithm>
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
// is past 2^32 - 1.
bool TakeThirtyTwoBits(ByteView digits, std::uint64_t* value) {
  const std::string_view text = Significant(digits);
  if (text.size() > 10) return false;
  std::uint64_t number = 0;
  for (const char c : text) number = number * 10 + static_cast<std::uint64_t>(c - '0');
  *value = number;
  return number <= 0xFFFFFFFFu;
}

// An address in the forms WrittenAddresses keeps: in 64 bits when every
// number fits in 16, in 128 when every one fits in 32, else as text.
struct AddressKey {
  enum class Form { kShort, kWide, kText } form = Form::kShort;
  std::uint64_t bits = 0;
  WideKey wide;
  std::string text;
};

// The key of zone:net/node.point.
AddressKey KeyOf(ByteView zone, ByteView net, ByteView node, ByteView point) {
  AddressKey key;
  std::uint64_t values[4] = {};
  const ByteView parts[] = {zone, net, node, point};
  bool wide = true;
  for (std::size_t i = 0; i < 4; ++i) wide = wide && TakeThirtyTwoBits(parts[i], &values[i]);
  if (wide && std::all_of(values, values + 4, [](std::uint64_t v) { return v <= 0xFFFF; })) {
    key.bits = values[0] << 48 | values[1] << 32 | values[2] << 16 | values[3];
    return key;
  }
  if (wide) {
    key.form = AddressKey::Form::kWide;
    key.wide = {values[0] << 32 | values[1], values[2] << 32 | values[3]};
    return key;
  }
  key.form = AddressKey::Form::kText;
  key.text.append(Significant(zone)).append(":").append(Significant(net));
  key.text.append("/").append(Significant(node)).append(".").append(Significant(point));
  return key;
}

AddressKey KeyOf(const EntryFields& fields) {
  return KeyOf(fields.zone, fields.net, fields.node, fields.point);
}

// True when the set of key's form holds `key`.
bool Holds(const AddressKey& key, const AscendingSet& short_set,
           const AddressSet<WideKey>& wide_set, const std::unordered_set<std::string>& text_set) {
  switch (key.form) {
    case AddressKey::Form::kShort:
      return short_set.Holds(key.bits);
    case AddressKey::Form::kWide:
      return wide_set.Holds(key.wide);
    case AddressKey::Form::kText:
      break;
  }
  return text_set.contains(key.text);
}

}  // namespace

bool WrittenAddresses::NoteNew(const EntryFields& fields) {
  AddressKey key = KeyOf(fields);
  switch (key.form) {
    case AddressKey::Form::kShort:
      return short_.Insert(key.bits);
    case AddressKey::Form::kWide:
      return wide_.Insert(key.wide);
    case AddressKey::Form::kText:
      break;
  }
  return long_.insert(std::move(key.text)).second;
}

bool WrittenAddresses::Wrote(const EntryFields& fields) const {
  return Holds(KeyOf(fields), short_, wide_, long_);
}

bool WrittenAddresses::WroteNode(ByteView zone, ByteView net, ByteView node) const {
  static constexpr unsigned char kZero[] = {'0'};
  return Holds(KeyOf(zone, net, node, ByteView{kZero, 1}), short_, wide_, long_);
}

void WrittenAddresses::EndList() { short_.EndList(); }

}  // namespace nodrix
