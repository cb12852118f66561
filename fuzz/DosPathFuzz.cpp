// Arbitrary DOS path text against a small temporary drive C:. The input is split at NUL bytes:
// the first part is a path, the rest are host names for the 8.3 naming. Nothing may crash,
// the canonical form must be stable, and no path may resolve outside the drive's directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/ShortNames.h"
#include "platform/text/Paths.h"

namespace {

namespace fs = std::filesystem;
using namespace lanrover;

// A temporary directory served as drive C:. Its entries mix names that already fit 8.3 with ones
// that are too long, hold spaces or start with a dot, so that look-ups also meet host names
// needing a short name.
class World {
 public:
  World() {
    fs::create_directories(scratch_.Path() / "Sets" / "long directory name");
    for (const char* name : {"Sets/WORD.SET", "Sets/long name.set", "Sets/.hidden", "README"}) {
      std::ofstream(scratch_.Path() / name) << "x\n";
    }
    table_.Set('C', dos::Drive{scratch_.Path()});
  }
  const fs::path& Root() const { return scratch_.Path(); }
  dos::DosFiles MakeDos() const {
    return dos::DosFiles(table_, scratch_.Path(), scratch_.Path() / "README", {});
  }

 private:
  ScratchDir scratch_;
  dos::DriveTable table_;
};

// Built on the first call and shared by every later input, so the directory tree is made once per
// run and not once per input.
const World& TheWorld() {
  static const World world;
  return world;
}

// Normalising folds each ".." by text alone: root/Sets/../../x becomes a path beside root, which
// no longer begins with the root's text and so aborts.
void CheckInside(const fs::path& host) {
  const std::string root = TheWorld().Root().string();
  const std::string text = host.lexically_normal().string();
  if (text.compare(0, root.size(), root) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  const std::string& path = parts.front();

  dos::DosFiles dos = TheWorld().MakeDos();
  const std::string full = dos.FullPathName(path);
  if (!full.empty()) {
    if (full.size() < 3 || full[1] != ':' || full[2] != '\\') std::abort();
    if (dos.FullPathName(full) != full) std::abort();
  }
  if (const auto host = dos.HostPath(path)) CheckInside(*host);
  dos.ExistFile(path);
  dos.IsDirectory(path);
  // Comes after the checks above because a new current directory changes what a relative path
  // means; FindAll below already runs from it.
  if (dos.ChDir(path) == dos::DosError::None) {
    if (const auto here = dos.HostPath(".")) CheckInside(*here);
  }
  for (const auto& rec : dos.FindAll(path, dos::AnyFile)) {
    if (!dos::DosNameOf(rec.Name)) std::abort();
  }
  text::CleanPathName(path);
  text::JustPathname(path);
  text::ForceExtension(path, "SET");
  if (const auto mask = dos::PaddedMask(path); mask && mask->size() != 11) std::abort();

  std::vector<std::string> names(parts.begin() + 1, parts.end());
  std::set<std::string> unique(names.begin(), names.end());
  // Adjacent NULs give empty names, and the set has dropped repeats: parts p, b, "", b leave only
  // b to be named.
  unique.erase("");
  const auto assigned = dos::AssignShortNames({unique.begin(), unique.end()});
  std::set<std::string> dosNames;
  for (const auto& name : assigned) {
    // The insert fails for a short name already handed out, so two host names sharing one abort
    // too.
    if (!dos::DosNameOf(name.dosName) || !dosNames.insert(name.dosName).second) std::abort();
  }
  return 0;
}
