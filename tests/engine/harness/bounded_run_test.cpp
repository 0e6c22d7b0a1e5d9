// What a long harness run keeps stays bounded: the audio recorder's log keeps its most
// recent events, and the frame-time summary gives the statistics of a sorted list of every
// frame without keeping one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "app/run_stats.h"
#include "engine/audio/audio_clip.h"
#include "engine/backend/audio_backend.h"

namespace {

TEST(BoundedRun, TheAudioLogKeepsTheMostRecentEvents) {
  auto rec = eng::backend::CreateRecordingAudio();
  eng::AudioClip clip("tick", 1000, 1, std::vector<int16_t>(10, 1));
  for (int i = 0; i < 100000; ++i) rec->Play(clip, false, 1.0f);
  EXPECT_LE(rec->events().size(), 20000u);
  EXPECT_GE(rec->events().size(), 10000u);
  EXPECT_EQ(rec->events().back().voice, 100000u) << "the newest event is kept";
}

TEST(BoundedRun, FrameTimesMatchTheSortedList) {
  std::mt19937 rng(7);
  std::lognormal_distribution<double> ms(1.0, 0.6);
  app::FrameTimes summary;
  std::vector<double> all;
  for (int i = 0; i < 200000; ++i) {
    double v = i % 5000 == 0 ? 300.0 + i / 1000.0 : ms(rng);  // a few frames beyond the histogram
    summary.Add(v);
    all.push_back(v);
  }
  std::sort(all.begin(), all.end());
  for (double q : {0.0, 0.5, 0.95, 0.999, 1.0}) {
    SCOPED_TRACE(q);
    const double exact = all[static_cast<size_t>(q * (all.size() - 1) + 0.5)];
    EXPECT_NEAR(summary.Percentile(q), exact, app::FrameTimes::kStepMs);
  }
  EXPECT_EQ(summary.max(), all.back());
  EXPECT_EQ(summary.count(), 200000);
  app::FrameTimes empty;
  EXPECT_EQ(empty.Percentile(0.5), 0.0);
}

}  // namespace
