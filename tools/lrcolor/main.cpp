// lrcolor: writes a colour library from a readable description, and prints one back.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ColorDescription.h"
#include "buildinfo/BuildInfo.h"
#include "config/LoadDiag.h"
#include "platform/crt/Cp437.h"
#include "platform/dos/DosFiles.h"
#include "platform/lib/FileIdStream.h"
#include "platform/lib/LibraryWriter.h"
#include "platform/lib/LoadableColorSet.h"
#include "platform/lib/OpLibrary.h"
#include "platform/lib/StreamStatus.h"
#include "platform/text/Strings.h"

namespace lanrover::lrcolor {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// As the launcher opens the library.
constexpr std::uint16_t kLibBufferSize = 1024;

// Hands code back, so that a caller can print the text and end with the exit code in one
// statement.
int Usage(std::ostream& out, int code) {
  out << "Usage:\n"
         "  lrcolor build DESCRIPTION OUT.OPL   write a colour library from a description\n"
         "  lrcolor dump FILE.OPL               print a colour library as a description\n"
         "  lrcolor --help | --version\n"
         "\n"
         "A description names a set on a line of its own ([CSMenu]) and gives its fields\n"
         "as FIELD = COLOUR MONO in hexadecimal (Text = 70 07); fields not given keep the\n"
         "built-in value. Sets: "
      << KnownSetNames()
      << ".\n"
         "Exit codes: 0 done, 1 a file or an entry could not be read, 2 wrong usage.\n";
  return code;
}

// The description is read to its end before the output is opened, so one with an error leaves an
// existing library as it was.
int Build(const std::string& descriptionPath, const std::string& outPath) {
  std::ifstream in(descriptionPath);
  if (!in) {
    std::cerr << "lrcolor: cannot read " << descriptionPath << "\n";
    return kExitFailed;
  }
  std::vector<ColorEntry> entries;
  try {
    entries = ParseDescription(in, descriptionPath);
  } catch (const DescriptionError& error) {
    std::cerr << "lrcolor: " << error.what() << "\n";
    return kExitFailed;
  }
  lib::LibraryWriter writer;
  // The two stored kinds match the two alternatives of ColorEntry::colors; a third alternative
  // would need its own registration and its own branch in the loop below.
  writer.RegisterHier(lib::LoadableColorSetStream);
  writer.RegisterHier(config::LoadabledButtonColorSetStream);
  for (const ColorEntry& entry : entries) {
    // The launcher looks names up in upper case.
    const std::string name = text::StUpcase(entry.name);
    if (const auto* colors = std::get_if<crt::ColorSet>(&entry.colors)) {
      writer.Add(name, lib::LoadableColorSet(*colors));
    } else {
      writer.Add(name,
                 config::LoadabledButtonColorSet(std::get<crt::DialogColorSet>(entry.colors)));
    }
  }
  const std::string bytes = writer.Bytes();
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test because buffered bytes may reach the disk only now, and a full disk
  // shows only then. A failed open is caught here too: the stream stays in its failed state
  // through the write.
  out.close();
  if (!out) {
    std::cerr << "lrcolor: cannot write " << outPath << "\n";
    return kExitFailed;
  }
  // Not an error: the launcher keeps the built-in colours of such a set, after a popup.
  for (std::string_view name : SetsLeftOut(entries)) {
    std::cerr << "lrcolor: warning: " << outPath << " has no [" << name
              << "]: the launcher will show \"Failed to read [" << name
              << "] Status = " << lib::StreamStatus::EntryNotFound
              << "\" at start-up and keep its built-in colours\n";
  }
  return kExitOk;
}

// What reading one entry gave: its status, and the colours when it held some.
struct EntryRead {
  lib::StreamStatus status = lib::StreamStatus::Ok;
  std::optional<ColorEntry> entry;
};

// Reads the entry called entry.name as a Loadable and takes its colours through the member
// pointer. The entry passed in supplies the name, and its built-in colours are replaced. A good
// status with no object leaves read.entry empty, which Dump notes without counting it as a
// failure.
template <typename Loadable, typename Colors>
EntryRead ReadEntry(lib::OpLibrary& library, ColorEntry entry, Colors Loadable::*colors) {
  std::unique_ptr<Loadable> object;
  library.GetEntry(entry.name, object);
  EntryRead read{library.GetStatus(), std::nullopt};
  if (read.status == lib::StreamStatus::Ok && object != nullptr) {
    entry.colors = object.get()->*colors;
    read.entry = std::move(entry);
  }
  return read;
}

int Dump(const char* argv0, const std::string& path) {
  // An optional, so that the object can be made inside the try block and still be used after it.
  std::optional<dos::DosFiles> dos;
  try {
    dos.emplace(dos::DosFiles::FromHost(argv0));
  } catch (const std::exception& error) {
    std::cerr << "lrcolor: " << error.what() << "\n";
    return kExitFailed;
  }
  const std::optional<std::string> dosPath = dos->DosPathOf(std::filesystem::absolute(path));
  // Having no DOS path can mean a missing file or one outside the drives. The missing file is
  // tested first, so that it is not reported as a drive problem.
  if (!dosPath && !std::filesystem::exists(path)) {
    std::cerr << "lrcolor: cannot read " << path << ": no such file\n";
    return kExitFailed;
  }
  if (!dosPath) {
    std::cerr << "lrcolor: " << path << " is on no DOS drive (see LANROVER_DRIVES)\n";
    return kExitFailed;
  }
  lib::OpLibrary library;
  if (!library.Init(*dos, *dosPath, lib::kOpenReadOnly, kLibBufferSize, "")) {
    std::cerr << "lrcolor: " << path
              << ": not a readable library, Status = " << library.InitStatus() << "\n";
    return kExitFailed;
  }
  library.RegisterHier(lib::LoadableColorSetStream);
  library.RegisterHier(config::LoadabledButtonColorSetStream);

  int result = kExitOk;
  std::vector<ColorEntry> entries;
  std::set<std::string> seen;
  // Entry names come from the file: they reach the terminal as their glyphs, never as controls.
  const auto note = [&](const std::string& text) {
    std::cerr << "lrcolor: " << path << ": " << crt::GlyphsUtf8(text) << "\n";
  };
  for (const lib::DirEntry& record : library.Directory()) {
    const std::string name = record.Name();
    // The launcher reads only the first record of a name, and only upper-case names.
    if (!seen.insert(name).second) {
      note("entry " + name + " again: only the first is read");
      continue;
    }
    if ((record.deFlags & lib::deDeleted) != 0) {
      note("entry " + name + " is deleted");
      continue;
    }
    std::optional<ColorEntry> known = KnownSet(name);
    // KnownSet takes any case, so it alone would let "CSMenu" through. Comparing with the
    // upper-case form, "CSMENU", refuses it.
    if (!known || text::StUpcase(known->name) != name) {
      note("entry " + name + " is not a colour set the launcher reads");
      continue;
    }
    // The name decides the kind of set, not the record. The member pointer passed then fixes the
    // type ReadEntry asks the library for.
    const bool buttons = std::holds_alternative<crt::DialogColorSet>(known->colors);
    EntryRead read = buttons
                         ? ReadEntry(library, *known, &config::LoadabledButtonColorSet::LDColors)
                         : ReadEntry(library, *known, &lib::LoadableColorSet::lcsColors);
    if (read.status != lib::StreamStatus::Ok) {
      note("failed to read [" + known->name + "] Status = " + lib::to_string(read.status));
      // One bad entry sets the exit code but does not stop the loop; the entries that can be read
      // are still printed.
      result = kExitFailed;
    } else if (!read.entry) {
      note("entry " + name + " holds no colours: the launcher keeps the built-in set");
    } else {
      entries.push_back(std::move(*read.entry));
    }
  }
  PrintDescription(std::cout, entries);
  // Flushed before the test, since a failure to write buffered text may show only here. This
  // failure returns at once, whatever result holds.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "lrcolor: cannot write the description\n";
    return kExitFailed;
  }
  return result;
}

}  // namespace
}  // namespace lanrover::lrcolor

int main(int argc, char** argv) {
  using namespace lanrover::lrcolor;
  // The program name is left out, so the counts below are the command word plus its operands. They
  // must match exactly: "build" with one path falls through to the usage text on the error stream.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "build") {
    return Build(args[1], args[2]);
  }
  if (args.size() == 2 && args[0] == "dump") {
    return Dump(argv[0], args[1]);
  }
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help" || args[0] == "help")) {
    return Usage(std::cout, kExitOk);
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << lanrover::buildinfo::VersionLine("lrcolor");
    return kExitOk;
  }
  return Usage(std::cerr, kExitUsage);
}
