/*
 * Checks that OpLibrary opens a library of named objects, finds entries by name and loads them,
 * first from memory and then from DOS files. The two tables build good bytes with LibraryWriter,
 * damage chosen fields at offsets counted from DirRecordAt, and compare the resulting status and
 * object with the expected ones. Init comes first and reads the directory; the stream types are
 * registered after it and before GetEntry needs them. InitStatus keeps the result of opening,
 * while GetStatus hands over the result of reading and clears it, so a test must call it between
 * reads that are to be judged separately.
 */
#include "platform/lib/OpLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/LibraryFixture.h"
#include "platform/lib/FileIdStream.h"
#include "platform/lib/MemIdStream.h"
#include "support/TempDrives.h"

namespace lanrover::lib {
namespace {

using testsupport::ChangedSets;
using testsupport::DirRecordAt;
using testsupport::kDeFlagsAt;
using testsupport::kDeNameAt;
using testsupport::kDeSigAt;
using testsupport::kDeStartAt;
using testsupport::PutLong;
using testsupport::PutWord;

// Opens a library over bytes in memory, with the library owning the stream. The result is that of
// Init alone: the types are registered even when Init failed, and the directory is read before
// either is known. An empty signature means the stored one is not compared.
bool OpenBytes(OpLibrary& library, const std::string& bytes, std::string_view signature = "") {
  const bool ok = library.Init(std::make_unique<MemIdStream>(bytes), signature);
  library.RegisterHier(LoadableColorSetStream);
  library.RegisterHier(config::LoadabledButtonColorSetStream);
  return ok;
}

// Library() stores this set under each name, so a test that loads an entry can compare the colours
// and not only the status.
crt::ColorSet SetA() {
  return testsupport::Changed(config::ColorSets().CSMenu);
}
// A second set built from other colours than SetA, so that a test can tell which of two records
// with the same name was loaded.
crt::ColorSet SetB() {
  return testsupport::Changed(config::ColorSets().CSStat);
}

// A library of general sets under the given names.
std::string Library(const std::vector<std::string>& names) {
  LibraryWriter writer;
  // The types must be registered before the first Add; a writer without them ends with
  // UnknownType, as WriterKeepsToWhatTheFormatCanHold shows.
  testsupport::RegisterColorTypes(writer);
  for (const std::string& name : names) {
    writer.Add(name, LoadableColorSet(SetA()));
  }
  return writer.Bytes();
}

TEST(OpLibraryTest, ReadsWhatTheWriterWrote) {
  const std::string bytes = testsupport::ChangedLibrary();
  // The signature is a length byte, 8, and its eight characters, so the entry count starts at
  // offset 9.
  ASSERT_EQ(bytes.substr(0, 9), std::string("\x08LANROVER"));
  // Two little-endian words: 6 entries and a directory record size of 0x25, which is 37. The
  // explicit length 4 is needed because the string would otherwise end at its first zero byte.
  EXPECT_EQ(bytes.substr(9, 4), std::string("\x06\x00\x25\x00", 4));
  // A directory record starts with type 45 (2D 00) and version 0, followed by deSig, whose bytes
  // 4F 50 make the word 0x504F.
  EXPECT_EQ(bytes.substr(DirRecordAt(0), 6), std::string("\x2D\x00\x00\x00\x4F\x50", 6));
  // Each object is stored as four bytes of type and version and then its data: 62 bytes for a
  // general set, 22 for the button set. The objects take 5 * 66 + 26 = 356 bytes after the six
  // directory records.
  EXPECT_EQ(bytes.size(), DirRecordAt(6) + 5 * (4 + 62) + (4 + 22));

  OpLibrary library;
  ASSERT_TRUE(OpenBytes(library, bytes));
  EXPECT_EQ(library.InitStatus(), StreamStatus::Ok);
  ASSERT_EQ(library.Directory().size(), 6u);
  EXPECT_EQ(library.Directory()[0].Name(), "CSMENU");
  EXPECT_EQ(library.Directory()[5].Name(), "CSDBUT");
  EXPECT_EQ(library.Directory()[5].deCode, config::otLoadabledButtonColorSet);
  // deLength counts the type and version too: 4 + 22 = 26.
  EXPECT_EQ(library.Directory()[5].deLength, 26u);

  const config::ColorSets expected = ChangedSets();
  std::unique_ptr<LoadableColorSet> general;
  // The name is in mixed case on purpose: the key is put in upper case before the search, so it
  // finds CSWIND.
  library.GetEntry("CSWind", general);
  ASSERT_EQ(library.GetStatus(), StreamStatus::Ok);
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->lcsColors, expected.CSWind);
  std::unique_ptr<config::LoadabledButtonColorSet> buttons;
  library.GetEntry("CSDBUT", buttons);
  ASSERT_EQ(library.GetStatus(), StreamStatus::Ok);
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->LDColors, expected.CSDBut);
  // Asking for a Root accepts any registered type; the object still comes back as the type named
  // in its record, which the cast checks.
  std::unique_ptr<Root> any;
  library.GetEntry("CSDIAL", any);
  ASSERT_EQ(library.GetStatus(), StreamStatus::Ok);
  ASSERT_NE(dynamic_cast<LoadableColorSet*>(any.get()), nullptr);
}

TEST(OpLibraryTest, GetStatusClearsAndPeekStatusDoesNot) {
  OpLibrary library;
  ASSERT_TRUE(OpenBytes(library, Library({"CSMENU"})));
  std::unique_ptr<LoadableColorSet> set;
  // The library holds CSMENU only, so this read sets the error that the rest of the test looks at.
  library.GetEntry("CSSTAT", set);
  EXPECT_EQ(library.PeekStatus(), StreamStatus::EntryNotFound);
  EXPECT_EQ(library.PeekStatus(), StreamStatus::EntryNotFound);
  // The first error sticks: a later read neither succeeds nor replaces it.
  library.GetEntry("CSMENU", set);
  EXPECT_EQ(set, nullptr);
  // Returns the error and resets the status to Ok; only after this does the same read of CSMENU
  // succeed.
  EXPECT_EQ(library.GetStatus(), StreamStatus::EntryNotFound);
  EXPECT_EQ(library.PeekStatus(), StreamStatus::Ok);
  library.GetEntry("CSMENU", set);
  EXPECT_EQ(library.GetStatus(), StreamStatus::Ok);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->lcsColors, SetA());
}

// One damage to a library of two entries, CSMENU and CSSTAT. The expected status also decides
// whether Init returns true and IsOpen holds.
struct InitCase {
  const char* what;
  std::function<void(std::string&)> change;
  std::string_view signature;
  StreamStatus status;
};

TEST(OpLibraryTest, InitStatusTable) {
  // The header is 9 + 2 + 2 = 13 bytes, so 12 bytes are too few and 13 are enough for a count of
  // 0. With a count of 3 over two entries, the third directory record is read from the first
  // colour record, whose type is not 45, hence UnknownType; if the file ends there, it is
  // ReadPastEnd. A signature length of 9 or 200 matters only when a signature is asked for.
  const std::vector<InitCase> cases = {
      {"valid", [](std::string&) {}, "", StreamStatus::Ok},
      {"no bytes", [](std::string& b) { b.clear(); }, "", StreamStatus::ReadPastEnd},
      {"12 bytes", [](std::string& b) { b.resize(12); }, "", StreamStatus::ReadPastEnd},
      {"header only, no entries", [](std::string& b) { b.resize(13), PutWord(b, 9, 0); }, "",
       StreamStatus::Ok},
      // Records past the directory's end are read as directory records.
      {"more entries than the directory holds", [](std::string& b) { PutWord(b, 9, 3); }, "",
       StreamStatus::UnknownType},
      {"more entries than records",
       [](std::string& b) { b.resize(DirRecordAt(2)), PutWord(b, 9, 3); }, "",
       StreamStatus::ReadPastEnd},
      {"huge entry count", [](std::string& b) { b.resize(DirRecordAt(2)), PutWord(b, 9, 0xFFFF); },
       "", StreamStatus::ReadPastEnd},
      {"record size ignored", [](std::string& b) { PutWord(b, 11, 99); }, "", StreamStatus::Ok},
      {"wrong deSig", [](std::string& b) { PutWord(b, DirRecordAt(1) + kDeSigAt, 0x4F50); }, "",
       StreamStatus::LoadFailed},
      {"directory record of another type", [](std::string& b) { PutWord(b, DirRecordAt(0), 46); },
       "", StreamStatus::UnknownType},
      {"directory record of another version",
       [](std::string& b) { PutWord(b, DirRecordAt(1) + 2, 1); }, "", StreamStatus::UnknownType},
      {"empty record in the directory",
       [](std::string& b) {
         // Type 0 with version 0xFFFF marks an empty record. It is refused in the directory, but
         // as the record of an entry it reads as Ok without an object; see the last case of
         // GetEntryTable.
         PutWord(b, DirRecordAt(0), 0), PutWord(b, DirRecordAt(0) + 2, 0xFFFF);
       },
       "", StreamStatus::UnknownType},
      {"signature given and equal", [](std::string&) {}, "LANROVER", StreamStatus::Ok},
      {"signature given and different", [](std::string&) {}, "LANROVEX",
       StreamStatus::BadSignature},
      {"stored signature too long", [](std::string& b) { b[0] = 9; }, "LANROVER",
       StreamStatus::BadSignature},
      {"stored signature not examined without one",
       [](std::string& b) { b[0] = static_cast<char>(200); }, "", StreamStatus::Ok},
  };
  for (const InitCase& c : cases) {
    // Built anew for each case, since the change is made in place.
    std::string bytes = Library({"CSMENU", "CSSTAT"});
    c.change(bytes);
    OpLibrary library;
    EXPECT_EQ(OpenBytes(library, bytes, c.signature), c.status == StreamStatus::Ok) << c.what;
    EXPECT_EQ(library.InitStatus(), c.status) << c.what;
    EXPECT_EQ(library.IsOpen(), c.status == StreamStatus::Ok) << c.what;
  }
}

// A library with the given names, one change to its bytes and one lookup. The loaded field is
// separate from status because an empty record gives Ok and no object.
struct EntryCase {
  const char* what;
  std::vector<std::string> names;
  std::function<void(std::string&)> change;
  std::string key;
  StreamStatus status;
  bool loaded;
};

TEST(OpLibraryTest, GetEntryTable) {
  const auto none = [](std::string&) {};
  // Replaces the whole flags word of one directory record and leaves the object itself in place.
  const auto flags = [](std::size_t index, std::uint16_t value) {
    return [=](std::string& b) { PutWord(b, DirRecordAt(index) + kDeFlagsAt, value); };
  };
  // Points a directory entry elsewhere. The value is unsigned here but is read as signed:
  // 0xFFFFFFF0 stands for -16.
  const auto start = [](std::size_t index, std::uint32_t value) {
    return [=](std::string& b) { PutLong(b, DirRecordAt(index) + kDeStartAt, value); };
  };
  // Follows deStart of the first entry to its object and overwrites only type and version, so the
  // 62 bytes of colours stay valid and the refusal comes from the type or version alone.
  const auto record = [](std::uint16_t code, std::uint16_t version) {
    return [=](std::string& b) {
      const std::size_t at = testsupport::GetLong(b, DirRecordAt(0) + kDeStartAt);
      PutWord(b, at, code);
      PutWord(b, at + 2, version);
    };
  };
  // With one entry the file ends at DirRecordAt(1) + 66. A start of + 66 therefore leaves nothing
  // to read, and + 64 leaves two bytes where type and version need four. Only the key is put in
  // upper case and cut to 12 characters, so a name stored in lower case is never found, while
  // abcdefghijklMNOP finds ABCDEFGHIJKL. A deleted entry that comes first hides a live one of the
  // same name.
  const std::vector<EntryCase> cases = {
      {"found", {"CSMENU"}, none, "CSMENU", StreamStatus::Ok, true},
      {"looked up in upper case", {"CSMENU"}, none, "csMenu", StreamStatus::Ok, true},
      {"absent", {"CSMENU"}, none, "CSSTAT", StreamStatus::EntryNotFound, false},
      {"stored in lower case", {"csmenu"}, none, "CSMENU", StreamStatus::EntryNotFound, false},
      {"key cut to 12", {"ABCDEFGHIJKL"}, none, "abcdefghijklMNOP", StreamStatus::Ok, true},
      {"stored name length over 12",
       {"CSMENUCSMENU"},
       [](std::string& b) { b[DirRecordAt(0) + kDeNameAt] = 13; },
       "CSMENUCSMENU",
       StreamStatus::EntryNotFound,
       false},
      {"deleted before live",
       {"CSWIND", "CSWIND"},
       flags(0, deDeleted),
       "CSWIND",
       StreamStatus::EntryNotFound,
       false},
      {"deleted after live",
       {"CSWIND", "CSWIND"},
       flags(1, deDeleted),
       "CSWIND",
       StreamStatus::Ok,
       true},
      {"unused flag not tested", {"CSWIND"}, flags(0, deUnused), "CSWIND", StreamStatus::Ok, true},
      {"no entries", {}, none, "CSMENU", StreamStatus::EntryNotFound, false},
      {"negative start",
       {"CSMENU"},
       start(0, 0xFFFFFFF0),
       "CSMENU",
       StreamStatus::ReadPastEnd,
       false},
      {"start at the end",
       {"CSMENU"},
       start(0, DirRecordAt(1) + 66),
       "CSMENU",
       StreamStatus::ReadPastEnd,
       false},
      {"start far out",
       {"CSMENU"},
       start(0, 0x7FFFFFFF),
       "CSMENU",
       StreamStatus::ReadPastEnd,
       false},
      {"start two bytes before the end",
       {"CSMENU"},
       start(0, DirRecordAt(1) + 64),
       "CSMENU",
       StreamStatus::ReadPastEnd,
       false},
      {"record cut",
       {"CSMENU"},
       [](std::string& b) { b.pop_back(); },
       "CSMENU",
       StreamStatus::ReadPastEnd,
       false},
      {"record of an unknown type",
       {"CSMENU"},
       record(77, 0),
       "CSMENU",
       StreamStatus::UnknownType,
       false},
      {"record of an unknown version",
       {"CSMENU"},
       record(19, 1),
       "CSMENU",
       StreamStatus::UnknownType,
       false},
      {"record of the other colour type",
       {"CSMENU"},
       record(1100, 0),
       "CSMENU",
       StreamStatus::UnknownType,
       false},
      {"record that is a directory record",
       {"CSMENU"},
       record(45, 0),
       "CSMENU",
       StreamStatus::UnknownType,
       false},
      {"empty record", {"CSMENU"}, record(0, 0xFFFF), "CSMENU", StreamStatus::Ok, false},
  };
  for (const EntryCase& c : cases) {
    std::string bytes = Library(c.names);
    c.change(bytes);
    OpLibrary library;
    ASSERT_TRUE(OpenBytes(library, bytes)) << c.what;
    std::unique_ptr<LoadableColorSet> set;
    library.GetEntry(c.key, set);
    EXPECT_EQ(library.GetStatus(), c.status) << c.what;
    EXPECT_EQ(set != nullptr, c.loaded) << c.what;
    if (set != nullptr) {
      EXPECT_EQ(set->lcsColors, SetA()) << c.what;
    }
  }
}

// The search stops at the first matching name, so the later record cannot be reached by name.
TEST(OpLibraryTest, OnlyTheFirstRecordOfANameCounts) {
  LibraryWriter writer;
  testsupport::RegisterColorTypes(writer);
  writer.Add("CSMENU", LoadableColorSet(SetA()));
  writer.Add("CSMENU", LoadableColorSet(SetB()));
  OpLibrary library;
  ASSERT_TRUE(OpenBytes(library, writer.Bytes()));
  std::unique_ptr<LoadableColorSet> set;
  library.GetEntry("CSMENU", set);
  ASSERT_EQ(library.GetStatus(), StreamStatus::Ok);
  EXPECT_EQ(set->lcsColors, SetA());
}

TEST(OpLibraryTest, EveryPrefixOfALibrary) {
  const std::string full = testsupport::ChangedLibrary();
  // Opening needs the header and all six directory records but none of the objects, so this is the
  // shortest prefix that opens.
  const std::size_t directoryEnd = DirRecordAt(6);
  for (std::size_t length = 0; length <= full.size(); ++length) {
    OpLibrary library;
    const bool opened = OpenBytes(library, full.substr(0, length));
    ASSERT_EQ(opened, length >= directoryEnd) << length;
    if (!opened) {
      ASSERT_EQ(library.InitStatus(), StreamStatus::ReadPastEnd) << length;
      continue;
    }
    for (const DirEntry& entry : library.Directory()) {
      std::unique_ptr<Root> object;
      library.GetEntry(entry.Name(), object);
      // An entry loads once the prefix reaches the end of its record. For the button set that is
      // deStart + 26; one byte less gives ReadPastEnd and no object.
      const bool whole = length >= static_cast<std::size_t>(entry.deStart) + entry.deLength;
      // GetStatus also clears the error here, without which one cut entry would make the following
      // ones fail.
      ASSERT_EQ(library.GetStatus(), whole ? StreamStatus::Ok : StreamStatus::ReadPastEnd)
          << length << " " << entry.Name();
      ASSERT_EQ(object != nullptr, whole) << length << " " << entry.Name();
    }
  }
}

TEST(OpLibraryTest, FileReadsAgreeWithMemoryForEveryBufferSize) {
  testsupport::TempDrives drives;
  const std::string full = testsupport::ChangedLibrary();
  drives.MakeFile("COLORS/COLOR.OPL", full);
  // Thirty bytes are more than the 26 of the button record at the end, so nothing of it remains,
  // while the directory still names it.
  drives.MakeFile("COLORS/CUT.OPL", full.substr(0, full.size() - 30));
  const config::ColorSets expected = ChangedSets();
  // Sizes 0, 1, 5, 37 and 64 are all smaller than the 66 bytes of a general set, so a record has
  // to be put together from several reads; 65535 is the largest a 16-bit size can hold.
  for (std::uint16_t bufferSize : {0, 1, 5, 37, 64, 1024, 65535}) {
    OpLibrary library;
    ASSERT_TRUE(library.Init(drives.Dos(), "C:\\colors\\color.opl", kOpenReadOnly, bufferSize, ""))
        << bufferSize;
    library.RegisterHier(LoadableColorSetStream);
    library.RegisterHier(config::LoadabledButtonColorSetStream);
    // Out of file order, so that the buffer has to move back.
    for (const char* name : {"CSDBUT", "CSSTAT", "CSDIAL", "CSMENU"}) {
      std::unique_ptr<Root> object;
      library.GetEntry(name, object);
      ASSERT_EQ(library.GetStatus(), StreamStatus::Ok) << bufferSize << " " << name;
    }
    std::unique_ptr<LoadableColorSet> set;
    library.GetEntry("CSVIEW", set);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->lcsColors, expected.CSView) << bufferSize;

    OpLibrary cut;
    ASSERT_TRUE(cut.Init(drives.Dos(), "C:\\COLORS\\CUT.OPL", kOpenReadOnly, bufferSize, ""));
    cut.RegisterHier(config::LoadabledButtonColorSetStream);
    std::unique_ptr<config::LoadabledButtonColorSet> buttons;
    cut.GetEntry("CSDBUT", buttons);
    EXPECT_EQ(cut.GetStatus(), StreamStatus::ReadPastEnd) << bufferSize;
    EXPECT_EQ(buttons, nullptr);
  }
}

// Opening a stream again must drop the buffered bytes and position of the earlier file. The
// 64-byte buffer can hold all of FIRST.OPL, so a buffer kept by mistake would show up as "first "
// in the second read.
TEST(OpLibraryTest, AStreamOpenedAgainReadsTheNewFile) {
  testsupport::TempDrives drives;
  drives.MakeFile("FIRST.OPL", "first file");
  drives.MakeFile("SECOND.OPL", "second file");
  FileIdStream stream;
  ASSERT_EQ(stream.Open(drives.Dos(), "C:\\FIRST.OPL", kOpenReadOnly, 64), StreamStatus::Ok);
  std::string bytes(6, '\0');
  stream.Read(bytes.data(), bytes.size());
  EXPECT_EQ(bytes, "first ");
  ASSERT_EQ(stream.Open(drives.Dos(), "C:\\SECOND.OPL", kOpenReadOnly, 64), StreamStatus::Ok);
  stream.Seek(0);
  stream.Read(bytes.data(), bytes.size());
  EXPECT_EQ(stream.GetStatus(), StreamStatus::Ok);
  EXPECT_EQ(bytes, "second");
}

TEST(OpLibraryTest, OpenFailures) {
  testsupport::TempDrives drives;
  drives.MakeFile("COLOR.OPL", Library({"CSMENU"}));
  drives.MakeDir("SUB");
  struct Case {
    const char* path;
    std::uint16_t mode;
    std::uint16_t status;  // the number shown
  };
  // Failures are numbered 10000 plus the DOS error: 2 file not found, 3 path not found, 5 access
  // denied, 12 invalid access code, 1 invalid function. Modes 0x3D01 and 0x3D02 are the DOS open
  // call for writing and for both, and 0x3C00 is the create call, so an existing file is refused
  // as well when the mode is not one for reading.
  const std::vector<Case> cases = {
      {"C:\\COLOR.OPL", kOpenReadOnly, 0},
      {"C:\\MISSING.OPL", kOpenReadOnly, 10002},
      {"C:\\NODIR\\COLOR.OPL", kOpenReadOnly, 10003},
      {"C:\\SUB", kOpenReadOnly, 10005},
      {"C:\\COLOR.OPL", 0x3D01, 10012},
      {"C:\\COLOR.OPL", 0x3D02, 10012},
      {"C:\\COLOR.OPL", 0x3C00, 10001},
  };
  for (const Case& c : cases) {
    OpLibrary library;
    EXPECT_EQ(library.Init(drives.Dos(), c.path, c.mode, 1024, ""), c.status == 0) << c.path;
    EXPECT_EQ(Code(library.InitStatus()), c.status) << c.path << " " << c.mode;
  }
}

TEST(OpLibraryTest, WriterKeepsToWhatTheFormatCanHold) {
  LibraryWriter writer;
  // The entry count is a 16-bit word, so 65535 entries are the most it can express; one more would
  // wrap it to 0. Equal names are accepted by the writer.
  for (int i = 0; i < 0xFFFF; ++i) {
    ASSERT_TRUE(writer.AddEmpty("E"));
  }
  EXPECT_FALSE(writer.AddEmpty("ONE MORE"));
  OpLibrary library;
  ASSERT_TRUE(OpenBytes(library, writer.Bytes()));
  EXPECT_EQ(library.Directory().size(), 0xFFFFu);

  // Add returns no object of its own to check here: the missing registration is seen in Status.
  LibraryWriter unregistered;
  unregistered.Add("CSMENU", LoadableColorSet(SetA()));
  EXPECT_EQ(unregistered.Status(), StreamStatus::UnknownType);
}

TEST(OpLibraryTest, ClosedLibraryReadsNothing) {
  OpLibrary library;
  ASSERT_TRUE(OpenBytes(library, Library({"CSMENU"})));
  // Done also empties the directory, and a read after it reports 10006, DOS error 6 for an invalid
  // handle, rather than EntryNotFound.
  library.Done();
  std::unique_ptr<LoadableColorSet> set;
  library.GetEntry("CSMENU", set);
  EXPECT_EQ(set, nullptr);
  EXPECT_EQ(Code(library.GetStatus()), 10006);
  EXPECT_TRUE(library.Directory().empty());
}

}  // namespace
}  // namespace lanrover::lib
