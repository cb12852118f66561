#pragma once

#include <vector>

#include "Crowd.h"

namespace lanrover::netbench {

struct LockFigures {
  // Of the time someone waited for the lock, the share in which nobody held it.
  double idleShare = 0;
  // Of the same time, the share from a release that left someone waiting to the next take: the
  // hand-over alone, without the uncontended takes' own opening and locking.
  double handoverShare = 0;
  // The waits of the takes that queued (asked for while the hold before them was still held).
  double medianQueuedWait = 0;
  double worstQueuedWait = 0;
  // Of the takes, the share that went ahead of a waiter that had asked over a millisecond before.
  double outOfTurnShare = 0;
  // The worst and median wait had the same takes gone to the waiters in the order they asked.
  double worstInTurnWait = 0;
  double medianInTurnWait = 0;
  double medianWait = 0;  // seconds
  double worstWait = 0;
  double medianHold = 0;
  double holdsPerWorker = 0;
};

LockFigures FiguresOf(const std::vector<WorkerResult>& results);

double Median(std::vector<double> values);

}  // namespace lanrover::netbench
