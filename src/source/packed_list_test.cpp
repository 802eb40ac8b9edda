/*
 * Opens archives and plain lists through OpenPackedList and checks either the bytes that come out
 * or the reason for refusing them. The input is a stored fixture, a fixture with one byte changed
 * or its end cut off, or an archive packed in memory. ReadFixture and ReadBytes wrap it in a
 * source and hand it to ReadList, which opens, reads and closes it. Most inputs are run both as
 * seekable and as a pipe, because a zip's member is found through the directory in the first case
 * and by reading from the front in the second.
 */
#include "source/packed_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../tests/packed_bytes.h"
#include "source/file_source.h"
#include "source/memory_source.h"
#include "system/file_ops.h"

namespace nodrix {
namespace {

using nodrix_test::Gzipped;
using nodrix_test::StoredZip;

// Must stay above kGzipped, which calls Fixture while the namespace's variables are being
// initialized and so needs this path already built.
const std::string kArchives = std::string(NODRIX_TEST_DATA) + "/archives/";

// Binary mode keeps CR LF and Ctrl-Z as they are in the file. A file that does not open marks a
// failure but does not stop the caller, which then gets no bytes.
std::string Fixture(const std::string& name) {
  std::ifstream in(kArchives + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What reading a packed list gave: its bytes, and the failure of opening
// it or, once opened, its status at the end.
struct Outcome {
  // A refusal while opening and a failure while reading end up in the same field, so a case need
  // not say at which of the two its reason appears.
  Status status;
  std::string bytes;
};

Outcome ReadList(std::unique_ptr<RandomAccessSource> file, std::string_view name,
                 std::size_t chunk) {
  Outcome outcome;
  std::unique_ptr<ByteSource> list;
  outcome.status = OpenPackedList(std::move(file), name, &list);
  if (!outcome.status.ok()) {
    // OpenPackedList clears the pointer before it does anything else and sets it only on success.
    EXPECT_EQ(list, nullptr);
    return outcome;
  }
  std::vector<unsigned char> buffer(chunk);
  while (const std::size_t n = list->Read(buffer.data(), chunk))
    outcome.bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
  // At the end, or once failed, it stays so.
  EXPECT_EQ(list->Read(buffer.data(), chunk), 0u);
  // Replaces the status of the opening, which was ok by now. Damage found only at the end of the
  // data, such as a wrong CRC-32, comes to light here.
  outcome.status = list->Close();
  return outcome;
}

Outcome ReadFixture(const std::string& archive, bool seekable, std::size_t chunk,
                    std::string_view name = {}) {
  // Kept in a variable because `name` may become a view of it, and the view is used until ReadList
  // returns.
  const std::string path = kArchives + archive;
  FileHandle file = kNoFile;
  EXPECT_EQ(SystemFiles().open(path.c_str(), OpenFor::kRead, &file), 0) << path;
  // `seekable` is what the source is told, not what the file can do: with false, a file on the
  // disk is read as a pipe would be. Without a name of its own, a case goes by the path, so the
  // archive's file name picks the member.
  return ReadList(std::make_unique<FileSource>(SystemFiles(), file, /*held=*/false, seekable),
                  name.empty() ? std::string_view(path) : name, chunk);
}

// The name counts only where a zip's directory is searched for the list. `piece` is handed to
// MemorySource, while the reads from the opened list ask for 64 KiB each.
Outcome ReadBytes(const std::string& bytes, bool seekable, std::string_view name = "NODELIST.Z22",
                  std::size_t piece = 0) {
  return ReadList(std::make_unique<MemorySource>(bytes, seekable, piece), name, 64 * 1024);
}

// Reads of one byte stop at each possible place, 7 keeps the stops out of step with powers of two,
// and 64 KiB takes a small list in one go.
constexpr std::size_t kChunks[] = {1, 7, 64 * 1024};

// `list` and `piped` name fixtures that hold the expected bytes, not members of the archive.
struct GoodCase {
  const char* archive;
  const char* list;     // read from a file on a disk
  const char* piped;    // read from a pipe: the list, or nullptr when refused
  const char* refusal;  // from a pipe, when refused
};

// Each archive, from a file (seekable) and from a pipe, read in chunks of
// every size, gives exactly the bytes of its list.
TEST(PackedListTest, ArchivesGiveTheirList) {
  // NODELIST.Z65 shows the two routes apart: by the directory the member named like the archive is
  // found, while a pipe gives README.TXT, which comes first. Deflated data marks its own end, so
  // it can be read from a pipe with its sizes behind it. Stored data has no such mark, so without
  // a size in front its end cannot be told, and the pipe is refused.
  const std::vector<GoodCase> cases = {
      {"NODELIST.122", "NODELIST.122", "NODELIST.122", nullptr},  // no archive
      {"NODELIST.Z22", "NODELIST.122", "NODELIST.122", nullptr},
      {"R24PNT.Z50", "R24PNT.150", "R24PNT.150", nullptr},
      {"piped.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"stored.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"deflated.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"big_stored.zip", "NODELIST.365", "NODELIST.365", nullptr},
      {"big_piped.zip", "NODELIST.365", "NODELIST.365", nullptr},
      {"in_folder.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"in_folder_piped.zip", "NODELIST.122", "NODELIST.122", nullptr},
      // From a pipe the first file is the list.
      {"NODELIST.Z65", "NODELIST.365", "README.TXT", nullptr},
      {"stored_piped.zip", "NODELIST.122", nullptr,
       "NODELIST.122 in the archive is stored without its size: "
       "read the archive from a file, not a pipe"},
      {"NODELIST.gz", "NODELIST.122", "NODELIST.122", nullptr},
      {"two_members.gz", "NODELIST.365", "NODELIST.365", nullptr},
      // Zip64: the sizes in the zip64 field, the directory where the zip64
      // end record says.
      {"zip64.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"zip64_file.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"zip64_file_stored.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"force_zip64.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"force_zip64_stored.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"force_zip64_piped.zip", "NODELIST.122", "NODELIST.122", nullptr},
      {"force_zip64_piped_stored.zip", "NODELIST.122", nullptr,
       "NODELIST.122 in the archive is stored without its size: "
       "read the archive from a file, not a pipe"},
      {"zip64_field_only.zip", "NODELIST.122", "NODELIST.122", nullptr},
  };
  for (const GoodCase& c : cases) {
    for (const bool seekable : {true, false}) {
      // A null pointer here means that this way of reading must be refused, and the reason is
      // compared instead of the bytes.
      const char* list = seekable ? c.list : c.piped;
      for (const std::size_t chunk : kChunks) {
        SCOPED_TRACE(std::string(c.archive) + (seekable ? " from a file" : " from a pipe") +
                     ", chunks of " + std::to_string(chunk));
        const Outcome outcome = ReadFixture(c.archive, seekable, chunk);
        if (list != nullptr) {
          EXPECT_TRUE(outcome.status.ok()) << outcome.status.why;
          // Compared inside EXPECT_TRUE, so a mismatch prints the number of bytes read and not two
          // whole lists.
          EXPECT_TRUE(outcome.bytes == Fixture(list)) << outcome.bytes.size() << " bytes";
        } else {
          EXPECT_EQ(outcome.status.why, c.refusal);
        }
      }
    }
  }
}

// Works on a copy. XOR with a value other than zero changes a byte whatever it held, so the damage
// is certain, and `at` throws if the offset lies outside the bytes.
std::string Changed(std::string bytes, std::size_t at) {
  bytes.at(at) ^= 0x55;
  return bytes;
}

// A gzip file ends in eight bytes, the CRC-32 and then the size, four each. The cases below
// therefore change the byte 8 from the end for the one and 4 from the end for the other.
const std::string kGzipped = Fixture("NODELIST.gz");

struct RefusedCase {
  const char* what;
  std::string bytes;
  // Decides the choice among several members of a zip read from a file; elsewhere the cases give
  // it a short filler such as x.
  const char* name;
  // A null pointer in this field or the next leaves out that way of reading, where the damage
  // would not be seen or another result would come.
  const char* file_reason;  // from a file on a disk
  const char* pipe_reason;  // from a pipe
};

TEST(PackedListTest, RefusedWithTheirReason) {
  // The data starts at 42, after a local header of 30 bytes and a name of 12, so 142 is byte 100
  // of the list. Offset 14 is the header's CRC-32. The directory entry starts at 454 with the
  // unpacked size 24 bytes in. The file ends at 534, and the directory's offset begins 6 bytes
  // before that, ahead of the two bytes of the comment's length.
  const std::string kStoredData = "stored.zip";  // NODELIST.122 at 42
  // Cases that damage only the directory have no pipe reason, since a pipe is read from the front.
  // The CRC-32 in the local header is the opposite: only the pipe goes by it. In zip64_file.zip,
  // 380 is 48 bytes into the end record, where the directory's offset stands; 396 and 404 are 8
  // and 16 bytes into the locator. Strings with NUL bytes are given a length, as they would
  // otherwise stop at the first one.
  const std::vector<RefusedCase> cases = {
      {"encrypted", Fixture("encrypted.zip"), "NODELIST.Z22",
       "NODELIST.122 in the archive is encrypted", "NODELIST.122 in the archive is encrypted"},
      {"bzip2 method", Fixture("bzip2.zip"), "NODELIST.Z22",
       "NODELIST.122 in the archive is packed with bzip2: unpack the list first",
       "NODELIST.122 in the archive is packed with bzip2: unpack the list first"},
      {"none named as the archive", Fixture("NODELIST.Z65"), "fido/in/OTHER.Z65",
       "the archive holds README.TXT, NODELIST.365, FILE_ID.DIZ: none is named OTHER.*", nullptr},
      {"too many to name", Fixture("many_files.zip"), "NODELIST.Z22",
       "the archive holds PART01.TXT, PART02.TXT, PART03.TXT, PART04.TXT, PART05.TXT, "
       "PART06.TXT, PART07.TXT, PART08.TXT, ...: none is named NODELIST.*",
       nullptr},
      {"two named as the archive", Fixture("NODELIST.Z24"), "nodelist.z24",
       "the archive holds several files named nodelist.*: NODELIST.124, nodelist.txt", nullptr},
      {"a byte of deflated data changed", Changed(Fixture("NODELIST.Z22"), 70), "NODELIST.Z22",
       "NODELIST.122 in the archive is damaged: its packed data is invalid",
       "NODELIST.122 in the archive is damaged: its packed data is invalid"},
      {"a byte of stored data changed", Changed(Fixture(kStoredData), 142), "NODELIST.Z22",
       "NODELIST.122 in the archive is damaged: its CRC-32 does not match",
       "NODELIST.122 in the archive is damaged: its CRC-32 does not match"},
      {"the CRC-32 in the local header changed", Changed(Fixture(kStoredData), 14), "X",
       nullptr,  // the directory's is the one checked
       "NODELIST.122 in the archive is damaged: its CRC-32 does not match"},
      {"the size in the directory changed", Changed(Fixture(kStoredData), 454 + 24), "X",
       "NODELIST.122 in the archive is damaged: its size does not match", nullptr},
      {"the directory's offset changed", Changed(Fixture(kStoredData), 534 - 6), "X",
       "the archive is damaged: its directory is broken", nullptr},
      // zip64_file.zip: the zip64 end record at 332, its locator at 388.
      {"the zip64 end record's directory offset changed", Changed(Fixture("zip64_file.zip"), 380),
       "X", "the archive is damaged: its directory is broken", nullptr},
      {"the zip64 locator's offset changed", Changed(Fixture("zip64_file.zip"), 396), "X",
       "the archive is damaged: its directory is broken", nullptr},
      {"the zip64 locator's count of disks changed", Changed(Fixture("zip64_file.zip"), 404), "X",
       "an archive split into parts: unpack the list first", nullptr},
      // The list's header, after the folder's.
      {"a local header's signature changed", Changed(Fixture("in_folder.zip"), 38), "X",
       "the archive is damaged: no file header where its directory says",
       "the archive is damaged: a file header is broken"},
      {"a gzip byte changed", Changed(kGzipped, 40), "x.gz",
       "the gzip file is damaged: its packed data is invalid",
       "the gzip file is damaged: its packed data is invalid"},
      {"a gzip CRC-32 changed", Changed(kGzipped, kGzipped.size() - 8), "x.gz",
       "the gzip file is damaged: its CRC-32 does not match",
       "the gzip file is damaged: its CRC-32 does not match"},
      {"a gzip size changed", Changed(kGzipped, kGzipped.size() - 4), "x.gz",
       "the gzip file is damaged: its size does not match",
       "the gzip file is damaged: its size does not match"},
      {"bytes after gzip data", kGzipped + "junk", "x.gz",
       "the gzip file is damaged: other bytes follow its data",
       "the gzip file is damaged: other bytes follow its data"},
      {"bytes after gzip padding", kGzipped + std::string(3, '\0') + "\x1F\x8B", "x.gz",
       "the gzip file is damaged: other bytes follow its data",
       "the gzip file is damaged: other bytes follow its data"},
      {"an empty zip", std::string("PK\5\6", 4) + std::string(18, '\0'), "x.zip",
       "the archive holds no file", "the archive holds no file"},
      {"ARJ", "\x60\xEA\x26\x00\x1E\x06\x01\x00\x10\x00\x02", "x.arj",
       "an ARJ archive: unpack the list first", "an ARJ archive: unpack the list first"},
      {"RAR", "Rar!\x1A\x07\x01\x00\x33\x92", "x.rar", "a RAR archive: unpack the list first",
       "a RAR archive: unpack the list first"},
      {"7-Zip", "7z\xBC\xAF\x27\x1C\x00\x04", "x.7z", "a 7-Zip archive: unpack the list first",
       "a 7-Zip archive: unpack the list first"},
      {"LZH", "\x24\x5F-lh5-\x10\x02\x00\x00", "x.lzh", "an LZH archive: unpack the list first",
       "an LZH archive: unpack the list first"},
      {"LZH, old method", "\x24\x5F-lz4-", "x.lzs", "an LZH archive: unpack the list first",
       "an LZH archive: unpack the list first"},
      {"ARC", std::string("\x1A\x08NODELIST.122\0", 15) + "\x10\x02", "x.arc",
       "an ARC archive: unpack the list first", "an ARC archive: unpack the list first"},
      {"ARC, a short name", std::string("\x1A\x02X\0", 4), "x.arc",
       "an ARC archive: unpack the list first", "an ARC archive: unpack the list first"},
      {"bzip2", "BZh91AY&SY\x12\x34", "x.bz2", "a bzip2 file: unpack the list first",
       "a bzip2 file: unpack the list first"},
      {"xz", std::string("\xFD" "7zXZ\0\0\x04\xE6", 9), "x.xz", "an xz file: unpack the list first",
       "an xz file: unpack the list first"},
      {"Zstandard", std::string("\x28\xB5\x2F\xFD\x24\x00", 6), "x.zst",
       "a Zstandard file: unpack the list first", "a Zstandard file: unpack the list first"},
      // An archive inside the archive: its member's own first bytes.
      {"a zip in a zip", StoredZip("NODELIST.Z22", Fixture("NODELIST.Z22")), "NODELIST.Z22",
       "the archive holds a zip archive (NODELIST.Z22): unpack the list first",
       "the archive holds a zip archive (NODELIST.Z22): unpack the list first"},
      {"a gzip file in a zip", StoredZip("NODELIST.122.gz", kGzipped), "x",
       "the archive holds a gzip file (NODELIST.122.gz): unpack the list first",
       "the archive holds a gzip file (NODELIST.122.gz): unpack the list first"},
      {"a bzip2 file in a zip", StoredZip("NODELIST.bz2", "BZh91AY&SY"), "x",
       "the archive holds a bzip2 file (NODELIST.bz2): unpack the list first",
       "the archive holds a bzip2 file (NODELIST.bz2): unpack the list first"},
      {"an empty zip in a zip",
       StoredZip("NODELIST.zip", std::string("PK\5\6", 4) + std::string(18, '\0')), "x",
       "the archive holds a zip archive (NODELIST.zip): unpack the list first",
       "the archive holds a zip archive (NODELIST.zip): unpack the list first"},
      {"a RAR archive in a zip", StoredZip("-", "Rar!\x1A\x07\x01\x00"), "x",
       "the archive holds a RAR archive: unpack the list first",
       "the archive holds a RAR archive: unpack the list first"},
      {"a gzip file in a gzip file", Gzipped(kGzipped), "x.gz",
       "the gzip file holds a gzip file: unpack the list first",
       "the gzip file holds a gzip file: unpack the list first"},
      {"an ARJ archive in a gzip file", Gzipped("\x60\xEA\x26\x00\x1E\x06"), "x.gz",
       "the gzip file holds an ARJ archive: unpack the list first",
       "the gzip file holds an ARJ archive: unpack the list first"},
      {"a zip in a zip in a gzip file", Gzipped(StoredZip("NODELIST.Z22", Fixture("NODELIST.Z22"))),
       "x.gz", "the archive holds a zip archive (NODELIST.Z22): unpack the list first",
       "the archive holds a zip archive (NODELIST.Z22): unpack the list first"},
      // Bytes that are no list, as they are or unpacked.
      {"an HTML page", "<!DOCTYPE html><html>Not Found</html>", "NODELIST.Z22",
       "it is an HTML page, not a list: a download that failed?",
       "it is an HTML page, not a list: a download that failed?"},
      {"an HTML page zipped", StoredZip("NODELIST.122", "\r\n<HTML>"), "NODELIST.Z22",
       "it is an HTML page, not a list: a download that failed?",
       "it is an HTML page, not a list: a download that failed?"},
      {"an XML page gzipped", Gzipped("<?xml version=\"1.0\"?><Error/>"), "x.gz",
       "it is an XML page, not a list: a download that failed?",
       "it is an XML page, not a list: a download that failed?"},
      {"binary data", std::string("\x7F" "ELF\2\1\1\0", 8), "x",
       "it holds binary data (a NUL byte at offset 7), not a list",
       "it holds binary data (a NUL byte at offset 7), not a list"},
      {"binary data gzipped", Gzipped(std::string("Boss,2:461/1\r\n\0", 15)), "x.gz",
       "it holds binary data (a NUL byte at offset 14), not a list",
       "it holds binary data (a NUL byte at offset 14), not a list"},
      {"binary data zipped", StoredZip("NODELIST.122", std::string(";A\0", 3)), "NODELIST.Z22",
       "it holds binary data (a NUL byte at offset 2), not a list",
       "it holds binary data (a NUL byte at offset 2), not a list"},
  };
  for (const RefusedCase& c : cases) {
    for (const bool seekable : {true, false}) {
      // Archives within archives are refused while opening, as the member's first bytes are looked
      // at then. Such a zip inside a gzip file is reported by the zip step, so its reason speaks
      // of the archive and not of the gzip file. A member named `-` is left out of the reason.
      const char* reason = seekable ? c.file_reason : c.pipe_reason;
      if (reason == nullptr) continue;
      SCOPED_TRACE(std::string(c.what) + (seekable ? " from a file" : " from a pipe"));
      const Outcome outcome = ReadBytes(c.bytes, seekable, c.name);
      // The code is the same for each refusal, so the text of the reason is what tells the cases
      // apart.
      EXPECT_EQ(outcome.status.code, EINVAL);
      EXPECT_EQ(outcome.status.why, reason);
    }
  }
}

// A gzip file of a zip archive, as mirrors keep NODELIST.Z36.gz, gives the
// archive's list, read as from a pipe.
TEST(PackedListTest, AGzippedZipGivesItsList) {
  for (const char* archive : {"NODELIST.Z22", "piped.zip", "force_zip64_piped.zip"}) {
    for (const bool seekable : {true, false}) {
      SCOPED_TRACE(std::string(archive) + (seekable ? " from a file" : " from a pipe"));
      // Being seekable makes no difference to the zip here: its bytes exist only as the gzip data
      // is inflated, so OpenGzipList passes no random access on. Pieces of 5 bytes make the
      // headers arrive in parts.
      const Outcome outcome = ReadBytes(Gzipped(Fixture(archive)), seekable, "NODELIST.Z22.gz", 5);
      EXPECT_TRUE(outcome.status.ok()) << outcome.status.why;
      EXPECT_TRUE(outcome.bytes == Fixture("NODELIST.122"));
    }
  }
  // Its member is checked at its end as any other.
  std::string damaged = StoredZip("NODELIST.122", Fixture("NODELIST.122"));
  // The member is stored unpacked, so its text can be found in the zip. The zip keeps the CRC-32
  // of the old text, while the gzip layer is made afterwards and matches, so only the zip's check
  // can fail.
  damaged[damaged.find("Zone")] = 'X';
  const Outcome outcome = ReadBytes(Gzipped(damaged), false, "x.gz");
  EXPECT_EQ(outcome.status.why,
            "NODELIST.122 in the archive is damaged: its CRC-32 does not match");
}

// A zip written to a pipe in the zip64 form has its sizes after the data
// in 8 bytes each because its local header holds a zip64 field, whatever
// the header's own size fields say: here zero, where Python's zipfile
// writes 0xFFFFFFFF.
TEST(PackedListTest, AZip64FieldAloneMakesTheSizesAfterTheDataWide) {
  std::string zip = Fixture("force_zip64_piped.zip");
  // Bytes 18 to 25 of the local header are the packed and the unpacked size. If the fixture did
  // not hold the filled fields here, the change below would prove nothing, so the test stops.
  ASSERT_EQ(zip.substr(18, 8), std::string(8, '\xFF'));
  // Eight bytes replace eight, so nothing after them moves.
  zip.replace(18, 8, std::string(8, '\0'));
  for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{13}}) {
    // Read as a pipe, since only then are the sizes behind the data needed to tell where the
    // member ends.
    const Outcome outcome = ReadBytes(zip, /*seekable=*/false, "NODELIST.Z22", piece);
    EXPECT_TRUE(outcome.status.ok()) << outcome.status.why;
    EXPECT_TRUE(outcome.bytes == Fixture("NODELIST.122")) << outcome.bytes.size() << " bytes";
  }
}

// Files too short for an archive, and lists that merely look a little like
// one, are lists, given as they are.
TEST(PackedListTest, ShortFilesAreLists) {
  // Several of these are one step away from a refused case: PK and 3 lack the last byte of the
  // signature, and BZh0 has a level outside 1 to 9. One entry has a name with no NUL after it,
  // where the ARC case with the short name X has one. The empty file and a lone Ctrl-Z count as
  // lists too.
  const std::vector<std::string> lists = {
      "",
      "\x1A",
      "P",
      "PK",
      std::string("PK\3", 3),
      "\x1F",
      "\x60",
      std::string("\x1A\x01", 2),
      "\x1A\x01NODELIST.122",
      std::string("\x1A\x0A", 2) + std::string("NAME\0", 5),
      std::string("\x1A\x01NAME WITH\0", 12),
      "Rar!",
      "7z",
      "ab-lh",
      ";A list\r\n\x1A",
      "BZh",
      "BZh0",
      std::string("\xFD" "7zX", 4),
      std::string("\x28\xB5\x2F", 3),
  };
  for (const std::string& list : lists) {
    for (const bool seekable : {true, false}) {
      // The default name is NODELIST.Z22, so these also show that a name like an archive's does
      // not make a file one.
      const Outcome outcome = ReadBytes(list, seekable);
      EXPECT_TRUE(outcome.status.ok()) << outcome.status.why;
      EXPECT_EQ(outcome.bytes, list);
    }
  }
}

// Zero bytes after a gzip file are padding; a source that gives a byte at
// a time is read as well.
TEST(PackedListTest, GzipPaddingAndShortReads) {
  const std::string list = Fixture("NODELIST.122");
  for (const bool seekable : {true, false}) {
    for (const std::string& gzip : {kGzipped + std::string(100, '\0'), Fixture("two_members.gz")}) {
      // The source gives one byte at a time and the reader asks for 7, so neither side sees the
      // data in handy blocks. Only the status is checked, which is enough to show that the 100
      // zero bytes are not taken for junk.
      const Outcome outcome = ReadList(std::make_unique<MemorySource>(gzip, seekable, 1), "x", 7);
      EXPECT_TRUE(outcome.status.ok()) << outcome.status.why;
    }
    const Outcome zip =
        ReadList(std::make_unique<MemorySource>(Fixture("piped.zip"), seekable, 1), "x", 7);
    EXPECT_TRUE(zip.status.ok()) << zip.status.why;
    EXPECT_EQ(zip.bytes, list);
  }
}

// Each archive is cut at several lengths, and one reason serves them all, as it is matched only by
// its beginning.
struct CutCase {
  const char* archive;
  std::vector<std::size_t> cuts;  // bytes kept
  // False where the cut lies behind the first member: a pipe gives that member whole and has no
  // cause to complain.
  bool from_pipe;                 // the cuts are within the list's member, so a pipe sees them
  const char* reason;
};

TEST(PackedListTest, ArchivesCutShort) {
  // The cuts lie around the borders of the format. For NODELIST.Z22, 4 leaves just the signature,
  // 29 and 30 are on either side of the fixed header's end, and 41 and 42 do the same for the
  // name. In piped.zip the descriptor takes 16 bytes from 293 on, so 308 lacks its last byte. For
  // big_stored.zip, 65578 is 64 KiB of data after the 42 bytes of header. A gzip header is 10
  // bytes long, hence 9 and 10.
  const std::vector<CutCase> cases = {
      {"NODELIST.Z22", {4, 20, 29, 30, 41, 42, 100, 200}, true, "the archive is cut short"},
      // The data, then its descriptor, ends at 293.
      {"piped.zip", {31, 100, 292, 293, 296, 297, 300, 308}, true, "the archive is cut short"},
      {"big_stored.zip", {60, 65536, 65578, 68000}, true, "the archive is cut short"},
      {"big_piped.zip", {5000, 7300}, true, "the archive is cut short"},
      {"NODELIST.Z65", {7700, 7787}, false, "the archive is cut short: its directory is missing"},
      {"NODELIST.gz", {2, 9, 10, 20, 200, 244, 245, 251}, true, "the gzip file is cut short"},
      {"two_members.gz", {2, 100, 3000, 4000, 7458}, true, "the gzip file is cut short"},
  };
  for (const CutCase& c : cases) {
    const std::string whole = Fixture(c.archive);
    for (const std::size_t cut : c.cuts) {
      for (const bool seekable : {true, false}) {
        if (!seekable && !c.from_pipe) continue;
        SCOPED_TRACE(std::string(c.archive) + " cut at " + std::to_string(cut) +
                     (seekable ? " from a file" : " from a pipe"));
        const Outcome outcome = ReadBytes(whole.substr(0, cut), seekable);
        // Being cut short is a refusal with a reason, not a failed read, although the source just
        // came to its end.
        EXPECT_EQ(outcome.status.code, EINVAL);
        // From a file every cut takes the directory at the end with it.
        EXPECT_TRUE(outcome.status.why.starts_with(c.reason)) << outcome.status.why;
      }
    }
  }
}

// A source over `bytes` whose reads fail once `good` bytes were read.
class FailingSource : public MemorySource {
 public:
  // `good` counts bytes over all reads together. Only Read is limited; whatever else MemorySource
  // offers stays as inherited.
  FailingSource(std::string_view bytes, bool seekable, std::size_t good)
      : MemorySource(bytes, seekable), good_(good) {}
  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    // Cutting the request to what is left gives exactly `good` bytes before the failure, however
    // large the reads are.
    if (count > good_) count = good_;
    if (count == 0) return Fail(Status::Failed("read", EIO));
    const std::size_t n = MemorySource::Read(buffer, count);
    // Takes off what was given, which may be less than what was asked for.
    good_ -= n;
    return n;
  }

 private:
  std::size_t good_;
};

// A read that fails keeps its own code, wherever it comes.
TEST(PackedListTest, FailedReadsKeepTheirCode) {
  for (const char* archive : {"NODELIST.Z22", "big_stored.zip", "NODELIST.gz", "NODELIST.122"}) {
    const std::string bytes = Fixture(archive);
    // With 0 the very first read fails, while OpenPackedList looks at the first bytes; the larger
    // values let some of the data through first.
    for (const std::size_t good : {std::size_t{0}, std::size_t{10}, std::size_t{100}}) {
      for (const bool seekable : {true, false}) {
        SCOPED_TRACE(std::string(archive) + " failing after " + std::to_string(good));
        const Outcome outcome =
            ReadList(std::make_unique<FailingSource>(bytes, seekable, good), "NODELIST.Z22", 7);
        // EIO and not EINVAL: a disk or pipe that fails must not be reported as a damaged or
        // shortened archive.
        EXPECT_EQ(outcome.status.code, EIO);
        EXPECT_STREQ(outcome.status.operation, "read");
      }
    }
  }
}

}  // namespace
}  // namespace nodrix
