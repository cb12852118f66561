#include "platform/dos/DosFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <span>
#include <system_error>

#include "platform/dos/DosError.h"
#include "platform/dos/Environment.h"
#include "platform/dos/detail/AttrCache.h"
#include "platform/dos/detail/CaseProbe.h"
#include "platform/dos/detail/DirCache.h"
#include "platform/dos/detail/HostAttr.h"
#include "platform/posix/UniqueFd.h"
#include "platform/text/Strings.h"

namespace lanrover::dos {

namespace fs = std::filesystem;

struct DirSearch {
  std::shared_ptr<const DirListing> listing;
  std::string dir;
  std::string mask;
  std::uint8_t attr = 0;
  std::size_t next = 0;
  fs::path confine;  // a network drive's: no link of the listing leads out of it
};

namespace {

// Changes A to Z alone, so the result does not depend on the locale and bytes outside ASCII are
// kept as they are.
std::string AsciiLower(std::string_view s) {
  std::string result(s);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

// Adds a slash only where one is missing: "/" and "bin" give "/bin", "/srv" and "bin" give
// "/srv/bin".
std::string Join(const std::string& dir, std::string_view name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// Whether this process may look up names in a directory of this stat, judged from the owner's
// bits alone; when unsure the answer is no, and the host is asked.
bool SurelySearchable(const struct stat& dirInfo) {
  return dirInfo.st_uid == ::geteuid() && (dirInfo.st_mode & S_IXUSR) != 0;
}

bool HasWildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// The drive's root joined with the components as written.
std::string TypedSpelling(const std::string& root, const std::vector<PathComponent>& dir) {
  std::string typed = root;
  for (const PathComponent& component : dir) {
    if (typed.empty() || typed.back() != '/') typed += '/';
    typed += component.typed;
  }
  return typed;
}

fs::path CanonicalOrNormal(const fs::path& path) {
  std::error_code error;
  // weakly_canonical follows links in the part of the path that exists and keeps the rest, so a
  // root that is absent still gives a usable path. On an error the path as given is normalised
  // instead.
  const fs::path canonical = fs::weakly_canonical(path, error);
  return NormalRoot(error ? path : canonical);
}

// The number of leading elements of path that root covers, or -1 when root is not a prefix.
int PrefixLength(const fs::path& root, const fs::path& path) {
  // Compares whole elements, not characters: /srv/data covers /srv/data/x with length 3, the
  // leading "/" counting as one, but does not cover /srv/database.
  auto p = path.begin();
  int length = 0;
  for (const auto& element : root) {
    // A trailing slash on root yields an empty last element, which would otherwise match nothing.
    if (element.empty()) continue;
    if (p == path.end() || *p != element) return -1;
    ++p;
    ++length;
  }
  return length;
}

// Whether the host path, its links followed, stays inside the volume (canonical).
bool InsideVolume(const fs::path& volume, const fs::path& host) {
  std::error_code error;
  const fs::path target = fs::weakly_canonical(host, error);
  // A path that cannot be resolved counts as outside, so an error refuses access and does not
  // grant it.
  return !error && PrefixLength(volume, target) >= 0;
}

}  // namespace

DosFiles::DosFiles(DriveTable drives, fs::path hostCwd, fs::path programHostPath,
                   std::map<std::string, std::string> environment, NetworkDriveSource* network)
    : drives_(std::move(drives)),
      programHostPath_(std::move(programHostPath)),
      environment_(std::move(environment)),
      network_(network),
      cache_(std::make_unique<DirCache>()),
      attrs_(std::make_unique<AttrCache>(DirCache::kRacyWindow)) {
  const std::vector<char> letters = drives_.Letters();
  if (drives_.Find('C') == nullptr && !letters.empty()) currentDrive_ = letters.front();
  if (const auto start = Locate(hostCwd)) {
    currentDrive_ = start->drive;
    if (DriveState* state = StateFor(start->drive)) {
      for (const PathComponent& component : start->dir) state->dir.push_back(component.dos);
      RememberDirectory(*state, start->dir, start->dir.size(), hostCwd);
    }
  }
}

fs::path HostProgramPath(const char* argv0) {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  // The fallback is completed from the process's working directory, so it depends on being called
  // before that directory changes. A null argv0 leaves the path empty, and ProgramPath then
  // returns an empty string.
  if (error && argv0 != nullptr) program = fs::absolute(argv0, error);
  return program;
}

DosFiles DosFiles::FromHost(const char* argv0, NetworkDriveSource* network) {
  return FromHost(HostProgramPath(argv0), HostEnvironment(), network);
}

DosFiles DosFiles::FromHost(fs::path programHostPath,
                            std::map<std::string, std::string> environment,
                            NetworkDriveSource* network) {
  const auto setting = environment.find("LANROVER_DRIVES");
  DriveTable drives = setting != environment.end() && !setting->second.empty()
                          ? DriveTable::FromSetting(setting->second)
                          : DriveTable::Default();
  std::error_code error;
  fs::path cwd = fs::current_path(error);
  if (error) cwd = "/";
  return DosFiles(std::move(drives), std::move(cwd), std::move(programHostPath),
                  std::move(environment), network);
}

// Defined here and not in the header because DirCache and AttrCache are incomplete there, and
// unique_ptr needs the full type to destroy them.
DosFiles::DosFiles(DosFiles&&) noexcept = default;
DosFiles& DosFiles::operator=(DosFiles&&) noexcept = default;
DosFiles::~DosFiles() = default;

DosFiles::DriveState* DosFiles::StateFor(char letter) {
  letter = text::UpcaseChar(letter);
  if (letter < 'A' || letter > 'Z') return nullptr;
  std::optional<Drive> network;
  fs::path volume;
  fs::path confine;
  std::vector<std::string> startDir;
  if (network_ != nullptr) {
    for (NetworkDrive& drive : network_->Drives()) {
      if (text::UpcaseChar(drive.letter) != letter) continue;
      network = Drive{CanonicalOrNormal(drive.root)};
      if (!drive.volume.empty()) volume = CanonicalOrNormal(drive.volume);
      // As the network checked it: made canonical again, a link swapped in since would move it.
      confine = drive.confine.empty() ? volume : drive.confine.lexically_normal();
      startDir = std::move(drive.startDir);
    }
  }
  const Drive* found = network ? &*network : drives_.Find(letter);
  if (found == nullptr) {
    states_.erase(letter);
    return nullptr;
  }
  DriveState& state = states_[letter];
  // The same text is the same root; only a different one needs the path comparison.
  if (state.root.native() != found->root.native() && state.root != found->root) {
    state.root = found->root;
    state.dir = std::move(startDir);
  }
  state.removable = found->removable;
  state.volume = std::move(volume);
  state.confine = std::move(confine);
  return &state;
}

void DosFiles::SelectDrive(char letter) {
  if (StateFor(letter) != nullptr) currentDrive_ = text::UpcaseChar(letter);
}

bool DosFiles::ValidDrive(char letter) {
  return StateFor(letter) != nullptr;
}

bool DosFiles::IsRemovable(char letter) {
  const DriveState* state = StateFor(letter);
  return state != nullptr && state->removable;
}

std::optional<DosFiles::Found> DosFiles::FindHostName(const std::string& dir,
                                                      const struct stat* dirInfo,
                                                      const PathComponent& component, bool last,
                                                      bool spellingsOnly) {
  const std::string lower = AsciiLower(component.dos);
  std::array<const std::string*, 3> candidates{&component.typed};
  std::size_t count = 1;
  if (component.dos != component.typed) candidates[count++] = &component.dos;
  if (lower != component.dos && lower != component.typed) candidates[count++] = &lower;
  const std::span<const std::string* const> spellings(candidates.data(), count);

  // A current listing answers as the host would, without a lookup per spelling. Only for the
  // last component: a directory on the way needs its own stat anyway, for the next listing.
  if (last && dirInfo != nullptr && dir.size() + NAME_MAX + 2 < PATH_MAX &&
      SurelySearchable(*dirInfo)) {
    if (const auto listing = cache_->Held(*dirInfo)) {
      for (const std::string* spelling : spellings) {
        if (const auto index = listing->FindHost(*spelling)) {
          return Found{*spelling, false, {}, listing->Type(*index)};
        }
      }
      if (spellingsOnly) return std::nullopt;
      const auto index = listing->FindDos(component.dos);
      if (!index) return std::nullopt;
      return Found{std::string(listing->HostName(*index)), false, {}, listing->Type(*index)};
    }
  }
  Found found;
  for (const std::string* spelling : spellings) {
    if (::lstat(Join(dir, *spelling).c_str(), &found.info) == 0) {
      found.name = *spelling;
      found.statted = true;
      return found;
    }
  }
  if (spellingsOnly) return std::nullopt;
  const auto listing = dirInfo != nullptr ? cache_->Get(dir, *dirInfo) : cache_->Get(dir);
  if (!listing) return std::nullopt;
  const auto index = (*listing)->FindDos(component.dos);
  if (!index) return std::nullopt;
  found.name = (*listing)->HostName(*index);
  return found;
}

DosError DosFiles::Place(const DosPath& path, Location& where, DriveState*& state) {
  where.drive = path.drive != 0 ? path.drive : currentDrive_;
  state = StateFor(where.drive);
  if (state == nullptr) return DosError::InvalidDrive;
  where.dir.clear();
  where.dir.reserve(state->dir.size() + path.parts.size());
  if (!path.absolute) {
    for (const std::string& name : state->dir) where.dir.push_back({name, name});
  }
  return ApplyParts(where.dir, path.parts) ? DosError::None : DosError::PathNotFound;
}

std::string DosFiles::TypedHostPath(const std::string& text) {
  if (text.empty() || text.back() == '\\' || text.back() == '/') return {};
  Location where;
  DriveState* state = nullptr;
  if (Place(SplitDosPath(text), where, state) != DosError::None || where.dir.empty()) return {};
  return TypedSpelling(state->root.native(), where.dir);
}

DosError DosFiles::ResolveParts(const std::string& text, ResolvedPath& out, Walk& walk) {
  const DosError error = WalkParts(text, out, walk);
  if (error != DosError::None || walk.volume.empty() || out.host.empty()) return error;
  // On a network drive a link is followed only while its target stays inside the directory the
  // drive is confined to (its root when rooted, the volume or SYS:LOGIN otherwise).
  if (!walk.where.dir.empty() && !InsideVolume(walk.confine, out.host.parent_path())) {
    return DosError::PathNotFound;
  }
  if (out.exists && !InsideVolume(walk.confine, out.host)) return DosError::FileNotFound;
  return DosError::None;
}

std::string DosFiles::KnownDirKey(const std::string& root, const std::vector<PathComponent>& dir,
                                  std::size_t count) {
  std::string key = root;
  for (std::size_t i = 0; i < count; ++i) {
    // A host file name cannot contain a zero byte, so "A","BC" and "AB","C" get different keys.
    // The key uses typed spellings: one directory written in two ways has two entries.
    key += '\0';
    key += dir[i].typed;
  }
  return key;
}

DosError DosFiles::WalkParts(const std::string& text, ResolvedPath& out, Walk& walk) {
  out = ResolvedPath{};
  walk.followed = walk.statted = false;
  walk.volume.clear();
  walk.confine.clear();
  if (text.empty()) return DosError::FileNotFound;
  const DosPath path = SplitDosPath(text);
  Location& where = walk.where;
  DriveState* state = nullptr;
  if (const DosError error = Place(path, where, state); error != DosError::None) return error;
  walk.volume = state->volume;
  walk.confine = state->confine;
  out.dos = CanonicalPath(where.drive, where.dir);

  const std::string& root = state->root.native();
  // The root is looked at only when no entry is found below it: one found shows it is there.
  const auto rootError = [&](struct stat& info) -> DosError {
    if (::stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return DosError::None;
    return state->removable ? DosError::DriveNotReady : DosError::PathNotFound;
  };
  if (where.dir.empty()) {
    if (const DosError error = rootError(walk.info); error != DosError::None) return error;
    out.host = root;
    out.exists = out.directory = walk.followed = walk.statted = true;
    return DosError::None;
  }
  // "NAME\" names a directory: a file or an absent entry there is no path.
  const bool trailing = !path.parts.empty() && (text.back() == '\\' || text.back() == '/');
  struct stat& info = walk.info;
  // A directory met before (the start directory, the program's) answers for itself, once one
  // stat shows it is still the directory it was.
  if (const auto known = knownDirs_.find(KnownDirKey(root, where.dir, where.dir.size()));
      known != knownDirs_.end()) {
    if (::stat(known->second.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_dev == known->second.dev && info.st_ino == known->second.ino) {
      out.host = known->second.host;
      out.exists = out.directory = walk.followed = walk.statted = true;
      return DosError::None;
    }
    knownDirs_.erase(known);
  }
  // Each component as typed is the first spelling the walk below tries; when the whole path is
  // there that way, one lookup answers for every component.
  if (where.dir.size() > 1) {
    std::string typed = TypedSpelling(root, where.dir);
    if (::lstat(typed.c_str(), &info) == 0) {
      walk.followed = walk.statted = !S_ISLNK(info.st_mode) || ::stat(typed.c_str(), &info) == 0;
      if (!walk.statted) info = {};
      out.directory = walk.statted && S_ISDIR(info.st_mode);
      if (trailing && !out.directory) return DosError::PathNotFound;
      out.host = std::move(typed);
      out.exists = true;
      return DosError::None;
    }
  }
  std::string host = root;
  // The walk starts at the deepest directory on the way that an earlier walk passed.
  std::size_t first = 0;
  for (std::size_t count = where.dir.size() - 1; count > 0; --count) {
    const auto known = knownDirs_.find(KnownDirKey(root, where.dir, count));
    if (known == knownDirs_.end()) continue;
    if (::stat(known->second.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_dev == known->second.dev && info.st_ino == known->second.ino) {
      host = known->second.host;
      first = count;
    } else {
      knownDirs_.erase(known);
    }
    break;
  }
  for (std::size_t i = first; i < where.dir.size(); ++i) {
    const bool last = i + 1 == where.dir.size();
    auto found =
        FindHostName(host, i > 0 ? &info : nullptr, where.dir[i], last, last && walk.spellingsOnly);
    if (!found) {
      struct stat rootInfo {};
      if (const DosError error = rootError(rootInfo); error != DosError::None) return error;
      if (!last || trailing) return DosError::PathNotFound;
      out.host = Join(host, where.dir[i].typed);
      return DosError::None;
    }
    host = Join(host, found->name);
    const bool typeKnown = !found->statted && found->type != DT_UNKNOWN && found->type != DT_LNK;
    if (found->statted && !S_ISLNK(found->info.st_mode)) {
      info = found->info;
      walk.followed = walk.statted = true;
    } else if (typeKnown) {
      // Only the last component comes from a listing: its type is all that is asked of it.
      walk.followed = true;
      walk.statted = false;
      out.directory = found->type == DT_DIR;
    } else if (::stat(host.c_str(), &info) == 0) {
      walk.followed = walk.statted = true;
    } else {
      if (!last) return DosError::PathNotFound;
      info = {};
      walk.followed = walk.statted = out.directory = false;
    }
    if (walk.statted) out.directory = S_ISDIR(info.st_mode);
    if (!last && !out.directory) return DosError::PathNotFound;
    if (!last) {
      if (knownDirs_.size() >= kMaxKnownDirs) knownDirs_.clear();
      knownDirs_[KnownDirKey(root, where.dir, i + 1)] = KnownDir{host, info.st_dev, info.st_ino};
    }
  }
  if (trailing && !out.directory) return DosError::PathNotFound;
  out.host = std::move(host);
  out.exists = true;
  return DosError::None;
}

DosResult<ResolvedPath> DosFiles::Resolve(const std::string& path) {
  ResolvedPath resolved;
  Walk walk;
  if (const DosError error = ResolveParts(path, resolved, walk); error != DosError::None) {
    return error;
  }
  return resolved;
}

std::optional<fs::path> DosFiles::HostPath(const std::string& path) {
  DosResult<ResolvedPath> resolved = Resolve(path);
  if (!resolved) return std::nullopt;
  return std::move(resolved->host);
}

DosResult<HeldDirectory> DosFiles::OpenDirectory(const std::string& path) {
  ResolvedPath resolved;
  Walk walk;
  if (ResolveParts(path, resolved, walk) != DosError::None || !resolved.exists ||
      !resolved.directory) {
    return DosError::PathNotFound;
  }
  if (walk.volume.empty()) return OpenHostDirectory(resolved.host);
  // Where the checked path leads, below the drive's confine and free of links: absolute links
  // inside it are followed here, and whatever is swapped in from now on is met inside it.
  std::error_code error;
  const fs::path below = fs::canonical(resolved.host, error).lexically_relative(walk.confine);
  const fs::path confine = walk.confine.lexically_relative(walk.volume);
  if (error || below.empty() || *below.begin() == ".." || confine.empty() ||
      *confine.begin() == "..") {
    return DosError::PathNotFound;
  }
  return OpenBeneath(walk.volume, confine, below);
}

DosResult<posix::UniqueFd> DosFiles::OpenProgram(const std::string& path) {
  ResolvedPath resolved;
  Walk walk;
  if (const DosError error = ResolveParts(path, resolved, walk); error != DosError::None)
    return error;
  if (!resolved.exists || resolved.directory) return DosError::FileNotFound;
  if (walk.volume.empty()) return OpenHostProgram(resolved.host);
  // As for a directory: where the checked path leads now, below the drive's confine, met from
  // there on by the kernel inside it.
  std::error_code error;
  const fs::path below = fs::canonical(resolved.host, error).lexically_relative(walk.confine);
  const fs::path confine = walk.confine.lexically_relative(walk.volume);
  if (error || below.empty() || *below.begin() == ".." || confine.empty() ||
      *confine.begin() == "..") {
    return DosError::FileNotFound;
  }
  return OpenProgramBeneath(walk.volume, confine, below);
}

bool DosFiles::ExistFile(const std::string& path) {
  if (path.empty() || HasWildcard(path)) return false;
  ResolvedPath resolved;
  Walk walk;
  return ResolveParts(path, resolved, walk) == DosError::None && resolved.exists && walk.followed &&
         !resolved.directory;
}

bool DosFiles::ExistFileByName(const std::string& path) {
  if (path.empty() || HasWildcard(path)) return false;
  ResolvedPath resolved;
  Walk walk;
  walk.spellingsOnly = true;
  return ResolveParts(path, resolved, walk) == DosError::None && resolved.exists && walk.followed &&
         !resolved.directory;
}

bool DosFiles::IsDirectory(const std::string& path) {
  if (path.empty() || HasWildcard(path)) return false;
  const DosResult<ResolvedPath> resolved = Resolve(path);
  return resolved && resolved->exists && resolved->directory;
}

DosError DosFiles::ChDir(const std::string& path) {
  ResolvedPath resolved;
  Walk walk;
  const Location& where = walk.where;
  if (path.empty()) return DosError::PathNotFound;
  if (const DosError error = ResolveParts(path, resolved, walk); error != DosError::None) {
    return error == DosError::FileNotFound ? DosError::PathNotFound : error;
  }
  if (!resolved.exists || !resolved.directory) return DosError::PathNotFound;
  DriveState* state = StateFor(where.drive);
  if (state == nullptr) return DosError::InvalidDrive;
  state->dir.clear();
  for (const PathComponent& component : where.dir) state->dir.push_back(component.dos);
  return DosError::None;
}

void DosFiles::EnterDirectory(const std::string& path) {
  if (const DosError code = ChangeDriveAndDirectory(path); code != DosError::None) {
    throw RunTimeError(code, "cannot change to " + path);
  }
}

DosError DosFiles::ChangeDriveAndDirectory(const std::string& path) {
  const DosPath parsed = SplitDosPath(path);
  const DosError error = ChDir(path);
  if (error == DosError::None && parsed.drive != 0) currentDrive_ = parsed.drive;
  return error;
}

std::string DosFiles::CurrentDirectory(char drive) {
  const char letter = drive == 0 ? currentDrive_ : text::UpcaseChar(drive);
  const DriveState* state = StateFor(letter);
  if (state == nullptr) return {};
  std::vector<PathComponent> dir;
  for (const std::string& name : state->dir) dir.push_back({name, name});
  return CanonicalPath(letter, dir);
}

std::string DosFiles::FullPathName(const std::string& path) {
  if (path.empty()) return {};
  Location where;
  DriveState* state = nullptr;
  if (Place(SplitDosPath(path), where, state) != DosError::None) return {};
  return CanonicalPath(where.drive, where.dir);
}

std::optional<DosFiles::Location> DosFiles::LocateAs(const fs::path& target) {
  std::vector<std::pair<char, fs::path>> roots;
  if (network_ != nullptr) {
    for (const NetworkDrive& drive : network_->Drives()) {
      roots.emplace_back(text::UpcaseChar(drive.letter), CanonicalOrNormal(drive.root));
    }
  }
  for (char letter : drives_.Letters()) {
    if (std::none_of(roots.begin(), roots.end(),
                     [&](const auto& r) { return r.first == letter; })) {
      roots.emplace_back(letter, drives_.Find(letter)->root);
    }
  }
  std::sort(roots.begin(), roots.end());
  char best = 0;
  int bestLength = -1;
  fs::path bestRoot;
  for (const auto& [letter, root] : roots) {
    for (const fs::path& form : {root, CanonicalOrNormal(root)}) {
      const int length = PrefixLength(form, target);
      if (length > bestLength) {
        best = letter;
        bestLength = length;
        bestRoot = form;
      }
    }
  }
  if (bestLength < 0) return std::nullopt;

  Location where{best, {}};
  fs::path dir = bestRoot;
  auto element = target.begin();
  for (int i = 0; i < bestLength; ++i) ++element;
  // Names taken without a listing are not known to be there until the whole path is looked at.
  bool unlisted = false;
  for (; element != target.end(); ++element) {
    const std::string name = element->string();
    if (name.empty()) continue;
    // A plain name that keeps its spelling is its own DOS name: the directory need not be read.
    if (IsPlainShortName(name) && KeepsPlainName(dir.native(), name).value_or(false)) {
      const std::string dosName = text::StUpcase(name);
      where.dir.push_back({dosName, dosName});
      dir /= name;
      unlisted = true;
      continue;
    }
    const auto listing = cache_->Get(dir);
    if (!listing) return std::nullopt;
    const auto index = (*listing)->FindHost(name);
    if (!index) return std::nullopt;
    const std::string& dosName = (*listing)->DosName(*index);
    where.dir.push_back({dosName, dosName});
    dir /= name;
  }
  struct stat info {};
  if (unlisted && ::lstat(dir.c_str(), &info) != 0) return std::nullopt;
  return where;
}

std::optional<DosFiles::Location> DosFiles::Locate(const fs::path& host) {
  if (host.empty()) return std::nullopt;
  std::error_code error;
  const fs::path absolute = fs::absolute(host, error);
  if (error) return std::nullopt;
  // The path as written first, so that /bin/sh stays C:\BIN\SH; the canonical form reaches a
  // drive whose root was given through a link.
  if (auto where = LocateAs(NormalRoot(absolute))) return where;
  return LocateAs(CanonicalOrNormal(absolute));
}

std::optional<std::string> DosFiles::DosPathOf(const fs::path& host) {
  const auto where = Locate(host);
  if (!where) return std::nullopt;
  return CanonicalPath(where->drive, where->dir);
}

std::string DosFiles::ProgramPath() {
  const auto where = Locate(programHostPath_);
  if (!where) return {};
  // Files beside the program (its colour library) are looked up through its directory next.
  if (DriveState* state = StateFor(where->drive); state != nullptr && !where->dir.empty()) {
    RememberDirectory(*state, where->dir, where->dir.size() - 1, programHostPath_.parent_path());
  }
  return CanonicalPath(where->drive, where->dir);
}

void DosFiles::RememberDirectory(const DriveState& state, const std::vector<PathComponent>& dir,
                                 std::size_t count, const fs::path& host) {
  struct stat info {};
  if (count == 0 || ::stat(host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  if (knownDirs_.size() >= kMaxKnownDirs) knownDirs_.clear();
  knownDirs_[KnownDirKey(state.root.native(), dir, count)] =
      KnownDir{host.native(), info.st_dev, info.st_ino};
}

void DosFiles::ChildEnded() {
  if (network_ != nullptr) network_->ChildEnded();
}

std::string DosFiles::GetEnvironmentString(const std::string& name) {
  if (const auto it = environment_.find(name); it != environment_.end()) return it->second;
  return {};
}

std::string DosFiles::InteractiveShell() {
  if (std::string comspec = GetEnvironmentString("COMSPEC"); !comspec.empty()) return comspec;
  return DosPathOf(dos::InteractiveShell(environment_, programHostPath_)).value_or("");
}

bool DosFiles::IsOwnProgram(const std::string& path) {
  const std::optional<fs::path> host = HostPath(path);
  return host && SameFile(*host, programHostPath_);
}

DosResult<std::shared_ptr<DirSearch>> DosFiles::StartSearch(const std::string& pattern,
                                                            std::uint8_t attr) {
  std::string dirText;
  std::string mask;
  const std::size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string::npos) {
    dirText = pattern.substr(0, cut + 1);
    mask = pattern.substr(cut + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    dirText = pattern.substr(0, 2);
    mask = pattern.substr(2);
  } else {
    dirText = ".";
    mask = pattern;
  }
  ResolvedPath dir;
  Walk walk;
  if (const DosError error = ResolveParts(dirText, dir, walk); error != DosError::None) {
    return error == DosError::FileNotFound ? DosError::PathNotFound : error;
  }
  if (!dir.exists || !dir.directory) return DosError::PathNotFound;
  const auto padded = PaddedMask(mask);
  if (!padded) return DosError::NoMoreFiles;
  DosResult<DirCache::Listing> listing =
      walk.statted ? cache_->Get(dir.host, walk.info) : cache_->Get(dir.host);
  if (!listing) return listing.Error();
  return std::make_shared<DirSearch>(
      DirSearch{*std::move(listing), dir.host.native(), *padded, attr, 0, walk.confine});
}

DosResult<SearchRec> DosFiles::FindFirst(const std::string& pattern, std::uint8_t attr) {
  DosResult<std::shared_ptr<DirSearch>> search = StartSearch(pattern, attr);
  if (!search) return search.Error();
  SearchRec rec;
  rec.search = *std::move(search);
  if (const DosError error = FindNext(rec); error != DosError::None) return error;
  return rec;
}

bool DosFiles::Record(const DirSearch& search, std::size_t index, int dirFd, SearchRec& rec,
                      bool named) {
  const DirListing& listing = *search.listing;
  if (!listing.Matches(index, search.mask)) return false;
  const std::string_view hostName = listing.HostName(index);
  // Below an open directory the name alone is looked up, not the whole path again.
  std::string host;
  if (dirFd == AT_FDCWD) host = Join(search.dir, hostName);
  const char* name = dirFd == AT_FDCWD ? host.c_str() : listing.HostNameZ(index);
  const auto hostPath = [&]() -> const std::string& {
    if (host.empty()) host = Join(search.dir, hostName);
    return host;
  };
  struct stat info {};
  if (!search.confine.empty() && ::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(info.st_mode) && !InsideVolume(search.confine, hostPath())) {
    return false;
  }
  // An entry removed since the scan is passed over; a dangling link is listed as itself.
  std::uint8_t extended = 0;
  if (::fstatat(dirFd, name, &info, 0) == 0) {
    const auto held = attrs_->Held(info);
    extended = held ? *held : attrs_->Read(hostPath(), info);
  } else if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    extended = DosAttribBits(hostPath().c_str());
  } else {
    return false;
  }
  const std::uint8_t attr = StatAttributes(hostName, info) | extended;
  if ((attr & (Hidden | SysFile | Directory) & ~search.attr) != 0) return false;
  rec.Attr = attr;
  rec.Time = PackedDosTime(info.st_mtime);
  rec.Size = S_ISREG(info.st_mode) ? static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                         static_cast<std::uint64_t>(info.st_size), 0xFFFFFFFFu))
                                   : 0;
  if (named) rec.Name = listing.DosName(index);
  return true;
}

bool DosFiles::FindAny(const std::string& pattern, std::uint8_t attr) {
  const DosResult<std::shared_ptr<DirSearch>> started = StartSearch(pattern, attr);
  if (!started) return false;
  const DirSearch& search = **started;
  SearchRec rec;
  for (std::size_t i = 0; i < search.listing->Size(); ++i) {
    if (Record(search, i, AT_FDCWD, rec, false)) return true;
  }
  return false;
}

DosError DosFiles::FindNext(SearchRec& rec) {
  if (!rec.search) return DosError::NoMoreFiles;
  DirSearch& search = *rec.search;
  while (search.next < search.listing->Size()) {
    if (Record(search, search.next++, AT_FDCWD, rec)) return DosError::None;
  }
  rec.search.reset();
  return DosError::NoMoreFiles;
}

std::vector<SearchRec> DosFiles::FindAll(const std::string& pattern, std::uint8_t attr) {
  std::vector<SearchRec> found;
  const DosResult<std::shared_ptr<DirSearch>> started = StartSearch(pattern, attr);
  if (!started) return found;
  const std::shared_ptr<DirSearch>& search = *started;
  // Without the directory open, each entry is looked up by its whole path.
  const posix::UniqueFd dirFd(::open(search->dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  SearchRec rec;
  for (std::size_t i = 0; i < search->listing->Size(); ++i) {
    if (Record(*search, i, dirFd ? dirFd.Get() : AT_FDCWD, rec)) found.push_back(std::move(rec));
  }
  return found;
}

FileSearch DosFiles::SearchFiles(const std::string& pattern, std::uint8_t attr) {
  const DosResult<std::shared_ptr<DirSearch>> started = StartSearch(pattern, attr);
  if (!started) return {};
  const std::shared_ptr<DirSearch>& search = *started;
  posix::UniqueFd opened(::open(search->dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened) return {};
  const int dirFd = opened.Get();
  const DirListing& listing = *search->listing;
  // With every kind of entry asked for, no attribute can leave one out; on a network volume a
  // link out of it still must be, so each entry is looked at there.
  const bool everyKind =
      (Hidden | SysFile | Directory) == (attr & (Hidden | SysFile | Directory)) &&
      search->confine.empty();
  std::vector<std::size_t> listed;
  SearchRec rec;
  for (std::size_t i = 0; i < listing.Size(); ++i) {
    if (everyKind ? listing.Matches(i, search->mask) : Record(*search, i, dirFd, rec, false)) {
      listed.push_back(i);
    }
  }
  struct stat dirInfo {};
  if (::fstat(dirFd, &dirInfo) == 0) cache_->Forget(dirInfo);
  return FileSearch(std::move(opened), SearchNames(search->listing, std::move(listed)));
}

DosResult<std::vector<ShortName>> DosFiles::ListNames(const fs::path& hostDir) {
  const auto listing = cache_->Get(hostDir);
  if (!listing) return listing.Error();
  return (*listing)->ByDosName();
}

const DosStats& DosFiles::Stats() const {
  return cache_->Stats();
}

}  // namespace lanrover::dos
