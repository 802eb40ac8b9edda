// EntryFields: the texts of the entry being converted (address numbers,
// station, location and sysop's name) that a template is expanded with. Numbers stay
// the text that stood in the input; nothing is parsed or checked. The
// fields are exact views: into the line being converted, or into the texts a
// converter keeps from the last header; they are valid as long as those.
// A new field is a member here, taken from an entry line in one place
// (TakeEntryFields, field_scan.h) and written by the rows of kMacros that
// name it (macros.h).

#ifndef NODRIX_ENTRY_ENTRY_FIELDS_H_
#define NODRIX_ENTRY_ENTRY_FIELDS_H_

#include "bytes/byte_view.h"

namespace nodrix {

struct EntryFields {
  ByteView zone;
  ByteView net;
  ByteView node;
  ByteView point;
  ByteView station;    // as it stands: blanks are hardened when it is written
  ByteView location;   // as it stands: blanks are hardened when it is written
  ByteView full_name;  // as it stands: blanks are hardened when it is written
  // The macro a reader's user types for the entry ("&macro"), made by the
  // writer of the table when a template asks for it; written as it stands.
  ByteView macro;
};

}  // namespace nodrix

#endif  // NODRIX_ENTRY_ENTRY_FIELDS_H_
