// EntryFields: the texts of the entry being converted (address numbers,
// station and sysop's name) that a template is expanded with. Numbers stay
// the text that stood in the input; nothing is parsed or checked.

#ifndef NODRIX_ENTRY_ENTRY_FIELDS_H_
#define NODRIX_ENTRY_ENTRY_FIELDS_H_

#include "textfile/short_text.h"

namespace nodrix {

struct EntryFields {
  ShortText Zone;
  ShortText Net;
  ShortText Node;
  ShortText Point;
  ShortText Station;   // hard-blank converted
  ShortText FullName;  // hard-blank converted
  ShortText Surname;   // worked out only when a template asks for it
};

// Appends the node address zone ':' net '/' node to `address`.
inline void AppendNodeAddress(const EntryFields& fields, ShortText* address) {
  address->Append(fields.Zone);
  address->Append(':');
  address->Append(fields.Net);
  address->Append('/');
  address->Append(fields.Node);
}

}  // namespace nodrix

#endif  // NODRIX_ENTRY_ENTRY_FIELDS_H_
