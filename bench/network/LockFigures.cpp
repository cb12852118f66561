#include "LockFigures.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lanrover::netbench {

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

namespace {

// order: the holds in the order they were taken.
void InTurn(const std::vector<LockHold>& order, LockFigures& figures) {
  constexpr std::int64_t kSlack = 1'000'000;
  std::vector<std::size_t> byAsk(order.size());
  for (std::size_t i = 0; i < byAsk.size(); ++i) byAsk[i] = i;
  std::sort(byAsk.begin(), byAsk.end(),
            [&](std::size_t a, std::size_t b) { return order[a].asked < order[b].asked; });
  std::vector<std::size_t> rank(order.size());
  for (std::size_t r = 0; r < byAsk.size(); ++r) rank[byAsk[r]] = r;
  std::vector<bool> done(order.size());
  std::size_t first = 0;  // the earliest asker not yet served
  std::size_t outOfTurn = 0;
  std::vector<double> inTurn;
  for (std::size_t i = 0; i < order.size(); ++i) {
    while (first < done.size() && done[first]) ++first;
    const std::size_t r = rank[i];
    if (first < r && order[byAsk[first]].asked + kSlack < order[i].asked) ++outOfTurn;
    done[r] = true;
    inTurn.push_back(static_cast<double>(order[i].taken - order[byAsk[i]].asked) / 1e9);
  }
  figures.outOfTurnShare =
      order.empty() ? 0 : static_cast<double>(outOfTurn) / static_cast<double>(order.size());
  figures.medianInTurnWait = Median(inTurn);
  figures.worstInTurnWait = inTurn.empty() ? 0 : *std::max_element(inTurn.begin(), inTurn.end());
}

}  // namespace

LockFigures FiguresOf(const std::vector<WorkerResult>& results) {
  LockFigures figures;
  std::vector<double> waits;
  std::vector<double> holds;
  // +1/-1 steps of the number waiting and the number holding, swept in time order.
  std::vector<std::pair<std::int64_t, std::pair<int, int>>> steps;
  for (const WorkerResult& result : results) {
    for (const LockHold& hold : result.holds) {
      waits.push_back(static_cast<double>(hold.taken - hold.asked) / 1e9);
      holds.push_back(static_cast<double>(hold.released - hold.taken) / 1e9);
      steps.push_back({hold.asked, {1, 0}});
      steps.push_back({hold.taken, {-1, 1}});
      steps.push_back({hold.released, {0, -1}});
    }
  }
  if (results.empty() || waits.empty()) return figures;
  std::sort(steps.begin(), steps.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  int waiting = 0;
  int holding = 0;
  double waited = 0;
  double idle = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    waiting += steps[i].second.first;
    holding += steps[i].second.second;
    if (i + 1 == steps.size()) break;
    const double span = static_cast<double>(steps[i + 1].first - steps[i].first);
    if (waiting > 0) {
      waited += span;
      if (holding == 0) idle += span;
    }
  }
  figures.idleShare = waited > 0 ? idle / waited : 0;
  std::vector<LockHold> order;
  for (const WorkerResult& result : results) {
    order.insert(order.end(), result.holds.begin(), result.holds.end());
  }
  std::sort(order.begin(), order.end(),
            [](const LockHold& a, const LockHold& b) { return a.taken < b.taken; });
  std::vector<std::int64_t> asked;
  for (const LockHold& hold : order) asked.push_back(hold.asked);
  std::sort(asked.begin(), asked.end());
  double handover = 0;
  std::vector<double> queued;
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::int64_t released = order[i - 1].released;
    // Asked for by the release, and not taken by then: someone was left waiting.
    const auto askedBy = std::upper_bound(asked.begin(), asked.end(), released) - asked.begin();
    if (static_cast<std::size_t>(askedBy) > i && order[i].taken > released) {
      handover += static_cast<double>(order[i].taken - released);
    }
    if (order[i].asked < released) {
      queued.push_back(static_cast<double>(order[i].taken - order[i].asked) / 1e9);
    }
  }
  figures.handoverShare = waited > 0 ? handover / waited : 0;
  InTurn(order, figures);
  figures.medianQueuedWait = Median(queued);
  figures.worstQueuedWait = queued.empty() ? 0 : *std::max_element(queued.begin(), queued.end());
  figures.medianWait = Median(waits);
  figures.worstWait = *std::max_element(waits.begin(), waits.end());
  figures.medianHold = Median(holds);
  figures.holdsPerWorker = static_cast<double>(waits.size()) / static_cast<double>(results.size());
  return figures;
}

}  // namespace lanrover::netbench
