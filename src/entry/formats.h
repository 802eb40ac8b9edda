// Formats: the kinds of table nodrix writes, one for each kind of reader.
// Each is one row of kFormats: how a line is built from an entry's fields
// (a line template in macros, per kind of entry), how its names and its
// address are written, the bytes its fields may not hold, its separator
// lines and line end, and whether it is a sorted file of records. The
// alias table is the first row; its lines come from the configuration's
// templates. A new format is a row here, and a builder of its own only
// where no field of the row can say what its lines are.

#ifndef NODRIX_ENTRY_FORMATS_H_
#define NODRIX_ENTRY_FORMATS_H_

#include <cstddef>
#include <iterator>
#include <string_view>

#include "bytes/ascii_case.h"

namespace nodrix {

// How a name (station, location, sysop's name) is written: each blank,
// underscore and hard blank as the hard blank, or as a blank.
enum class NameForm : unsigned char { kHardBlanks, kBlanks };

// How "&address" is written: zone:net/node[.point], or the Internet gateway
// form First_Last@pP.fF.nN.zZ.fidonet.org.
enum class AddressForm : unsigned char { kFidoNet, kInternet };

// How the table is laid out: lines in the order of the lists, or records
// of a fixed width sorted by name (FIDOUSER.LST).
enum class Layout : unsigned char { kLines, kSortedRecords };

struct Format {
  std::string_view name;  // as -f and "Format " name it
  Layout layout;
  // The line templates of nodes and points (see PrepareLineTemplate);
  // empty: the configuration's "For_Node " and "For_Point " templates,
  // whose lines open with the address and a blank.
  std::string_view node_line;
  std::string_view point_line;
  NameForm names;
  AddressForm address;
  // Bytes no value a line writes may hold, and why an entry whose value
  // holds one is passed over.
  std::string_view forbidden;
  const char* forbidden_why;
  bool separators;      // a line of one blank opens each section
  bool line_feed_only;  // lines end with LF; else CR LF
  bool comment_first;   // a ';' line naming the lists opens the table
  bool appends;         // may be appended to ("ReRecordingOutFile no")
};

inline constexpr Format kFormats[] = {
    {"alias", Layout::kLines, "", "", NameForm::kHardBlanks, AddressForm::kFidoNet, "", "",
     true, false, false, true},
    {"fidouser", Layout::kSortedRecords, "", "", NameForm::kBlanks, AddressForm::kFidoNet, "", "",
     false, false, false, false},
    {"golded", Layout::kLines, "&macro,&fullname,&address", "&macro,&fullname,&address",
     NameForm::kBlanks, AddressForm::kFidoNet, ",",
     "a field it writes holds a comma, which ends a field of golded's lines", false, false, true,
     true},
    {"msged", Layout::kLines, "Alias &macro \"&fullname\" &address",
     "Alias &macro \"&fullname\" &address", NameForm::kBlanks, AddressForm::kFidoNet, "\";",
     "its name holds '\"' or ';', which an alias of msged cannot hold", false, false, false, true},
    {"lbdb", Layout::kLines, "&address\t&fullname\t&station", "&address\t&fullname\t&location",
     NameForm::kBlanks, AddressForm::kInternet, "\t",
     "a field it writes holds a TAB, which ends a field of lbdb's lines", false, true, false,
     true},
};

// The alias table: the default.
inline constexpr const Format& kAliasFormat = kFormats[0];

// The format named `name`, its ASCII letters in either case, or nullptr
// for a name of none.
inline const Format* FormatNamed(std::string_view name) {
  for (const Format& format : kFormats) {
    if (SameInAsciiCase(name, format.name)) return &format;
  }
  return nullptr;
}

// The names of the formats, for an error line: "alias, fidouser, ...".
inline constexpr std::string_view kFormatNames = "alias, fidouser, golded, msged, lbdb";

}  // namespace nodrix

#endif  // NODRIX_ENTRY_FORMATS_H_
