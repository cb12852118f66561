/*
 * Exercises the DOS view of host directories: drive letters, current directories, 8.3 names,
 * searches, attributes and error codes. Most tests build a tree under temporary drive roots, then
 * ask DosFiles about it by DOS path and compare the answer with the host path or the file's
 * contents. Some change the tree or the network mappings between two questions, because answers
 * must follow the host. The last tests go below DosFiles, to the listing cache, the attribute
 * parser and the errno mapping.
 */
#include "platform/dos/DosFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdlib>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/TextFile.h"
#include "platform/dos/detail/DirCache.h"
#include "platform/dos/detail/HostAttr.h"
#include "support/TempDrives.h"

namespace lanrover::dos {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDrives;
using testsupport::TempDrivesOptions;

// Keeps the order in which the search found the entries, so comparisons with it check the order
// too.
std::vector<std::string> Names(const std::vector<SearchRec>& found) {
  std::vector<std::string> names;
  for (const SearchRec& rec : found) names.push_back(rec.Name);
  return names;
}

// Turns a failure into a marked text instead of stopping, so one comparison tells which step
// failed. Tests use the line to prove which host file a DOS name reached.
std::string FirstLine(DosFiles& dos, const std::string& path) {
  TextFile file;
  if (file.Open(dos, path) != DosError::None) return "<cannot open>";
  DosResult<std::string> line = file.ReadLine();
  return line ? *std::move(line) : "<cannot read>";
}

// Adds a second drive, for tests where the default drive and the drive named in a path must
// differ.
TempDrivesOptions WithD() {
  TempDrivesOptions options;
  options.withD = true;
  return options;
}

TempDrivesOptions WithEnvironment(std::map<std::string, std::string> environment) {
  TempDrivesOptions options;
  options.environment = std::move(environment);
  return options;
}

// Hands out whatever the public list holds at the time of the call, so a test maps or unmaps a
// drive by editing the list. DosFiles gets a pointer to this object, so it must be declared before
// the drives that use it and outlive them.
class FakeNetwork : public NetworkDriveSource {
 public:
  std::vector<NetworkDrive> Drives() override { return drives; }
  std::vector<NetworkDrive> drives;
};

TEST(DosFilesTest, PathFormsGiveTheCanonicalForm) {
  TempDrives drives(WithD());
  drives.MakeDir("WORK");
  DosFiles& dos = drives.Dos();
  ASSERT_EQ(dos.ChDir("\\WORK"), DosError::None);
  struct Case {
    std::string input;
    std::string expected;
  };
  // Paths are completed from C:\WORK without needing the file to exist: "..\x" drops WORK and
  // gives C:\X, and a further ".." at the root stays there. "C:" means the drive's current
  // directory while "C:\" means its root. An empty result marks a refusal: an unknown drive, a
  // base name over eight characters (TOOLONGNAME has eleven), a second dot, a wildcard, a blank or
  // no text at all.
  const Case cases[] = {
      {"file.txt", "C:\\WORK\\FILE.TXT"},
      {"..\\x", "C:\\X"},
      {"\\..\\..\\x", "C:\\X"},
      {"C:", "C:\\WORK"},
      {"C:\\", "C:\\"},
      {".", "C:\\WORK"},
      {"c:/work/./a.b", "C:\\WORK\\A.B"},
      {"C:\\\\WORK\\\\", "C:\\WORK"},
      {"C:\\WORK.", "C:\\WORK"},
      {"C:\\WORK\\.", "C:\\WORK"},
      {"d:sub", "D:\\SUB"},
      {"D:\\..", "D:\\"},
      {"Q:\\X", ""},
      {"1:\\X", ""},
      {"TOOLONGNAME.TXT", ""},
      {"A.B.C", ""},
      {"A*B", ""},
      {"my file", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dos.FullPathName(c.input), c.expected) << c.input;
}

TEST(DosFilesTest, EachDriveKeepsItsOwnCurrentDirectory) {
  TempDrives drives(WithD());
  drives.MakeDir("WORK/SUB");
  drives.D().MakeDir("DATA");
  drives.MakeFile("WORK/FILE.TXT");
  DosFiles& dos = drives.Dos();
  EXPECT_EQ(dos.DefaultDrive(), 'C');
  EXPECT_EQ(dos.CurrentDirectory(), "C:\\");

  // The path names D, so D's own directory moves while C remains the default drive with its
  // directory untouched.
  EXPECT_EQ(dos.ChDir("D:\\DATA"), DosError::None);
  EXPECT_EQ(dos.DefaultDrive(), 'C') << "ChDir does not change the drive";
  EXPECT_EQ(dos.CurrentDirectory('D'), "D:\\DATA");
  EXPECT_EQ(dos.CurrentDirectory('d'), "D:\\DATA");
  EXPECT_EQ(dos.ChDir("work"), DosError::None);
  EXPECT_EQ(dos.ChDir("sub"), DosError::None);
  EXPECT_EQ(dos.CurrentDirectory(), "C:\\WORK\\SUB");
  // Four steps up from a directory two levels deep: the two that are left over have no effect and
  // give no error.
  EXPECT_EQ(dos.ChDir("..\\..\\..\\.."), DosError::None) << ".. at the root stays at the root";
  EXPECT_EQ(dos.CurrentDirectory(), "C:\\");

  struct Failure {
    std::string path;
    DosError code;
  };
  // A file, a missing directory and a name that is not valid in DOS all give PathNotFound; only an
  // unknown drive has its own code.
  const Failure failures[] = {
      {"\\NOWHERE", DosError::PathNotFound},
      {"\\WORK\\FILE.TXT", DosError::PathNotFound},
      {"\\NOWHERE\\DEEPER", DosError::PathNotFound},
      {"Q:\\", DosError::InvalidDrive},
      {"", DosError::PathNotFound},
      {"\\TOOLONGNAME", DosError::PathNotFound},
  };
  for (const Failure& f : failures) EXPECT_EQ(dos.ChDir(f.path), f.code) << f.path;
  EXPECT_EQ(dos.CurrentDirectory(), "C:\\") << "a failed change changes nothing";

  // The drive changes only if the directory can be entered, so after a failure the default is
  // still C.
  EXPECT_EQ(dos.ChangeDriveAndDirectory("D:\\NOWHERE"), DosError::PathNotFound);
  EXPECT_EQ(dos.DefaultDrive(), 'C');
  EXPECT_EQ(dos.ChangeDriveAndDirectory("D:\\"), DosError::None);
  EXPECT_EQ(dos.DefaultDrive(), 'D');
  EXPECT_EQ(dos.CurrentDirectory(), "D:\\");
  EXPECT_EQ(dos.CurrentDirectory('C'), "C:\\");
  EXPECT_EQ(dos.CurrentDirectory('Q'), "");
  // D is now the default, yet the path is completed from C's own current directory, which is the
  // root.
  EXPECT_EQ(dos.FullPathName("C:FILE.TXT"), "C:\\FILE.TXT");
}

TEST(DosFilesTest, SelectAndValidDrive) {
  TempDrives drives(WithD());
  DosFiles& dos = drives.Dos();
  EXPECT_TRUE(dos.ValidDrive('C'));
  EXPECT_TRUE(dos.ValidDrive('d'));
  EXPECT_FALSE(dos.ValidDrive('E'));
  // '@' stands just before 'A' in ASCII, so it tries the lower edge of the letter range.
  EXPECT_FALSE(dos.ValidDrive('@'));
  EXPECT_FALSE(dos.ValidDrive('\0'));
  dos.SelectDrive('E');
  EXPECT_EQ(dos.DefaultDrive(), 'C') << "an invalid letter is ignored";
  dos.SelectDrive('d');
  EXPECT_EQ(dos.DefaultDrive(), 'D');
}

TEST(DosFilesTest, ResolutionIsCaseInsensitiveThroughThe83Names) {
  TempDrives drives;
  drives.MakeFile("Apps/Readme.Txt", "mixed case\n");
  drives.MakeFile("Apps/longfilename.html", "long name\n");
  drives.MakeFile("Apps/my file+1.txt", "refused characters\n");
  drives.MakeFile("Apps/notes.txt", "lower\n");
  drives.MakeFile("Apps/NOTES.TXT", "upper\n");
  DosFiles& dos = drives.Dos();

  EXPECT_EQ(FirstLine(dos, "C:\\APPS\\README.TXT"), "mixed case");
  EXPECT_EQ(FirstLine(dos, "c:\\apps\\readme.txt"), "mixed case");
  // The host path carries the spelling found on disk, Apps and Readme.Txt, not the one typed.
  EXPECT_EQ(dos.HostPath("\\apps\\README.TXT"), drives.C().Path() / "Apps" / "Readme.Txt");

  const std::string longAlias = AliasOf("longfilename.html");
  const std::string refusedAlias = AliasOf("my file+1.txt");
  const std::string lowerNotesAlias = AliasOf("notes.txt");
  // In byte order of the host names, whatever the DOS names.
  const std::vector<std::string> listed = Names(dos.FindAll("C:\\APPS\\*.*", AnyFile));
  // Capitals sort before small letters in ASCII, so NOTES.TXT and Readme.Txt lead, followed by
  // longfilename.html, my file+1.txt and notes.txt. Sorting by DOS name would put the aliases
  // elsewhere.
  EXPECT_EQ(listed, (std::vector<std::string>{"NOTES.TXT", "README.TXT", longAlias, refusedAlias,
                                              lowerNotesAlias}));
  for (const std::string& name : listed) {
    EXPECT_TRUE(dos.ExistFile("C:\\APPS\\" + name)) << name;
  }
  // The first four characters of "my file+1.txt" are kept in capitals, with the blank turned into
  // an underscore, and a tilde follows. The rest of the alias is taken from AliasOf rather than
  // fixed here.
  EXPECT_EQ(refusedAlias.substr(0, 5), "MY_F~");
  EXPECT_EQ(FirstLine(dos, "C:\\APPS\\" + longAlias), "long name");
  EXPECT_EQ(FirstLine(dos, "C:\\APPS\\" + refusedAlias), "refused characters");
  EXPECT_FALSE(dos.ExistFile("C:\\APPS\\LONGFILENAME.HTML")) << "not a DOS name";

  // Of names that differ only by case, the one in capitals keeps its name and the other gets an
  // alias; each reaches its own file.
  EXPECT_EQ(lowerNotesAlias.substr(0, 5), "NOTE~");
  EXPECT_EQ(FirstLine(dos, "C:\\APPS\\NOTES.TXT"), "upper");
  EXPECT_EQ(FirstLine(dos, "C:\\APPS\\" + lowerNotesAlias), "lower");

  // The way back from host to DOS must give the same alias that searches list, or a path shown to
  // the user could not be opened.
  EXPECT_EQ(dos.DosPathOf(drives.C().Path() / "Apps" / "longfilename.html"),
            "C:\\APPS\\" + longAlias);
}

// The typed spelling is the drive's root and the components as written, with no lookup; it is
// not offered for a root, a name ending in a separator or a path that resolution refuses.
TEST(DosFilesTest, TheTypedHostPathJoinsTheComponentsAsWritten) {
  TempDrives drives(TempDrivesOptions{.startDir = "Work"});
  DosFiles& dos = drives.Dos();
  const std::string root = drives.C().Path().string();
  // Worked through: "." drops out, "x" is cancelled by "..", and the dot ending "Menu." is cut,
  // leaving Apps/Menu in the case typed. Neither name exists on the drive.
  EXPECT_EQ(dos.TypedHostPath("C:\\Apps\\.\\x\\..\\Menu."), root + "/Apps/Menu");
  // The host directory is Work, but the current directory is held in its DOS form and nothing is
  // looked up, so WORK appears.
  EXPECT_EQ(dos.TypedHostPath("C:"), root + "/WORK");
  EXPECT_EQ(dos.TypedHostPath("NONE~1.TXT"), root + "/WORK/NONE~1.TXT");
  EXPECT_EQ(dos.TypedHostPath("C:\\..\\a"), root + "/a");
  // "C:\WORK\.." and "C:\A\..\.." both come back to the root, so they are refused just as "C:\"
  // is.
  for (const std::string path : {"", "C:\\", "C:\\WORK\\..", "C:\\APPS\\", "C:/APPS/", "Q:\\A",
                                 "C:\\BAD|NAME", "C:\\A\\..\\.."}) {
    EXPECT_EQ(dos.TypedHostPath(path), "") << path;
  }
}

TEST(DosFilesTest, TwoInstancesGiveTheSameNames) {
  TempDrives drives;
  for (const char* name : {"alpha beta.txt", "Gamma.DOC", "delta.tar.gz", ".profile", "eps", "EPS.",
                           "zeta~1.txt", "a.b.c.d"}) {
    drives.MakeFile(std::string("dir/") + name);
  }
  // A separate instance over the same root shares no listing with the first, so equal names must
  // come from the host names themselves and not from the order of use.
  DosFiles other = drives.MakeDos(drives.C().Path());
  const auto first = Names(drives.Dos().FindAll("\\DIR\\*.*", AnyFile));
  const auto second = Names(other.FindAll("\\DIR\\*.*", AnyFile));
  // AnyFile takes in hidden entries, so .profile counts and all eight files are listed.
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(first, second);
}

TEST(DosFilesTest, ExistFileAndIsDirectory) {
  TempDrives drives;
  drives.MakeFile("SETS/WORD.SET");
  drives.MakeDir("SETS/SUB.SET");
  DosFiles& dos = drives.Dos();
  struct Case {
    std::string path;
    bool file;
    bool directory;
  };
  // A path is a file, a directory or neither, never both. Wildcards are not expanded, the
  // extension of SUB.SET does not make it a file, and a separator at the end rules out a file but
  // not a directory.
  const Case cases[] = {
      {"C:\\SETS\\WORD.SET", true, false},
      {"\\sets\\word.set", true, false},
      {"C:\\SETS\\SUB.SET", false, true},
      {"C:\\SETS", false, true},
      {"C:\\SETS\\", false, true},
      {"C:\\", false, true},
      {"C:", false, true},
      {"", false, false},
      {"C:\\SETS\\*.SET", false, false},
      {"C:\\SETS\\NONE.SET", false, false},
      {"C:\\NONE\\WORD.SET", false, false},
      {"Q:\\SETS\\WORD.SET", false, false},
      {"C:\\SETS\\WORD.SET\\X", false, false},
      {"C:\\SETS\\WORD.SET\\", false, false},
      {"C:\\SETS\\SUB.SET\\", false, true},
      {"C:\\SETS\\NONE\\", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos.ExistFile(c.path), c.file) << c.path;
    EXPECT_EQ(dos.IsDirectory(c.path), c.directory) << c.path;
  }
}

TEST(DosFilesTest, HostPathOfAFileToBeCreated) {
  TempDrives drives;
  drives.MakeDir("Swap");
  DosFiles& dos = drives.Dos();
  // The directory must exist and appears in its host spelling, Swap; the last name may be missing
  // and is then used in capitals as the name to create.
  EXPECT_EQ(dos.HostPath("C:\\SWAP\\A8C03AB1.SWP"), drives.C().Path() / "Swap" / "A8C03AB1.SWP");
  EXPECT_EQ(dos.HostPath("C:\\NONE\\A8C03AB1.SWP"), std::nullopt);
  EXPECT_EQ(dos.HostPath("C:\\SWAP\\BAD NAME"), std::nullopt);
  // A missing last component is a success with exists set to false, so a caller about to create a
  // file must look at that flag and not only at the error.
  const DosResult<ResolvedPath> resolved = dos.Resolve("C:\\SWAP\\NEW.TXT");
  ASSERT_TRUE(resolved) << resolved.Error();
  EXPECT_FALSE(resolved->exists);
  EXPECT_EQ(resolved->dos, "C:\\SWAP\\NEW.TXT");
  EXPECT_EQ(dos.Resolve("Q:\\X").Error(), DosError::InvalidDrive);
}

// Gives each search test a fresh C:\S holding plain files, one without an extension, and one entry
// each that is hidden, read-only, a directory and, where the host allows it, a system file. The
// sizes and attributes set here are the ones the tests expect.
class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives_.MakeFile("S/A.SET", "12345");
    drives_.MakeFile("S/B.SET");
    drives_.MakeFile("S/NOEXT");
    drives_.MakeFile("S/.hidden.set");
    drives_.MakeDir("S/SUB.SET");
    const fs::path readOnly = drives_.MakeFile("S/RO.SET");
    // The read-only attribute comes from the host's permissions: taking away the owner's write bit
    // is enough.
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::remove);
    const fs::path system = drives_.MakeFile("S/SYS.SET");
    // The length of 4 includes the terminating NUL after "0x4", a form the attribute parser has to
    // accept.
    hasXattr_ = ::setxattr(system.c_str(), "user.DOSATTRIB", "0x4", 4, 0) == 0;
    // Without user extended attributes the system file cannot be made; its cases drop out.
    if (!hasXattr_) fs::remove(system);
    hiddenAlias_ = AliasOf(".hidden.set");
  }

  TempDrives drives_;
  bool hasXattr_ = false;
  std::string hiddenAlias_;
};

TEST_F(FindTest, MaskAttributesFollowDos) {
  struct Case {
    std::string pattern;
    std::uint8_t attr;
    std::vector<std::string> expected;
  };
  const std::string h = hiddenAlias_;
  // In byte order of the host names: .hidden.set first.
  const Case cases[] = {
      {"C:\\S\\*.SET", 0, {"A.SET", "B.SET", "RO.SET"}},
      {"C:\\S\\*.SET", ReadOnly | Archive, {"A.SET", "B.SET", "RO.SET"}},
      {"C:\\S\\*.SET", Hidden, {h, "A.SET", "B.SET", "RO.SET"}},
      {"C:\\S\\*.SET", SysFile, {"A.SET", "B.SET", "RO.SET", "SYS.SET"}},
      {"C:\\S\\*.SET", Directory, {"A.SET", "B.SET", "RO.SET", "SUB.SET"}},
      {"C:\\S\\*.SET", 0x2F, {h, "A.SET", "B.SET", "RO.SET", "SYS.SET"}},
      {"C:\\S\\*.SET", AnyFile, {h, "A.SET", "B.SET", "RO.SET", "SUB.SET", "SYS.SET"}},
      {"C:\\S\\*", AnyFile, {"NOEXT"}},
      {"C:\\S\\*.", AnyFile, {"NOEXT"}},
      {"C:\\S\\?.SET", AnyFile, {"A.SET", "B.SET"}},
      {"C:\\S\\noext", 0, {"NOEXT"}},
      {"C:\\S\\*.*", 0, {"A.SET", "B.SET", "NOEXT", "RO.SET"}},
      {"C:\\S\\*.TXT", AnyFile, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = c.expected;
    // SetUp removed the system file in this case, so it must go from the expected names as well.
    if (!hasXattr_) std::erase(expected, "SYS.SET");
    EXPECT_EQ(Names(drives_.Dos().FindAll(c.pattern, c.attr)), expected)
        << c.pattern << " attr " << int(c.attr);
  }
}

TEST_F(FindTest, RecordsCarryAttributesSizeAndTime) {
  DosFiles& dos = drives_.Dos();
  DosResult<SearchRec> found = dos.FindFirst("C:\\S\\A.SET", AnyFile);
  ASSERT_TRUE(found) << found.Error();
  EXPECT_EQ(found->Name, "A.SET");
  EXPECT_EQ(found->Size, 5u);
  EXPECT_EQ(found->Attr, Archive);
  // The top seven bits of a packed DOS time hold the year counted from 1980, so a value above 40
  // means 2021 or later.
  EXPECT_GT(found->Time >> 25, 40u) << "a file written now dates after 2020";
  // The end of a search is lasting: asking again gives the same code and does not start over.
  EXPECT_EQ(dos.FindNext(*found), DosError::NoMoreFiles);
  EXPECT_EQ(dos.FindNext(*found), DosError::NoMoreFiles);

  found = dos.FindFirst("C:\\S\\SUB.SET", AnyFile);
  ASSERT_TRUE(found) << found.Error();
  EXPECT_EQ(found->Attr, Directory);
  found = dos.FindFirst("C:\\S\\" + hiddenAlias_, AnyFile);
  ASSERT_TRUE(found) << found.Error();
  // Nothing was stored for this file; the leading dot of its host name is what makes it hidden.
  EXPECT_EQ(found->Attr, Hidden | Archive);
  found = dos.FindFirst("C:\\S\\RO.SET", AnyFile);
  ASSERT_TRUE(found) << found.Error();
  EXPECT_EQ(found->Attr & ReadOnly, ReadOnly);

  // The code tells where the search failed. A missing directory, or a file in the place of one,
  // gives PathNotFound; a directory that is there but has no match, an empty pattern or a name DOS
  // does not allow gives NoMoreFiles.
  EXPECT_EQ(dos.FindFirst("C:\\NONE\\*.SET", AnyFile).Error(), DosError::PathNotFound);
  EXPECT_EQ(dos.FindFirst("Q:\\*.SET", AnyFile).Error(), DosError::InvalidDrive);
  EXPECT_EQ(dos.FindFirst("C:\\S\\*.TXT", AnyFile).Error(), DosError::NoMoreFiles);
  EXPECT_EQ(dos.FindFirst("C:\\S\\", AnyFile).Error(), DosError::NoMoreFiles);
  EXPECT_EQ(dos.FindFirst("C:\\S\\A B", AnyFile).Error(), DosError::NoMoreFiles);
  EXPECT_EQ(dos.FindFirst("C:\\S\\A.SET\\*.*", AnyFile).Error(), DosError::PathNotFound);
  ASSERT_EQ(dos.ChDir("\\S"), DosError::None);
  EXPECT_EQ(Names(dos.FindAll("*.SET", 0)), (std::vector<std::string>{"A.SET", "B.SET", "RO.SET"}));
  EXPECT_EQ(Names(dos.FindAll("C:B*.SET", 0)), (std::vector<std::string>{"B.SET"}));
}

TEST_F(FindTest, ASearchThatOutlivesAChangeOfItsDirectoryStaysSound) {
  DosFiles& dos = drives_.Dos();
  DosResult<SearchRec> found = dos.FindFirst("C:\\S\\*.SET", 0);
  ASSERT_TRUE(found) << found.Error();
  SearchRec& rec = *found;
  EXPECT_EQ(rec.Name, "A.SET");
  // The search has already begun and stands at A.SET, so B.SET would be the next entry if the host
  // were not asked again.
  fs::remove(drives_.C().Path() / "S" / "B.SET");
  ASSERT_EQ(dos.FindNext(rec), DosError::None);
  EXPECT_EQ(rec.Name, "RO.SET") << "an entry removed meanwhile is passed over";
  EXPECT_EQ(dos.FindNext(rec), DosError::NoMoreFiles);
}

TEST(DosFilesTest, TheCacheIsNeverStale) {
  TempDrives drives;
  drives.MakeFile("D/longname-one.txt", "one\n");
  DosFiles& dos = drives.Dos();
  EXPECT_EQ(dos.FindAll("\\D\\*.*", AnyFile).size(), 1u);
  // No wait separates the first listing from this change, so both may fall in one tick of the file
  // system's clock. The new file must show all the same.
  drives.MakeFile("D/longname-two.txt", "two\n");
  EXPECT_EQ(dos.FindAll("\\D\\*.*", AnyFile).size(), 2u);
  const std::string alias = AliasOf("longname-two.txt");
  EXPECT_EQ(FirstLine(dos, "\\D\\" + alias), "two");
  fs::rename(drives.C().Path() / "D" / "longname-two.txt", drives.C().Path() / "D" / "other.txt");
  // The alias belonged to the old host name, so it disappears with the rename; the new name fits
  // 8.3 and needs none.
  EXPECT_FALSE(dos.ExistFile("\\D\\" + alias));
  EXPECT_TRUE(dos.ExistFile("\\D\\OTHER.TXT"));
}

TEST(DosFilesTest, TheDriveWhoseRootHoldsTheWorkingDirectoryIsTheStartDrive) {
  testsupport::TempDir top;
  top.MakeDir("inner/Deeper");
  DriveTable table;
  // Both roots contain the working directory. D's lies deeper and is chosen, giving D:\DEEPER
  // instead of C:\INNER\DEEPER, while C starts at its root.
  table.Set('C', Drive{top.Path()});
  table.Set('D', Drive{top.Path() / "inner"});
  DosFiles dos(table, top.Path() / "inner" / "Deeper", top.Path() / "prog", {});
  EXPECT_EQ(dos.DefaultDrive(), 'D');
  EXPECT_EQ(dos.CurrentDirectory(), "D:\\DEEPER");
  EXPECT_EQ(dos.CurrentDirectory('C'), "C:\\");

  // Neither root contains "/", so the start falls back to C at its root.
  DosFiles outside(table, "/", top.Path() / "prog", {});
  EXPECT_EQ(outside.DefaultDrive(), 'C');
  EXPECT_EQ(outside.CurrentDirectory(), "C:\\");
  EXPECT_EQ(outside.ProgramPath(), "") << "the program file does not exist";
}

TEST(DosFilesTest, ProgramPathAndEnvironment) {
  TempDrives drives(WithEnvironment({{"PATH", "/bin"}, {"SHELL", "/nowhere/sh"}}));
  drives.MakeFile("lanrover");
  drives.MakeFile("bin/mysh");
  DosFiles& dos = drives.Dos();
  EXPECT_EQ(dos.ProgramPath(), "C:\\LANROVER");
  EXPECT_EQ(dos.GetEnvironmentString("PATH"), "/bin");
  EXPECT_EQ(dos.GetEnvironmentString("NONE"), "");
  EXPECT_EQ(dos.GetEnvironmentString("COMSPEC"), "") << "no default for COMSPEC itself";
  EXPECT_EQ(dos.InteractiveShell(), "") << "neither shell is on a drive";
  EXPECT_TRUE(dos.IsOwnProgram("C:\\LANROVER"));
  EXPECT_FALSE(dos.IsOwnProgram("C:\\BIN\\MYSH"));
  EXPECT_FALSE(dos.IsOwnProgram("C:\\NONE"));

  // The default table maps C to the host's root, so the shell named by SHELL now has a DOS path.
  // Only its start and its last nine characters are compared, because the temporary directory in
  // between varies.
  DosFiles rootDos(DriveTable::Default(), "/", "/",
                   {{"SHELL", (drives.C().Path() / "bin" / "mysh").string()}});
  const std::string shell = rootDos.InteractiveShell();
  EXPECT_EQ(shell.substr(0, 3), "C:\\");
  EXPECT_EQ(shell.substr(shell.size() - 9), "\\BIN\\MYSH");
  // With neither COMSPEC nor SHELL set, the choice falls to the host's /bin/sh.
  DosFiles fallback(DriveTable::Default(), "/", "/", {});
  EXPECT_EQ(fallback.InteractiveShell(), "C:\\BIN\\SH");
  // COMSPEC, when set, is what a set without a program starts.
  DosFiles given(DriveTable::Default(), "/", "/", {{"COMSPEC", "C:\\X\\CMD"}});
  EXPECT_EQ(given.GetEnvironmentString("COMSPEC"), "C:\\X\\CMD");
  EXPECT_EQ(given.InteractiveShell(), "C:\\X\\CMD");
}

TEST(DosFilesTest, NetworkDrivesAreLookedUpOnEachUseAndRooted) {
  testsupport::TempDir server;
  server.MakeFile("APPS/WP/WP.EXE");
  FakeNetwork network;
  TempDrivesOptions options;
  options.network = &network;
  TempDrives drives(options);
  DosFiles& dos = drives.Dos();
  EXPECT_FALSE(dos.ValidDrive('Y'));

  // The mapping is added after DosFiles was made, so it can be seen only if the source is asked
  // again.
  network.drives.push_back({'Y', server.Path() / "APPS"});
  EXPECT_TRUE(dos.ValidDrive('Y'));
  dos.SelectDrive('Y');
  EXPECT_EQ(dos.CurrentDirectory(), "Y:\\");
  EXPECT_EQ(dos.ChDir("..\\..\\WP"), DosError::None) << ".. never climbs above the mapped root";
  EXPECT_EQ(dos.CurrentDirectory(), "Y:\\WP");
  EXPECT_TRUE(dos.ExistFile("WP.EXE"));
  EXPECT_TRUE(dos.ExistFile("Y:\\..\\..\\WP\\WP.EXE"));
  // APPS is the mapped root itself, so naming it again below Y: looks for a directory that is not
  // there.
  EXPECT_FALSE(dos.ExistFile("Y:\\APPS\\WP\\WP.EXE"));
  EXPECT_EQ(dos.DosPathOf(server.Path() / "APPS" / "WP" / "WP.EXE"), "Y:\\WP\\WP.EXE");

  network.drives.clear();
  EXPECT_FALSE(dos.ValidDrive('Y'));
  EXPECT_FALSE(dos.ExistFile("Y:\\WP\\WP.EXE"));
  EXPECT_EQ(dos.CurrentDirectory('Y'), "");
  // Y now points one level higher. The old current directory, WP, belonged to the earlier mapping
  // and must not be carried over.
  network.drives.push_back({'Y', server.Path()});
  EXPECT_EQ(dos.CurrentDirectory('Y'), "Y:\\") << "a new mapping starts at its root";
}

TEST(DosFilesTest, DriveTableSettings) {
  // One text covers the accepted forms: semicolons between entries, small letters, blanks around
  // an entry, a slash after the directory, a flag after a comma and an empty entry at the end.
  const DriveTable table = DriveTable::FromSetting("C=/;d=/srv/data/ ; A=/media/floppy,removable;");
  // Letters come out in alphabetical order, although A was given last.
  EXPECT_EQ(table.Letters(), (std::vector<char>{'A', 'C', 'D'}));
  ASSERT_NE(table.Find('d'), nullptr);
  EXPECT_EQ(table.Find('D')->root, "/srv/data");
  EXPECT_TRUE(table.Find('A')->removable);
  EXPECT_FALSE(table.Find('C')->removable);
  EXPECT_EQ(table.Find('B'), nullptr);
  EXPECT_EQ(DriveTable::Default().Find('C')->root, "/");

  struct Bad {
    std::string setting;
    std::string says;
  };
  // Each text breaks one rule, and the second field is a part of the message that must explain it.
  // The last one is built with an explicit length of 6, since a plain literal would end at its
  // embedded NUL and be accepted as C=/a.
  const Bad bad[] = {
      {"", "no drive"},
      {";;", "no drive"},
      {"C", "LETTER=DIRECTORY"},
      {"CC=/", "one letter"},
      {"1=/", "one letter"},
      {"C=relative", "absolute"},
      {"C=", "absolute"},
      {"C=/;C=/tmp", "twice"},
      {"C=/,floppy", "unknown flag"},
      {std::string("C=/a\0b", 6), "NUL"},
  };
  for (const Bad& b : bad) {
    try {
      DriveTable::FromSetting(b.setting);
      ADD_FAILURE() << "accepted: " << b.setting;
    } catch (const DriveSettingError& error) {
      EXPECT_NE(std::string(error.what()).find(b.says), std::string::npos)
          << b.setting << ": " << error.what();
      // Searching backwards from position 0 can match only at the start, so the message has to
      // open with the name of the setting.
      EXPECT_EQ(std::string(error.what()).rfind("LANROVER_DRIVES", 0), 0u) << error.what();
    }
  }
}

TEST(DosFilesTest, AMissingRemovableDriveIsNotReady) {
  DriveTable table;
  // The letter remains valid although its root does not exist, as with a drive that has no disk in
  // it; the failure shows only when a path on it is used.
  table.Set('A', Drive{"/nonexistent/floppy", true});
  table.Set('C', Drive{"/"});
  DosFiles dos(table, "/", "/", {});
  EXPECT_TRUE(dos.ValidDrive('A'));
  EXPECT_TRUE(dos.IsRemovable('A'));
  EXPECT_FALSE(dos.IsRemovable('C'));
  EXPECT_EQ(dos.ChDir("A:\\"), DosError::DriveNotReady);
  EXPECT_FALSE(dos.ExistFile("A:\\X"));
}

TEST(DosFilesTest, FromHostReadsTheSettingTheEnvironmentAndTheProgramFile) {
  // These calls change the environment of the whole process, so both variables are unset at the
  // end to keep them from later tests.
  ASSERT_EQ(::setenv("LANROVER_DRIVES", "C=/", 1), 0);
  ASSERT_EQ(::setenv("LANROVER_PROBE", "seen", 1), 0);
  DosFiles dos = DosFiles::FromHost("DosFilesTest");
  EXPECT_EQ(dos.GetEnvironmentString("LANROVER_PROBE"), "seen");
  EXPECT_EQ(dos.DefaultDrive(), 'C');
  EXPECT_EQ(dos.CurrentDirectory(), dos.DosPathOf(fs::current_path()));
  const std::string program = dos.ProgramPath();
  ASSERT_FALSE(program.empty());
  // Going from the host path to a DOS path and back must end at the running program, even where
  // names on the way needed aliases.
  EXPECT_EQ(dos.HostPath(program), fs::read_symlink("/proc/self/exe"));

  ASSERT_EQ(::setenv("LANROVER_DRIVES", "C=relative", 1), 0);
  EXPECT_THROW(DosFiles::FromHost("DosFilesTest"), DriveSettingError);
  ::unsetenv("LANROVER_DRIVES");
  ::unsetenv("LANROVER_PROBE");
}

TEST(DirCacheTest, AWarmListingIsServedWithoutAScanUnlessItMayBeRacy) {
  testsupport::TempDir dir;
  dir.MakeFile("long file name.txt");

  // A window of zero lets a directory written a moment ago be kept, so the second request can be a
  // hit.
  DirCache trusting(std::chrono::nanoseconds(0));
  const DosResult<DirCache::Listing> first = trusting.Get(dir.Path());
  ASSERT_TRUE(first) << first.Error();
  ASSERT_NE(*first, nullptr);
  const DosResult<DirCache::Listing> again = trusting.Get(dir.Path());
  ASSERT_TRUE(again) << again.Error();
  // Both results hold the same pointer: the kept listing itself is handed out, not an equal one
  // built again.
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(trusting.Stats().directoryScans, 1u);
  EXPECT_EQ(trusting.Stats().cacheHits, 1u);

  // Just written, the directory's times are within the default window: each use scans again.
  DirCache careful;
  EXPECT_TRUE(careful.Get(dir.Path()));
  EXPECT_TRUE(careful.Get(dir.Path()));
  EXPECT_EQ(careful.Stats().directoryScans, 2u);
  EXPECT_EQ(careful.Stats().cacheHits, 0u);

  // A missing directory and a file in its place give the same code.
  EXPECT_EQ(careful.Get(dir.Path() / "none").Error(), DosError::PathNotFound);
  EXPECT_EQ(careful.Get(dir.Path() / "long file name.txt").Error(), DosError::PathNotFound);
}

TEST(DosAttribTest, HiddenAndSystemBitsFromTheExtendedAttribute) {
  struct Case {
    std::string value;
    std::optional<std::uint8_t> bits;
  };
  // Only the hidden bit 0x02 and the system bit 0x04 come through: 0x22 gives hidden alone, 0x06
  // gives both and 0x21 gives neither. The prefix may be written 0x or 0X and one NUL may end the
  // text, but a missing prefix, missing digits, a stray letter or too many digits make it
  // unusable.
  const Case cases[] = {
      {"0x22", Hidden},           {std::string("0x4\0", 4), SysFile},
      {"0X06", Hidden | SysFile}, {"0x21", std::nullopt},
      {"0x", std::nullopt},       {"22", std::nullopt},
      {"0x2g", std::nullopt},     {"0x123456789", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = ParseDosAttrib(c.value);
    // An attribute with neither bit, such as 0x21, and one that cannot be read count alike here,
    // so the table needs only nullopt for both.
    if (got && *got == 0) got.reset();
    EXPECT_EQ(got, c.bits) << c.value;
  }
}

TEST(DosErrorTest, ErrnoValuesMapToDosCodes) {
  struct Case {
    int error;
    DosError code;
  };
  // Several host errors may share one DOS code, as EACCES and EPERM do, and a number with no
  // counterpart becomes GeneralFailure, so a failure never turns into None.
  const Case cases[] = {
      {0, DosError::None},
      {ENOENT, DosError::FileNotFound},
      {ENOTDIR, DosError::PathNotFound},
      {EACCES, DosError::AccessDenied},
      {EPERM, DosError::AccessDenied},
      {ENOMEM, DosError::InsufficientMemory},
      {ENOEXEC, DosError::InvalidFormat},
      {EMFILE, DosError::TooManyOpenFiles},
      {ENOSPC, DosError::DiskFull},
      {EEXIST, DosError::FileExists},
      {EROFS, DosError::WriteProtected},
      {123456, DosError::GeneralFailure},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.error), c.code) << c.error;
  // The exception carries the code beside the text, and the text is given back as written, without
  // the number added.
  const RunTimeError error(DosError::PathNotFound, "cannot return to the start directory");
  EXPECT_EQ(error.Code(), DosError::PathNotFound);
  EXPECT_STREQ(error.what(), "cannot return to the start directory");
}

}  // namespace
}  // namespace lanrover::dos
