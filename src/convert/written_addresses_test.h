// What the tests of the converters ask of the addresses a list wrote:
// addresses given as text ("2:461/12.1", a node without its point), noted
// as written, asked about, and read from the alias lines of a table made
// with the default templates, whose lines open with the address.

#ifndef NODRIX_CONVERT_WRITTEN_ADDRESSES_TEST_H_
#define NODRIX_CONVERT_WRITTEN_ADDRESSES_TEST_H_

#include <string>
#include <string_view>
#include <vector>

#include "bytes/byte_view.h"
#include "convert/written_addresses.h"
#include "entry/entry_fields.h"

namespace nodrix_test {

// The parts of an address "zone:net/node" or "zone:net/node.point", as
// texts that live as long as it does.
struct AddressParts {
  std::string zone, net, node, point;

  explicit AddressParts(std::string_view address) {
    const std::size_t colon = address.find(':');
    const std::size_t slash = address.find('/');
    const std::size_t dot = address.find('.');
    zone = address.substr(0, colon);
    net = address.substr(colon + 1, slash - colon - 1);
    node = address.substr(slash + 1, dot == std::string_view::npos ? dot : dot - slash - 1);
    if (dot != std::string_view::npos) point = address.substr(dot + 1);
  }
  AddressParts(const AddressParts&) = delete;
  AddressParts& operator=(const AddressParts&) = delete;

  // The fields of an entry at the address; they view the texts.
  nodrix::EntryFields Fields() const {
    nodrix::EntryFields fields;
    fields.zone = nodrix::ByteView::Of(zone);
    fields.net = nodrix::ByteView::Of(net);
    fields.node = nodrix::ByteView::Of(node);
    fields.point = nodrix::ByteView::Of(point);
    return fields;
  }
};

// Notes `addresses` in *written as written.
inline void NoteAll(const std::vector<std::string>& addresses, nodrix::WrittenAddresses* written) {
  for (const std::string& address : addresses) written->NoteNew(AddressParts(address).Fields());
}

// True when *written holds `address`.
inline bool Wrote(const nodrix::WrittenAddresses& written, std::string_view address) {
  return written.Wrote(AddressParts(address).Fields());
}

// The addresses of the alias lines of `table`, in their order: each line
// but a separator line, up to its first blank.
inline std::vector<std::string> AddressesOf(std::string_view table) {
  std::vector<std::string> addresses;
  while (!table.empty()) {
    const std::size_t end = table.find("\r\n");
    const std::string_view line = table.substr(0, end);
    table.remove_prefix(end == std::string_view::npos ? table.size() : end + 2);
    if (line != " ") addresses.emplace_back(line.substr(0, line.find(' ')));
  }
  return addresses;
}

}  // namespace nodrix_test

#endif  // NODRIX_CONVERT_WRITTEN_ADDRESSES_TEST_H_
