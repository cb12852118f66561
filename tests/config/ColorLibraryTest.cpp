/*
 * Checks how LoadColorLibrary fills the six colour sets from a library file on a temporary C:
 * drive. The tests prepare one fixed library path, load it over the built-in colours and compare
 * the popups in order, the sets and usually the status. Two kinds of failure are told apart: a
 * library that cannot be opened gives one popup, no status and untouched sets, while a set that
 * cannot be read gives its own popup and leaves the others to load. The loaded values come from
 * the fixture's changed sets, which have to differ from the built-in ones for a load to show.
 */
#include "config/ColorLibrary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/LibraryFixture.h"
#include "support/TempDrives.h"

namespace lanrover::config {
namespace {

using testsupport::DirRecordAt;
using testsupport::kDeSigAt;
using testsupport::kDeStartAt;
using testsupport::PutLong;
using testsupport::PutWord;

constexpr const char* kLibName = "C:\\TOOLS\\COLOR.OPL";

// The order is that of the directory in a full library: the values index DirRecordAt and `whole`,
// so reordering them would damage or measure the wrong record.
enum Set { Menu, Stat, View, Wind, Dial, DBut };

// The sets expected after loading: the library's value for each set in `loaded`, the built-in
// value for the others.
ColorSets Expected(std::initializer_list<Set> loaded) {
  const ColorSets changed = testsupport::ChangedSets();
  ColorSets sets;
  for (Set set : loaded) {
    switch (set) {
      case Menu:
        sets.CSMenu = changed.CSMenu;
        break;
      case Stat:
        sets.CSStat = changed.CSStat;
        break;
      case View:
        sets.CSView = changed.CSView;
        break;
      case Wind:
        sets.CSWind = changed.CSWind;
        break;
      case Dial:
        sets.CSDial = changed.CSDial;
        break;
      case DBut:
        sets.CSDBut = changed.CSDBut;
        break;
    }
  }
  return sets;
}

// A namespace-scope initializer_list keeps its backing array alive for the whole run, so passing
// this one around by value is fine.
const std::initializer_list<Set> kAll = {Menu, Stat, View, Wind, Dial, DBut};

struct Loaded {
  ColorSets sets;
  std::optional<std::uint16_t> status;  // the number of the last set read; none: not opened
  std::vector<std::string> popups;
};

// Leaves the status empty when the loader returns none, which tells a library that did not open
// from one whose last set failed. The sets are changed in place and popups are appended, so
// `loaded` should be new.
void Load(testsupport::TempDrives& drives, Loaded& loaded) {
  const std::optional<lib::StreamStatus> status =
      LoadColorLibrary(drives.Dos(), kLibName, loaded.sets,
                       [&](const std::string& text) { loaded.popups.push_back(text); });
  if (status) loaded.status = lib::Code(*status);
}

// Replaces the file of an earlier call on the same drives and starts from a new Loaded, so no
// popup or colour carries over.
Loaded LoadFrom(testsupport::TempDrives& drives, const std::string& bytes) {
  drives.MakeFile("TOOLS/COLOR.OPL", bytes);
  Loaded loaded;
  Load(drives, loaded);
  return loaded;
}

// The name is spelled as in the popup: CSMenu for the entry stored as CSMENU, but CSDBUT for the
// button set in both places.
std::string ReadFailed(const char* name, int status) {
  return std::string("Failed to read [") + name + "] Status = " + std::to_string(status);
}

std::string InitFailed(int status) {
  return std::string("Failed to initialize ") + kLibName + ", Status = " + std::to_string(status);
}

// The six sets written in the launcher's order, with a hook that adds or replaces entries.
std::string Library(const std::function<void(lib::LibraryWriter&, const ColorSets&)>& add) {
  lib::LibraryWriter writer;
  testsupport::RegisterColorTypes(writer);
  add(writer, testsupport::ChangedSets());
  return writer.Bytes();
}

std::string FullLibrary() {
  return testsupport::ChangedLibrary();
}

// When the library opens, `status` belongs to CSDBUT, the last set read, so it can be 0 although
// an earlier set has a popup.
struct LibraryCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> popups;
  std::optional<std::uint16_t> status;
  ColorSets sets;
};

TEST(ColorLibraryTest, EdgeCases) {
  using lib::LoadableColorSet;
  // Spoils one word in the third directory record. A bad directory entry fails the whole library,
  // not only the set it describes.
  std::string badSig = FullLibrary();
  PutWord(badSig, DirRecordAt(2) + kDeSigAt, 0x5050);
  // As a signed 32-bit value 0x80000000 is negative. The directory itself still loads, so CSView
  // alone fails.
  std::string negativeStart = FullLibrary();
  PutLong(negativeStart, DirRecordAt(View) + kDeStartAt, 0x80000000);
  // The count at offset 9 now claims 65535 entries where six exist, and reading the directory runs
  // on into the object records.
  std::string hugeCount = FullLibrary();
  PutWord(hugeCount, 9, 0xFFFF);
  // Cut right after the sixth directory record, the same count meets the end of the file instead,
  // hence 10100 and not 11101.
  std::string hugeCountDirectoryOnly = FullLibrary().substr(0, DirRecordAt(6));
  PutWord(hugeCountDirectoryOnly, 9, 0xFFFF);

  // Popups are listed in the loader's order (menu, stat, view, wind, dial, button), whatever the
  // order of the records in the file.
  const std::vector<LibraryCase> cases = {
      {"every set present", FullLibrary(), {}, 0, Expected(kAll)},
      {"only CSMENU present",
       Library([](lib::LibraryWriter& w, const ColorSets& s) {
         w.Add("CSMENU", LoadableColorSet(s.CSMenu));
       }),
       {ReadFailed("CSStat", 17401), ReadFailed("CSView", 17401), ReadFailed("CSWind", 17401),
        ReadFailed("CSDial", 17401), ReadFailed("CSDBUT", 17401)},
       17401,
       Expected({Menu})},
      {"name stored in lower case",
       Library([](lib::LibraryWriter& w, const ColorSets& s) {
         // The lower-case entry comes first yet is passed over, and the CSMENU behind it loads
         // without a popup.
         w.Add("csmenu", LoadableColorSet(s.CSMenu));
         testsupport::AddColorSets(w, s);
       }),
       {},
       0,
       Expected(kAll)},
      {"only a lower-case name",
       Library([](lib::LibraryWriter& w, const ColorSets& s) {
         w.Add("CSSTAT", LoadableColorSet(s.CSStat));
         w.Add("csmenu", LoadableColorSet(s.CSMenu));
         w.Add("CSVIEW", LoadableColorSet(s.CSView));
         w.Add("CSWIND", LoadableColorSet(s.CSWind));
         w.Add("CSDIAL", LoadableColorSet(s.CSDial));
         w.Add("CSDBUT", LoadabledButtonColorSet(s.CSDBut));
       }),
       {ReadFailed("CSMenu", 17401)},
       0,
       Expected({Stat, View, Wind, Dial, DBut})},
      {"deleted CSWIND before a live one",
       Library([](lib::LibraryWriter& w, const ColorSets& s) {
         // The first entry of a name decides: the deleted CSWIND hides the live one behind it, so
         // the set stays built-in.
         w.Add("CSWIND", LoadableColorSet(s.CSWind), lib::deDeleted);
         testsupport::AddColorSets(w, s);
       }),
       {ReadFailed("CSWind", 17401)},
       0,
       Expected({Menu, Stat, View, Dial, DBut})},
      {"short button set record",
       FullLibrary().substr(0, FullLibrary().size() - 1),
       {ReadFailed("CSDBUT", 10100)},
       10100,
       Expected({Menu, Stat, View, Wind, Dial})},
      {"short general set record",
       Library([](lib::LibraryWriter& w, const ColorSets& s) {
         w.Add("CSMENU", LoadableColorSet(s.CSMenu));
         w.Add("CSSTAT", LoadableColorSet(s.CSStat));
         w.Add("CSVIEW", LoadableColorSet(s.CSView));
         w.Add("CSWIND", LoadableColorSet(s.CSWind));
         w.Add("CSDBUT", LoadabledButtonColorSet(s.CSDBut));
         // Added last so that the cut falls in this record. Five general records of 66 bytes and a
         // button record of 26 make 356 bytes after the directory; 20 fewer leave this one 46 of
         // its 66.
         w.Add("CSDIAL", LoadableColorSet(s.CSDial));
       }).substr(0, DirRecordAt(6) + 5 * 66 + 26 - 20),
       {ReadFailed("CSDial", 10100)},
       0,
       Expected({Menu, Stat, View, Wind, DBut})},
      {"zero entries",
       Library([](lib::LibraryWriter&, const ColorSets&) {}),
       {ReadFailed("CSMenu", 17401), ReadFailed("CSStat", 17401), ReadFailed("CSView", 17401),
        ReadFailed("CSWind", 17401), ReadFailed("CSDial", 17401), ReadFailed("CSDBUT", 17401)},
       17401,
       Expected({})},
      {"file under 13 bytes",
       FullLibrary().substr(0, 12),
       {InitFailed(10100)},
       std::nullopt,
       Expected({})},
      {"empty file", "", {InitFailed(10100)}, std::nullopt, Expected({})},
      {"wrong deSig", badSig, {InitFailed(11102)}, std::nullopt, Expected({})},
      {"huge entry count over object records",
       hugeCount,
       {InitFailed(11101)},
       std::nullopt,
       Expected({})},
      {"huge entry count past the end",
       hugeCountDirectoryOnly,
       {InitFailed(10100)},
       std::nullopt,
       Expected({})},
      {"negative deStart",
       negativeStart,
       {ReadFailed("CSView", 10100)},
       0,
       Expected({Menu, Stat, Wind, Dial, DBut})},
      {"general set stored under CSDBUT",
       Library([](lib::LibraryWriter& w, const ColorSets& s) {
         // Found first for CSDBUT, but its record holds a general set. The type does not fit, and
         // the proper button set behind it is not tried.
         w.Add("CSDBUT", LoadableColorSet(s.CSMenu));
         testsupport::AddColorSets(w, s);
       }),
       {ReadFailed("CSDBUT", 11101)},
       11101,
       Expected({Menu, Stat, View, Wind, Dial})},
      {"button set stored under CSMENU",
       Library([](lib::LibraryWriter& w, const ColorSets& s) {
         // The opposite mismatch, on the first set read: the five later sets still load and the
         // status ends at 0.
         w.Add("CSMENU", LoadabledButtonColorSet(s.CSDBut));
         testsupport::AddColorSets(w, s);
       }),
       {ReadFailed("CSMenu", 11101)},
       0,
       Expected({Stat, View, Wind, Dial, DBut})},
      {"empty object record under CSSTAT",
       Library([](lib::LibraryWriter& w, const ColorSets& s) {
         // An empty record is no error: there is no popup, and CSStat keeps its built-in colours
         // although a full CSSTAT entry follows.
         w.AddEmpty("CSSTAT");
         testsupport::AddColorSets(w, s);
       }),
       {},
       0,
       Expected({Menu, View, Wind, Dial, DBut})},
  };
  for (const LibraryCase& c : cases) {
    // New drives for each case, so no case can read the file of the one before.
    testsupport::TempDrives drives;
    const Loaded loaded = LoadFrom(drives, c.bytes);
    EXPECT_EQ(loaded.popups, c.popups) << c.what;
    EXPECT_EQ(loaded.status, c.status) << c.what;
    EXPECT_TRUE(loaded.sets == c.sets) << c.what;
  }
}

// A library that is a FIFO or a device is a file that cannot be read: the start never waits on it.
TEST(ColorLibraryTest, NoRegularFileFailsToInitializeWithAccessDenied) {
  for (const bool fifo : {true, false}) {
    testsupport::TempDrives drives;
    const std::filesystem::path lib = drives.MakeDir("TOOLS") / "COLOR.OPL";
    if (fifo) {
      // Nothing opens the other end, so a plain blocking open for reading would hang here.
      ASSERT_EQ(::mkfifo(lib.c_str(), 0644), 0);
    } else {
      // Reading /dev/zero never reaches an end, so the loader has to refuse it by its kind.
      std::filesystem::create_symlink("/dev/zero", lib);
    }
    Loaded loaded;
    Load(drives, loaded);
    EXPECT_EQ(loaded.popups, std::vector<std::string>{InitFailed(10005)}) << fifo;
    EXPECT_EQ(loaded.status, std::nullopt);
    EXPECT_TRUE(loaded.sets == ColorSets());
  }
}

TEST(ColorLibraryTest, MissingFile) {
  testsupport::TempDrives drives;
  drives.MakeDir("TOOLS");
  Loaded loaded;
  Load(drives, loaded);
  EXPECT_EQ(loaded.popups, std::vector<std::string>{InitFailed(10002)});
  EXPECT_EQ(loaded.status, std::nullopt);
  EXPECT_TRUE(loaded.sets == ColorSets());
}

// Every prefix of a library: the directory must be whole, then each set is loaded when its record
// is whole and kept after one popup when it is cut.
TEST(ColorLibraryTest, EveryPrefixOfALibrary) {
  const std::string full = FullLibrary();
  const std::size_t directoryEnd = DirRecordAt(6);
  const std::array<const char*, 6> names = {"CSMenu", "CSStat", "CSView",
                                            "CSWind", "CSDial", "CSDBUT"};
  const ColorSets changed = testsupport::ChangedSets();
  const ColorSets builtIn;
  testsupport::TempDrives drives;
  // The bound is inclusive: the last pass loads the whole library and expects no popup.
  for (std::size_t length = 0; length <= full.size(); ++length) {
    const Loaded loaded = LoadFrom(drives, full.substr(0, length));
    if (length < directoryEnd) {
      ASSERT_EQ(loaded.popups, std::vector<std::string>{InitFailed(10100)}) << length;
      ASSERT_TRUE(loaded.sets == builtIn) << length;
      continue;
    }
    std::vector<std::string> popups;
    // Overwritten for each set below, so it ends as the number of the sixth, as the loader's
    // status does.
    std::uint16_t status = 0;
    std::array<bool, 6> whole{};
    for (std::size_t i = 0; i < names.size(); ++i) {
      // One past the record's last byte: 66 bytes from its start for a general set, 26 for the
      // button set. If CSMenu's record starts at directoryEnd, a prefix 100 bytes longer than the
      // directory holds it whole but cuts CSStat's, which ends at 132.
      const std::size_t end =
          testsupport::GetLong(full, DirRecordAt(i) + kDeStartAt) + (i == DBut ? 4 + 22 : 4 + 62);
      whole[i] = length >= end;
      status = whole[i] ? 0 : 10100;
      if (!whole[i]) {
        popups.push_back(ReadFailed(names[i], 10100));
      }
    }
    ASSERT_EQ(loaded.popups, popups) << length;
    ASSERT_EQ(loaded.status, status) << length;
    // A cut set must equal the built-in one entirely; a mix of read and old fields would fail
    // here.
    ASSERT_EQ(loaded.sets.CSMenu, whole[Menu] ? changed.CSMenu : builtIn.CSMenu) << length;
    ASSERT_EQ(loaded.sets.CSStat, whole[Stat] ? changed.CSStat : builtIn.CSStat) << length;
    ASSERT_EQ(loaded.sets.CSView, whole[View] ? changed.CSView : builtIn.CSView) << length;
    ASSERT_EQ(loaded.sets.CSWind, whole[Wind] ? changed.CSWind : builtIn.CSWind) << length;
    ASSERT_EQ(loaded.sets.CSDial, whole[Dial] ? changed.CSDial : builtIn.CSDial) << length;
    ASSERT_EQ(loaded.sets.CSDBut, whole[DBut] ? changed.CSDBut : builtIn.CSDBut) << length;
  }
}

}  // namespace
}  // namespace lanrover::config
