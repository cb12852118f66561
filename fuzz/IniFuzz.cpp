// Arbitrary bytes as an INI file read through the DOS layer: every look-up gives a trimmed
// value of at most 254 characters without line ends (a stored line keeps 255, and "=" goes before
// the value), or the default.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ScratchDir.h"
#include "config/IniTools.h"
#include "platform/dos/DosFiles.h"
#include "platform/dos/TextFile.h"

namespace {

namespace fs = std::filesystem;
using namespace lanrover;

class Scratch {
 public:
  Scratch() {
    dos::DriveTable table;
    table.Set('C', dos::Drive{scratch_.Path(), false});
    dos_ = std::make_unique<dos::DosFiles>(table, scratch_.Path(), scratch_.Path() / "lanrover",
                                           std::map<std::string, std::string>{});
  }
  fs::path File() const { return scratch_.Path() / "INPUT.SET"; }
  dos::DosFiles& Dos() const { return *dos_; }

 private:
  ScratchDir scratch_;
  std::unique_ptr<dos::DosFiles> dos_;
};

const Scratch& TheScratch() {
  static const Scratch scratch;
  return scratch;
}

void Check(const config::TIni& ini, std::string_view Title, std::string_view Group) {
  const std::string value = ini.GetProfileString(Title, Group, "\x01");
  if (value.empty() || value.size() > dos::TextFile::kMaxLine - 1) std::abort();
  if (value == "\x01") return;
  if (static_cast<unsigned char>(value.front()) <= 32) std::abort();
  if (static_cast<unsigned char>(value.back()) <= 32) std::abort();
  if (value.find_first_of("\r\n\x1a") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch& scratch = TheScratch();
  {
    std::ofstream out(scratch.File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const config::TIni ini(scratch.Dos(), "C:\\INPUT.SET");
  for (std::string_view key :
       {"SERVER", "USER", "PASSWORD", "NAME", "ROOT", "PROGRAM", "PROGPASS", "CMDLINE", ""}) {
    Check(ini, key, "[SETUP]");
  }
  // The file's own first lines as sections and keys, so that matches are found too.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (int n = 0; n < 16 && start < text.size(); ++n) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view line = text.substr(start, std::min<std::size_t>(end - start, 300));
    Check(ini, line.substr(0, std::min(line.find('='), line.size())), line);
    Check(ini, line.substr(0, std::min(line.find('='), line.size())), "SETUP");
    start = end + 1;
  }
  return 0;
}
