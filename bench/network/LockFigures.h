#pragma once

#include <vector>

#include "Crowd.h"

namespace lanrover::netbench {

struct LockFigures {
  // Of the time someone waited for the lock, the share in which nobody held it.
  double idleShare = 0;
  double medianWait = 0;  // seconds
  double worstWait = 0;
  double medianHold = 0;
  double holdsPerWorker = 0;
};

LockFigures FiguresOf(const std::vector<WorkerResult>& results);

double Median(std::vector<double> values);

}  // namespace lanrover::netbench
