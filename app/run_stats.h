#pragma once
// Bounded bookkeeping of the main loop: however long a run lasts, what it keeps stays the
// same size.
//  - FrameTimes summarises frame times as they come (a histogram of 0.01 ms steps up to
//    250 ms, exact above that), so the median, 95th percentile and maximum of a run of
//    days cost the same memory as a run of seconds.
//  - A termination request (SIGTERM, SIGINT, SIGHUP) is caught and read by the loop as a
//    quit, so the run ends normally with its final save.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

class FrameTimes {
 public:
  static constexpr double kStepMs = 0.01;
  static constexpr int kBuckets = 25000;  // 0 .. 250 ms

  void Add(double ms);
  int64_t count() const { return count_; }
  // The q-quantile (0..1) in milliseconds, to kStepMs; 0 without frames.
  double Percentile(double q) const;
  double max() const { return max_; }

 private:
  std::vector<uint32_t> buckets_ = std::vector<uint32_t>(kBuckets, 0);
  std::vector<double> beyond_;  // rare frames over the histogram, kept exactly (at most kMaxBeyond)
  static constexpr size_t kMaxBeyond = 4096;
  int64_t count_ = 0;
  int64_t beyondCount_ = 0;
  double max_ = 0;
};

// The work of loading scenes, summed over the frames that did it, and its largest frame.
struct LoadWork {
  long long frames = 0;
  double ms = 0, maxMs = 0;        // wall-clock time
  double cpuMs = 0, maxCpuMs = 0;  // the main thread's processor time
  size_t maxObjects = 0;           // objects built in one frame
  void Add(double wallMs, double threadCpuMs, size_t objects);
};

// The calling thread's processor time in milliseconds (0 where the system has no such clock).
double ThreadCpuMs();
// The part of it spent in the system on the thread's behalf (page faults, calls into
// the system), or 0 where that is not known.
double ThreadSystemCpuMs();

// Installs the handlers once; TerminationRequested() is then true after a signal.
void CatchTermination();
bool TerminationRequested();
// Tests: forget a caught signal.
void ClearTermination();

}  // namespace app
