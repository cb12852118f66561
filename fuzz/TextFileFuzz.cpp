// Arbitrary bytes as a text file: every line holds at most 255 characters and no line end, and
// the reader reaches the end of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDir.h"
#include "platform/dos/TextFile.h"

namespace {

namespace fs = std::filesystem;

class Scratch {
 public:
  fs::path File() const { return scratch_.Path() / "INPUT.TXT"; }

 private:
  ScratchDir scratch_;
};

const Scratch& TheScratch() {
  static const Scratch scratch;
  return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = TheScratch().File();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  lanrover::dos::TextFile text;
  if (text.OpenHost(file) != lanrover::dos::DosError::None) std::abort();
  std::size_t lines = 0;
  while (!text.Eof()) {
    const lanrover::dos::DosResult<std::string> read = text.ReadLine();
    if (!read) std::abort();
    const std::string& line = *read;
    if (line.size() > lanrover::dos::TextFile::kMaxLine) std::abort();
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    if (++lines > size) std::abort();
  }
  return 0;
}
