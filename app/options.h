#pragma once
// The command line of animal_hospital.
#include <string>
#include <vector>

namespace app {

struct TimedFile {
  double time = 0;   // seconds of the frame clock
  std::string file;
};

struct TimedSize {
  double time = 0;  // seconds of the frame clock
  int width = 0, height = 0;
};

struct Options {
  bool headless = false;
  int width = 1280, height = 720;
  long long frames = -1;      // -1: not set
  double seconds = -1;        // -1: not set
  double fixedDt = -1;        // -1: not set (headless: 1/60, window: the wall clock)
  long long clockStartMs = -1;  // >= 0: the device's clock starts here and follows the frame clock
  unsigned long long seed = 1;
  bool seedSet = false;
  std::string scene;          // asset path or file; empty: the default scene
  std::string inputFile;
  std::string recordFile;
  double monkeyRate = 0;      // random touches per second; 0: off
  double monkeyAfter = 0;     // the random touches begin at this time of the frame clock
  double monkeyUntil = -1;    // and end (the fingers down lifted) at this one; -1: never
  bool mash = false;          // the random touches mash: more fingers, flings off the screen
  std::vector<TimedFile> screenshots;
  std::vector<TimedFile> dumps;
  std::vector<TimedSize> resizes;  // the window resized at these times
  std::string traceTo;        // file or "-"
  std::string dataDir;
  std::string configFile;
  bool validate = false;
  bool drawEveryFrame = false;  // headless: draw every frame, not only those read back
  double slowFrameMs = -1;      // log frames (after the first) longer than this; -1: off
  bool help = false;
};

// Parses argv. False with a one-line reason on a bad or unknown argument.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error);
const char* Usage();

}  // namespace app
