// BuildItemList over a directory of 10,000 set files, beside reading the same files without
// parsing them: through the same DOS layer, and straight from the host.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/dos/DosFiles.h"
#include "platform/dos/TextFile.h"
#include "platform/dos/detail/DirCache.h"
#include "setmenu/SetMenu.h"
#include "support/LauncherWorld.h"

namespace {

namespace fs = std::filesystem;
using namespace lanrover;

constexpr int kSets = 10000;
// Deep and lower case on disk, as a real site's set directory is.
constexpr const char* kSetDir = "C:\\SRV\\APPS\\TREE\\SETS10K\\";
constexpr const char* kSetHostDir = "srv/apps/tree/sets10k";

// A drive C: on a temporary directory holding the set directory with kSets set files, and the
// set-menu object over it. Made once for every benchmark of the run.
struct SetWorld {
  SetWorld() : root(launcher.drives.C().Path()), files(&launcher.drives.Dos()) {
    fs::create_directories(root / kSetHostDir);
    for (int i = 0; i < kSets; ++i) {
      std::array<char, 16> name{};
      std::snprintf(name.data(), name.size(), "app%05d.set", i);
      std::ofstream out(root / kSetHostDir / name.data(), std::ios::binary);
      out << "[SETUP]\nSERVER=FS1\nUSER=GUEST\nPASSWORD=!pb`obq\nNAME=Application " << i
          << "\nROOT=SYS:APPS\\APP" << i << "\nPROGRAM=APP.EXE\nCMDLINE=/X\n";
    }
    // A listing or attribute read while its times are within the racy window is read again; a
    // real set directory is seldom that fresh, so let the files age past the window.
    std::this_thread::sleep_for(dos::DirCache::kRacyWindow + std::chrono::milliseconds(100));
    menu = std::make_unique<setmenu::SetMenuerType>(launcher.platform, launcher.setup,
                                                    launcher.dialog, launcher.swap);
  }

  testsupport::LauncherWorld launcher;
  fs::path root;
  dos::DosFiles* files;
  std::unique_ptr<setmenu::SetMenuerType> menu;
};

SetWorld& World() {
  static SetWorld world;
  return world;
}

void BM_BuildItemList(benchmark::State& state) {
  SetWorld& world = World();
  for (auto _ : state) {
    world.menu->BuildItemList(kSetDir);
    if (world.menu->ItemCount() != kSets) state.SkipWithError("set list incomplete");
    benchmark::DoNotOptimize(world.menu->Sets().Items().data());
  }
  state.SetItemsProcessed(state.iterations() * kSets);
}

// The same directory search and the same line reads, without the INI reader or the values.
void BM_ReadThroughDosLayer(benchmark::State& state) {
  SetWorld& world = World();
  for (auto _ : state) {
    std::size_t bytes = 0;
    int count = 0;
    for (const dos::SearchRec& rec :
         world.files->FindAll(std::string(kSetDir) + "*.SET", dos::AnyFile)) {
      dos::TextFile file;
      if (file.Open(*world.files, kSetDir + rec.Name) != dos::DosError::None) continue;
      while (!file.Eof()) {
        const dos::DosResult<std::string> line = file.ReadLine();
        if (!line) break;
        bytes += line->size();
      }
      ++count;
    }
    if (count != kSets) state.SkipWithError("files missing");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kSets);
}

// The directory search alone: what every way through the DOS layer pays first.
void BM_FindAllOnly(benchmark::State& state) {
  SetWorld& world = World();
  for (auto _ : state) {
    const auto found = world.files->FindAll(std::string(kSetDir) + "*.SET", dos::AnyFile);
    if (found.size() != kSets) state.SkipWithError("files missing");
    benchmark::DoNotOptimize(found.data());
  }
  state.SetItemsProcessed(state.iterations() * kSets);
}

// The resolution of each found name alone: what every open through the DOS layer pays before
// the host open.
void BM_ResolveOnly(benchmark::State& state) {
  SetWorld& world = World();
  const auto found = world.files->FindAll(std::string(kSetDir) + "*.SET", dos::AnyFile);
  if (found.size() != kSets) state.SkipWithError("files missing");
  for (auto _ : state) {
    for (const dos::SearchRec& rec : found) {
      const dos::DosResult<dos::ResolvedPath> resolved = world.files->Resolve(kSetDir + rec.Name);
      if (!resolved) state.SkipWithError("lost");
      benchmark::DoNotOptimize(resolved ? resolved->host.c_str() : nullptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSets);
}

// Listing and reading the host files whole, with no DOS layer at all.
void BM_ReadHostFiles(benchmark::State& state) {
  SetWorld& world = World();
  std::array<char, 4096> buffer{};
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(world.root / kSetHostDir)) {
      const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        bytes += static_cast<std::size_t>(n);
      }
      ::close(fd);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kSets);
}

BENCHMARK(BM_BuildItemList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadThroughDosLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHostFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
