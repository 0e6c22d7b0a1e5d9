/*
 * Sorts frame times into a histogram, sums loading work, reads thread clocks and turns termination
 * signals into a flag. A time past the histogram goes to a capped list, and Percentile walks
 * buckets first, then that list, to reach a rank. The thread clocks give running totals, so a cost
 * is the difference of two readings.
 */
#include "app/run_stats.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>

#include <sys/resource.h>

namespace app {

void FrameTimes::Add(double ms) {
  if (!(ms >= 0)) ms = 0;  // NaN or negative
  ++count_;
  max_ = std::max(max_, ms);
  const double slot = std::floor(ms / kStepMs);
  // Compared as a double before the cast, since an infinite or huge time has no size_t value.
  // 16.674 ms gives slot 1667.
  if (slot < kBuckets) {
    ++buckets_[static_cast<size_t>(slot)];
    return;
  }
  ++beyondCount_;
  if (beyond_.size() < kMaxBeyond) {
    beyond_.push_back(ms);
  } else {
    // Full: keep the largest ones, which decide the top percentiles.
    auto smallest = std::min_element(beyond_.begin(), beyond_.end());
    if (ms > *smallest) *smallest = ms;
  }
}

double FrameTimes::Percentile(double q) const {
  if (count_ == 0) return 0;
  q = std::clamp(q, 0.0, 1.0);
  // The same rank as sorting every value and taking index round(q * (n - 1)).
  const int64_t rank = static_cast<int64_t>(q * static_cast<double>(count_ - 1) + 0.5);
  int64_t seen = 0;
  for (int i = 0; i < kBuckets; ++i) {
    seen += buckets_[static_cast<size_t>(i)];
    // The bucket's middle stands for its frames: slot 1667 reads as 16.675 ms.
    if (seen > rank) return (i + 0.5) * kStepMs;
  }
  std::vector<double> top = beyond_;
  std::sort(top.begin(), top.end());
  // Ranks among the frames over the histogram; dropped ones were the smallest of them.
  const int64_t inBeyond = rank - seen;
  // With 5000 such frames and 4096 kept, 904 were dropped; a rank among those gets the smallest
  // kept value.
  const int64_t dropped = beyondCount_ - static_cast<int64_t>(top.size());
  const int64_t i = std::clamp<int64_t>(inBeyond - dropped, 0, static_cast<int64_t>(top.size()) - 1);
  return top.empty() ? max_ : top[static_cast<size_t>(i)];
}

void LoadWork::Add(double wallMs, double threadCpuMs, size_t objects) {
  ++frames;
  ms += wallMs;
  maxMs = std::max(maxMs, wallMs);
  cpuMs += threadCpuMs;
  maxCpuMs = std::max(maxCpuMs, threadCpuMs);
  maxObjects = std::max(maxObjects, objects);
}

double ThreadCpuMs() {
#ifdef CLOCK_THREAD_CPUTIME_ID
  timespec ts{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0) return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
#endif
  return 0;
}

double ThreadSystemCpuMs() {
#ifdef RUSAGE_THREAD
  rusage ru{};
  if (getrusage(RUSAGE_THREAD, &ru) == 0) return ru.ru_stime.tv_sec * 1e3 + ru.ru_stime.tv_usec / 1e3;
#endif
  return 0;
}

namespace {
// A signal handler may portably write only a few kinds of object; this type is one.
volatile std::sig_atomic_t g_terminate = 0;
extern "C" void OnTerminate(int) { g_terminate = 1; }
}  // namespace

void CatchTermination() {
  std::signal(SIGTERM, OnTerminate);
  std::signal(SIGINT, OnTerminate);
#ifdef SIGHUP
  std::signal(SIGHUP, OnTerminate);
#endif
}

bool TerminationRequested() { return g_terminate != 0; }
void ClearTermination() { g_terminate = 0; }

}  // namespace app
