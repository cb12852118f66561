/*
 * Checks that what the DOS file layer keeps from the host, such as directory listings, directories
 * on the way and attribute bytes, saves work without outliving a change. A test builds a small
 * tree in a temporary drive, asks once so that the answer can be kept, changes the tree directly
 * through host calls, and asks again. Attributes live in the host's user.DOSATTRIB extended
 * attribute, so the checks that need it are skipped where the file system refuses one. Age
 * matters: a value read too soon after a change is not kept, so a test either passes a window of
 * zero or sleeps past the default one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/ShortNames.h"
#include "platform/dos/TextFile.h"
#include "platform/dos/detail/AttrCache.h"
#include "platform/dos/detail/DirCache.h"
#include "support/TempDrives.h"

namespace lanrover::dos {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::TempDrives;

// Keeps the order of the search, so comparing the result checks the order as well as the names.
std::vector<std::string> Names(const std::vector<SearchRec>& found) {
  std::vector<std::string> names;
  for (const SearchRec& rec : found) names.push_back(rec.Name);
  return names;
}

// Stores the text without its terminating NUL. The flags of 0 let one call create the attribute or
// replace it, and false tells the caller to skip.
bool SetDosAttrib(const fs::path& file, const char* value) {
  return ::setxattr(file.c_str(), "user.DOSATTRIB", value, std::char_traits<char>::length(value),
                    0) == 0;
}

// A failed stat marks the test as failed but does not stop it; the caller then goes on with a
// zeroed record.
struct stat StatOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
  return info;
}

TEST(AttrCacheTest, AValueIsKeptOnlyOutsideTheRacyWindowAndNeverOutlivesAChange) {
  TempDir dir;
  const fs::path file = dir.MakeFile("file.txt");
  if (!SetDosAttrib(file, "0x0")) GTEST_SKIP() << "no user extended attributes here";

  // With a window of zero even a file changed a moment ago may be kept, which makes the hit below
  // visible.
  AttrCache trusting(std::chrono::nanoseconds(0));
  const struct stat before = StatOf(file);
  EXPECT_EQ(trusting.Read(file, before), 0);
  // A kept 0 differs from nullopt, which means that nothing is held for this state of the file.
  EXPECT_EQ(trusting.Held(before), std::optional<std::uint8_t>(0));
  // Past the clock tick of the first change, so that the change time must move.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_TRUE(SetDosAttrib(file, "0x2"));
  // The lookup goes by the stat record it is given, so a fresh one is needed to carry the new
  // change time.
  const struct stat after = StatOf(file);
  EXPECT_EQ(trusting.Held(after), std::nullopt) << "the change of the attribute moved ctime";
  EXPECT_EQ(trusting.Read(file, after), Hidden);
  EXPECT_EQ(trusting.Held(after), std::optional<std::uint8_t>(Hidden));
  // One read for each state of the file; asking what is held reads nothing.
  EXPECT_EQ(trusting.Reads(), 2u);

  // Just changed, the file is within the default window: nothing is kept.
  AttrCache careful(DirCache::kRacyWindow);
  EXPECT_EQ(careful.Read(file, after), Hidden);
  EXPECT_EQ(careful.Held(after), std::nullopt);
}

// Listings and attributes old enough to be kept still give way to every change made later.
TEST(DosCachesTest, KeptListingsAndAttributesSeeEveryLaterChange) {
  TempDrives drives;
  drives.MakeFile("D/long name one.txt", "one\n");
  const fs::path plain = drives.MakeFile("D/plain.txt", "plain\n");
  const bool xattrs = SetDosAttrib(plain, "0x0");
  // Both the directory and the attribute set above must age past the window, or the scan count
  // below could not stay still.
  std::this_thread::sleep_for(DirCache::kRacyWindow + std::chrono::milliseconds(100));
  DosFiles& dos = drives.Dos();

  // An alias follows from the host name alone, so the second one is known before any file bears
  // that name.
  const std::string one = AliasOf("long name one.txt");
  const std::string two = AliasOf("long name two.txt");
  EXPECT_EQ(Names(dos.FindAll("\\D\\*.*", 0)), (std::vector<std::string>{one, "PLAIN.TXT"}));
  const auto scans = dos.Stats().directoryScans;
  EXPECT_TRUE(dos.ExistFile("\\D\\" + one));
  EXPECT_EQ(dos.Stats().directoryScans, scans) << "a kept listing answers without a scan";

  fs::rename(drives.C().Path() / "D" / "long name one.txt",
             drives.C().Path() / "D" / "long name two.txt");
  EXPECT_FALSE(dos.ExistFile("\\D\\" + one));
  EXPECT_TRUE(dos.ExistFile("\\D\\" + two));
  EXPECT_EQ(dos.HostPath("\\D\\" + two), drives.C().Path() / "D" / "long name two.txt");

  if (!xattrs) GTEST_SKIP() << "no user extended attributes here";
  ASSERT_TRUE(SetDosAttrib(plain, "0x2"));
  // Setting an attribute changes the file's times and not its directory's, so an unchanged listing
  // must not vouch for the attributes in it. The search with 0 leaves the now hidden file out.
  EXPECT_EQ(Names(dos.FindAll("\\D\\*.*", 0)), (std::vector<std::string>{two}));
  const auto hidden = dos.FindAll("\\D\\PLAIN.TXT", Hidden);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0].Attr, Hidden | Archive);
}

TEST(DosCachesTest, LinksOnTheWayAndAtTheEndResolveAsLookupsDo) {
  TempDrives drives;
  drives.MakeFile("Real/FILE.TXT", "x\n");
  const fs::path root = drives.C().Path();
  fs::create_directory_symlink("Real", root / "LINK");
  fs::create_symlink("nowhere", root / "Real" / "DANGLE");
  fs::create_symlink("FILE.TXT", root / "Real" / "TOFILE");
  DosFiles& dos = drives.Dos();

  // The host path keeps the link's own name; it is not replaced by the target, Real.
  EXPECT_EQ(dos.HostPath("C:\\LINK\\FILE.TXT"), root / "LINK" / "FILE.TXT");
  EXPECT_EQ(dos.HostPath("c:\\link\\file.txt"), root / "LINK" / "FILE.TXT");
  EXPECT_TRUE(dos.ExistFile("C:\\LINK\\FILE.TXT"));
  EXPECT_TRUE(dos.ExistFile("C:\\LINK\\TOFILE"));
  // A separator at the end asks for a directory, which a file cannot be.
  EXPECT_FALSE(dos.ExistFile("C:\\LINK\\FILE.TXT\\"));
  EXPECT_TRUE(dos.IsDirectory("C:\\LINK"));
  EXPECT_TRUE(dos.IsDirectory("C:\\LINK\\"));
  EXPECT_FALSE(dos.IsDirectory("C:\\LINK\\FILE.TXT"));

  const DosResult<ResolvedPath> resolved = dos.Resolve("C:\\LINK\\DANGLE");
  ASSERT_TRUE(resolved) << resolved.Error();
  EXPECT_TRUE(resolved->exists) << "the link itself is there";
  EXPECT_FALSE(resolved->directory);
  EXPECT_FALSE(dos.ExistFile("C:\\LINK\\DANGLE")) << "but no file behind it";
  // Something that must be a directory, by a trailing separator or a further component, gives
  // PathNotFound when it is a dangling link or a file.
  EXPECT_EQ(dos.Resolve("C:\\LINK\\DANGLE\\").Error(), DosError::PathNotFound);
  EXPECT_EQ(dos.Resolve("C:\\LINK\\FILE.TXT\\X").Error(), DosError::PathNotFound);

  TextFile file;
  ASSERT_EQ(file.Open(dos, "C:\\LINK\\TOFILE"), DosError::None);
  const DosResult<std::string> line = file.ReadLine();
  ASSERT_TRUE(line) << line.Error();
  EXPECT_EQ(*line, "x");
}

// The directories on the way to a file are kept from one resolution to the next, and never
// outlive a change: a directory renamed to another spelling, taken away or turned into a file is
// looked for afresh.
TEST(DosCachesTest, KeptDirectoriesOnTheWaySeeEveryLaterChange) {
  TempDrives drives;
  drives.MakeFile("srv/apps/one.set", "1\n");
  const fs::path srv = drives.C().Path() / "srv";
  DosFiles& dos = drives.Dos();
  const std::string path = "C:\\SRV\\APPS\\ONE.SET";
  EXPECT_EQ(dos.HostPath(path), srv / "apps" / "one.set");
  EXPECT_EQ(dos.HostPath(path), srv / "apps" / "one.set") << "again, through the kept directory";

  // The DOS name is APPS before and after, so only the host spelling in the answer can show that
  // the kept directory was dropped.
  fs::rename(srv / "apps", srv / "APPS");
  EXPECT_EQ(dos.HostPath(path), srv / "APPS" / "one.set") << "another spelling";
  fs::rename(srv / "APPS", srv / "gone");
  EXPECT_FALSE(dos.ExistFile(path)) << "taken away";
  drives.MakeFile("srv/apps", "a file now\n");
  EXPECT_FALSE(dos.ExistFile(path)) << "a file on the way";
  EXPECT_EQ(dos.Resolve(path).Error(), DosError::PathNotFound);
  // The file must go first, since a directory cannot be renamed onto it.
  fs::remove(srv / "apps");
  fs::rename(srv / "gone", srv / "apps");
  EXPECT_TRUE(dos.ExistFile(path)) << "back";
}

}  // namespace
}  // namespace lanrover::dos
