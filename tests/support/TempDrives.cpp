/*
 * Lays DOS drives over real host directories. TempDir makes a uniquely named directory and owns it
 * until its destructor; TempDrives puts one behind C: and, on request, another behind D:. The
 * drive table is filled first and the start directory made next, because the DosFiles built last
 * is given both.
 */
#include "support/TempDrives.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace lanrover::testsupport {

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace fs = std::filesystem;

TempDir::TempDir() : TempDir(fs::temp_directory_path()) {}

TempDir::TempDir(const fs::path& parent) {
  std::string pattern = (parent / "lanrover-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
  // real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  // Tests take permissions away; give them back so that everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Changing permissions follows a link and would reach its target, perhaps outside this
    // directory. A directory gets its rights back before the next increment tries to enter it.
    if (!it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(path_, error);
}

fs::path TempDir::MakeFile(const fs::path& relative, std::string_view content) {
  const fs::path path = path_ / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path;
}

fs::path TempDir::MakeDir(const fs::path& relative) {
  const fs::path path = path_ / relative;
  fs::create_directories(path);
  return path;
}

TempDrives::TempDrives(TempDrivesOptions options) : options_(std::move(options)) {
  table_.Set('C', dos::Drive{c_.Path(), false});
  if (options_.withD) {
    d_ = std::make_unique<TempDir>();
    table_.Set('D', dos::Drive{d_->Path(), false});
  }
  const TempDir& startRoot = options_.startDrive == 'D' && d_ ? *d_ : c_;
  // Asking for D: without withD has fallen back to c_ above and ends here, as does any letter
  // other than C and D.
  if (options_.startDrive != 'C' && &startRoot == &c_) {
    throw std::invalid_argument("the start drive is neither C: nor a D: that was asked for");
  }
  const fs::path start =
      options_.startDir.empty() ? startRoot.Path() : startRoot.Path() / options_.startDir;
  fs::create_directories(start);
  dos_ = std::make_unique<dos::DosFiles>(MakeDos(start));
}

dos::DosFiles TempDrives::MakeDos(const fs::path& hostCwd) const {
  // A relative name such as "lanrover" lands below the root of C:; an absolute host path is taken
  // as it is.
  const fs::path program =
      options_.programFile.is_absolute() ? options_.programFile : c_.Path() / options_.programFile;
  return dos::DosFiles(table_, hostCwd, program, options_.environment, options_.network);
}

}  // namespace lanrover::testsupport
