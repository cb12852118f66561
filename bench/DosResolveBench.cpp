#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/dos/DosFiles.h"
#include "platform/dos/ShortNames.h"
#include "platform/dos/detail/DirCache.h"

namespace {

namespace fs = std::filesystem;
using lanrover::dos::DosFiles;
using lanrover::dos::DriveTable;

constexpr int kEntries = 10000;

// A directory of 10,000 host names that all need aliases, made once and removed at exit.
class BigDirectory {
 public:
  BigDirectory() {
    std::string pattern = (fs::temp_directory_path() / "lanrover-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directory(root_ / "big");
    for (int i = 0; i < kEntries - 1; ++i) {
      std::ofstream(root_ / "big" / ("long file name " + std::to_string(i) + ".data"));
    }
    std::ofstream(root_ / "big" / "target.dat");
    // A listing scanned while the directory's times are within the racy window is scanned
    // again; a real set directory is seldom that fresh, so let it age past the window.
    std::this_thread::sleep_for(lanrover::dos::DirCache::kRacyWindow +
                                std::chrono::milliseconds(100));
    table_.Set('C', lanrover::dos::Drive{root_});
  }
  ~BigDirectory() {
    std::error_code error;
    fs::remove_all(root_, error);
  }
  DosFiles MakeDos() const { return DosFiles(table_, root_, root_ / "prog", {}); }
  std::string AliasPath(int i) const {
    return "C:\\BIG\\" + lanrover::dos::AliasOf("long file name " + std::to_string(i) + ".data");
  }

 private:
  fs::path root_;
  DriveTable table_;
};

const BigDirectory& Big() {
  static const BigDirectory big;
  return big;
}

void Report(benchmark::State& state, const DosFiles& dos, std::uint64_t scansBefore,
            std::uint64_t hitsBefore) {
  const auto& stats = dos.Stats();
  state.counters["scans"] = static_cast<double>(stats.directoryScans - scansBefore);
  state.counters["scans/iter"] = benchmark::Counter(
      static_cast<double>(stats.directoryScans - scansBefore), benchmark::Counter::kAvgIterations);
  state.counters["hits/iter"] = benchmark::Counter(
      static_cast<double>(stats.cacheHits - hitsBefore), benchmark::Counter::kAvgIterations);
}

// An alias in a directory of 10,000 entries with the cache warm: no scan at all.
void BM_ResolveAliasWarm(benchmark::State& state) {
  DosFiles dos = Big().MakeDos();
  const std::string path = Big().AliasPath(5000);
  if (!dos.ExistFile(path)) state.SkipWithError("alias does not resolve");
  const auto scans = dos.Stats().directoryScans;
  const auto hits = dos.Stats().cacheHits;
  for (auto _ : state) benchmark::DoNotOptimize(dos.HostPath(path));
  Report(state, dos, scans, hits);
}
BENCHMARK(BM_ResolveAliasWarm);

// Resolves path with a fresh DosFiles, so a cold cache, on each iteration.
void ResolveCold(benchmark::State& state, const std::string& path) {
  std::uint64_t scans = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DosFiles dos = Big().MakeDos();
    const auto before = dos.Stats().directoryScans;
    state.ResumeTiming();
    benchmark::DoNotOptimize(dos.HostPath(path));
    scans += dos.Stats().directoryScans - before;
  }
  state.counters["scans/iter"] =
      benchmark::Counter(static_cast<double>(scans), benchmark::Counter::kAvgIterations);
}

// The same with a cold cache: one scan and the 8.3 names of all 10,000 entries per lookup.
void BM_ResolveAliasCold(benchmark::State& state) {
  ResolveCold(state, Big().AliasPath(5000));
}
BENCHMARK(BM_ResolveAliasCold)->Unit(benchmark::kMillisecond);

// A name whose lower-case spelling exists takes the fast path even with a cold cache.
void BM_ResolvePlainNameCold(benchmark::State& state) {
  ResolveCold(state, "C:\\BIG\\TARGET.DAT");
}
BENCHMARK(BM_ResolvePlainNameCold);

// A directory search over the 10,000 entries with the cache warm.
void BM_FindAllWarm(benchmark::State& state) {
  DosFiles dos = Big().MakeDos();
  dos.FindAll("C:\\BIG\\*.DAT", lanrover::dos::AnyFile);
  const auto scans = dos.Stats().directoryScans;
  const auto hits = dos.Stats().cacheHits;
  for (auto _ : state) benchmark::DoNotOptimize(dos.FindAll("C:\\BIG\\*.DAT", 0));
  Report(state, dos, scans, hits);
}
BENCHMARK(BM_FindAllWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
