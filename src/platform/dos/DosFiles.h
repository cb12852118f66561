#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/DosPath.h"
#include "platform/dos/DriveTable.h"
#include "platform/dos/FileAttr.h"
#include "platform/dos/FileSearch.h"
#include "platform/dos/HeldDirectory.h"
#include "platform/dos/ShortNames.h"

namespace lanrover::dos {

class AttrCache;
class DirCache;

// Counters that show what resolution cost: a warm cache answers without scanning a directory.
struct DosStats {
  std::uint64_t directoryScans = 0;
  std::uint64_t cacheHits = 0;
};

// The host path of the running program, links resolved (/proc/self/exe; argv0 made absolute
// when that cannot be read).
std::filesystem::path HostProgramPath(const char* argv0);

// A DOS path resolved to the host: the host path and the DOS form of the same place.
struct ResolvedPath {
  std::filesystem::path host;
  std::string dos;      // canonical X:\DIR\NAME.EXT
  bool exists = false;  // false only for an absent last component
  bool directory = false;
};

// The DOS file services over the host: drives, current directories, 8.3 names, attributes,
// directory search and the environment. DOS paths take "\" or "/", an optional "X:", "." and
// "..". ".." at the root of a drive stays at the root, so no path leaves its drive's directory.
// Every component must be a valid DOS name; host names that are not get 8.3 aliases.
class DosFiles {
 public:
  DosFiles(DriveTable drives, std::filesystem::path hostCwd, std::filesystem::path programHostPath,
           std::map<std::string, std::string> environment, NetworkDriveSource* network = nullptr);
  // The host's own world: LANROVER_DRIVES (or the default table), the environment, the working
  // directory and /proc/self/exe (argv0 when that cannot be read), and the network's drives when
  // given. Throws DriveSettingError for a LANROVER_DRIVES value that cannot be read.
  static DosFiles FromHost(const char* argv0, NetworkDriveSource* network = nullptr);
  // The same with the program's host path and the environment already read.
  static DosFiles FromHost(std::filesystem::path programHostPath,
                           std::map<std::string, std::string> environment,
                           NetworkDriveSource* network);

  DosFiles(DosFiles&&) noexcept;
  DosFiles& operator=(DosFiles&&) noexcept;
  ~DosFiles();

  // A file (not a directory, not a volume label); false for an empty name or a wildcard.
  bool ExistFile(const std::string& path);
  // The same for a file of a known name (the colour library): its last component is looked up
  // as typed, in capitals and in small letters only, so its directory is never read to find it.
  bool ExistFileByName(const std::string& path);
  bool IsDirectory(const std::string& path);

  char DefaultDrive() const { return currentDrive_; }
  // An invalid letter is ignored, as DOS does.
  void SelectDrive(char letter);
  // True for a letter of the drive table or a network drive mapped now.
  bool ValidDrive(char letter);
  bool IsRemovable(char letter);

  // Changes the current directory of the drive the path names, not the current drive.
  DosError ChDir(const std::string& path);
  // Changes the current drive and its current directory.
  DosError ChangeDriveAndDirectory(const std::string& path);
  // The same, where the launcher cannot go on without it: a failure is a fatal run-time error
  // carrying the DOS error code.
  void EnterDirectory(const std::string& path);
  // "C:\WORK" or "C:\"; empty for an invalid drive. Drive 0 is the current drive.
  std::string CurrentDirectory(char drive = 0);
  // The canonical X:\DIR\NAME.EXT form of a path (upper case, "." and ".." applied); the file
  // need not exist. Empty for an invalid drive or a path with an invalid component.
  std::string FullPathName(const std::string& path);
  // The DOS full path of the program file; empty when no drive reaches it.
  std::string ProgramPath();
  // The DOS path of a host path, through the drive with the longest matching root.
  std::optional<std::string> DosPathOf(const std::filesystem::path& host);
  // A child has ended: it may have mapped network drives.
  void ChildEnded();

  // The host environment. Empty when absent.
  std::string GetEnvironmentString(const std::string& name);
  // What a set without a program starts, as a DOS path: COMSPEC when it is set, else the user's
  // shell (see InteractiveShell in Environment.h). Empty when no drive reaches it.
  std::string InteractiveShell();
  // True when the DOS path names the launcher's own program file.
  bool IsOwnProgram(const std::string& path);

  // Resolves case-insensitively through the 8.3 names. The last component may be absent (for a
  // file to be created); every directory before it must exist.
  DosResult<ResolvedPath> Resolve(const std::string& path);
  std::optional<std::filesystem::path> HostPath(const std::string& path);
  // The directory a DOS path names, opened for a child to start in. On a network drive it is
  // opened inside the directory the drive is confined to (see OpenBeneath), so a link swapped
  // in after the check leads nowhere outside; a local drive's links are followed as the host
  // follows them. PathNotFound for a path that names no directory.
  DosResult<HeldDirectory> OpenDirectory(const std::string& path);
  // The program file a DOS path names, held for a start by its descriptor; on a network volume
  // opened inside the volume as OpenDirectory opens. FileNotFound for a path that names no
  // file.
  DosResult<posix::UniqueFd> OpenProgram(const std::string& path);
  // The host spelling Resolve tries first, found without a lookup: the drive's root joined with
  // the components as written. When it names an entry, Resolve answers with it. Empty for a
  // drive's root, a path ending in a separator and a path Resolve refuses before any lookup.
  std::string TypedHostPath(const std::string& path);

  // DOS directory search. The read-only and archive bits of attr never filter; an entry is
  // returned when its hidden, system and directory bits are all in attr. "*" and "?" match on
  // the 11-character padded name, so a mask without a dot finds names without an extension.
  // Entries come in byte order of their host names; "." and ".." are not listed. FindFirst gives
  // the first entry, which FindNext moves on to the next: NoMoreFiles when nothing (more)
  // matches, else PathNotFound or InvalidDrive.
  DosResult<SearchRec> FindFirst(const std::string& pattern, std::uint8_t attr);
  DosError FindNext(SearchRec& rec);
  std::vector<SearchRec> FindAll(const std::string& pattern, std::uint8_t attr);
  // Whether the same search finds an entry, asked without naming one.
  bool FindAny(const std::string& pattern, std::uint8_t attr);
  // The same search, for entries to be opened one after the other through the directory (a set
  // list): an entry's attributes are read only when attr leaves some out. The cache does not
  // keep the directory's listing once the search is made; the search holds it for its entries'
  // DOS names, made only when first asked for.
  FileSearch SearchFiles(const std::string& pattern, std::uint8_t attr);

  // The DOS names of a host directory, in DOS name order, with their host names.
  DosResult<std::vector<ShortName>> ListNames(const std::filesystem::path& hostDir);

  const DosStats& Stats() const;

 private:
  struct DriveState {
    std::filesystem::path root;
    std::vector<std::string> dir;  // DOS names below the root
    bool removable = false;
    std::filesystem::path volume;   // a network drive's volume
    std::filesystem::path confine;  // where no path or link of a network drive leads out of
  };
  struct Location {
    char drive = 0;
    std::vector<PathComponent> dir;
  };

  // What a resolution learnt on its way. followed: the last component's target is there (a
  // link that leads nowhere is not); info holds its stat when statted.
  struct Walk {
    Location where;
    // The last component is looked up by its spellings alone, never through a listing.
    bool spellingsOnly = false;
    bool followed = false;
    bool statted = false;
    struct stat info {};
    std::filesystem::path volume;
    std::filesystem::path confine;
  };
  struct Found {
    std::string name;
    bool statted = false;  // info holds the lstat of the entry
    struct stat info {};
    unsigned char type = 0;  // the listing's file type when no lstat was taken
  };

  // The state of a drive valid now, null for an invalid letter. Network drives are asked
  // afresh; a drive whose root changed starts again at its root.
  DriveState* StateFor(char letter);
  // The drive and directory components a path names: from the drive's current directory unless
  // it is absolute, "." and ".." applied; state is the drive's.
  DosError Place(const DosPath& path, Location& where, DriveState*& state);
  DosError ResolveParts(const std::string& path, ResolvedPath& out, Walk& walk);
  DosError WalkParts(const std::string& path, ResolvedPath& out, Walk& walk);
  std::optional<Found> FindHostName(const std::string& dir, const struct stat* dirInfo,
                                    const PathComponent& component, bool last,
                                    bool spellingsOnly = false);
  DosResult<std::shared_ptr<DirSearch>> StartSearch(const std::string& pattern, std::uint8_t attr);
  // Fills rec from entry index of the search when it matches, its DOS name only when named;
  // dirFd is the searched directory open, or AT_FDCWD.
  bool Record(const DirSearch& search, std::size_t index, int dirFd, SearchRec& rec,
              bool named = true);
  std::optional<Location> Locate(const std::filesystem::path& host);
  std::optional<Location> LocateAs(const std::filesystem::path& target);

  // A directory a walk passed on its way to a last component, by drive root and components as
  // typed: the next path through it starts there once one stat shows it is still the directory
  // it was, so the start directory and the set directory are resolved once.
  struct KnownDir {
    std::string host;
    dev_t dev = 0;
    ino_t ino = 0;
  };
  static constexpr std::size_t kMaxKnownDirs = 64;
  // Records the host directory of the first count components of dir, found from a host path.
  void RememberDirectory(const DriveState& state, const std::vector<PathComponent>& dir,
                         std::size_t count, const std::filesystem::path& host);
  static std::string KnownDirKey(const std::string& root, const std::vector<PathComponent>& dir,
                                 std::size_t count);

  DriveTable drives_;
  std::map<std::string, KnownDir> knownDirs_;
  std::filesystem::path programHostPath_;
  std::map<std::string, std::string> environment_;
  NetworkDriveSource* network_;
  std::map<char, DriveState> states_;
  char currentDrive_ = 'C';
  std::unique_ptr<DirCache> cache_;
  std::unique_ptr<AttrCache> attrs_;
};

}  // namespace lanrover::dos
