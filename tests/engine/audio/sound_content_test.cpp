// Renders every shipped sound definition and checks it is fit to play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/synth.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> SoundFiles() {
  std::vector<fs::path> files;
  fs::path root = fs::path(AH_SOURCE_DIR) / "assets" / "sounds";
  if (!fs::exists(root)) return files;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

float Sample(const eng::synth::Sound& s, int frame, int ch) { return s.pcm[static_cast<size_t>(frame) * s.channels + ch] / 32767.0f; }

TEST(SoundContent, EveryDefinitionRendersWithinBounds) {
  auto files = SoundFiles();
  ASSERT_FALSE(files.empty());
  int music = 0;
  for (auto& f : files) {
    SCOPED_TRACE(f.string());
    std::ifstream in(f);
    nlohmann::json def = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(def.is_discarded());
    eng::synth::Sound s;
    std::string err;
    ASSERT_TRUE(eng::synth::Render(def, s, err)) << err;
    ASSERT_GT(s.frames, 0);

    // audible, and never clipped
    double sum = 0;
    for (int16_t v : s.pcm) sum += double(v) * v;
    double rms = std::sqrt(sum / s.pcm.size()) / 32767.0;
    EXPECT_GT(s.peak, 0.1f);
    EXPECT_GT(rms, 0.005);
    EXPECT_LT(s.peak, 0.99f);

    // the length it asks for
    if (def.contains("beats")) {
      EXPECT_EQ(s.frames, static_cast<int>(std::lround(def["beats"].get<double>() * s.framesPerBeat)));
      EXPECT_EQ(s.framesPerBeat, static_cast<int>(std::lround(44100 * 60.0 / def["tempo"].get<double>())));
    } else if (def.contains("length")) {
      EXPECT_EQ(s.frames, static_cast<int>(std::lround(def["length"].get<double>() * 44100)));
    }
    EXPECT_LE(s.seconds(), s.loop ? 60.0 : 3.0);

    if (s.loop) {
      // Played over and over, the step from the last frame to the first is no bigger
      // than the steps inside the sound: no click at the seam.
      for (int ch = 0; ch < s.channels; ++ch) {
        float maxStep = 0;
        for (int i = 1; i < s.frames; ++i) maxStep = std::max(maxStep, std::fabs(Sample(s, i, ch) - Sample(s, i - 1, ch)));
        float seam = std::fabs(Sample(s, 0, ch) - Sample(s, s.frames - 1, ch));
        EXPECT_LE(seam, maxStep * 1.05f + 2.0f / 32767) << "channel " << ch;
      }
      if (def.contains("tempo")) ++music;
    } else {
      // a one-off sound fades out to silence before it ends
      for (int ch = 0; ch < s.channels; ++ch) EXPECT_LT(std::fabs(Sample(s, s.frames - 1, ch)), 0.01f);
    }
  }
  EXPECT_GE(music, 4);
}

}  // namespace
