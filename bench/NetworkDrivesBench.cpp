#include <benchmark/benchmark.h>

#include <stdexcept>

#include "platform/netware/EmulatedNetwork.h"
#include "support/TempNetwork.h"

namespace {

using lanrover::testsupport::TempNetwork;

// The DOS layer asks the network for its drives at every drive query: one workstation with two
// mapped drives, its state unchanged between the asks.
void BM_DrivesOfAnUnchangedState(benchmark::State& run) {
  TempNetwork network;
  const auto station = network.Workstation(1);
  std::uint16_t slot = 0;
  std::string as;
  if (!station->AutoLogin("ADMIN", "Secret", "FS1", slot, as, false).Ok() ||
      !station->MapDrive('Y', "SYS:APPS", "FS1", true).Ok() ||
      !station->MapDrive('X', "DATA:", "FS1", true).Ok()) {
    throw std::runtime_error("the bench network cannot be set up");
  }
  for (auto _ : run) benchmark::DoNotOptimize(station->Drives());
}
BENCHMARK(BM_DrivesOfAnUnchangedState);

}  // namespace

BENCHMARK_MAIN();
