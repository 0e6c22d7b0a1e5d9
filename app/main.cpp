// animal_hospital: command line, composition of engine, SDK and game, main loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

int main(int argc, char** argv) {
  int frames = 120;
  bool headless = false;
  std::string traceTo;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--headless") headless = true;
    else if (a == "--frames") frames = std::atoi(next().c_str());
    else if (a == "--trace") traceTo = next();
  }
  (void)headless;
  if (!traceTo.empty()) eng::trace::Open(traceTo);
  eng::Time::SetFixedFrameTime(1.0f / 60.0f);
  eng::World world;
  eng::trace::Emit("start", {{"headless", true}});
  for (int f = 0; f < frames; ++f) world.Step();
  eng::trace::Emit("frame_stats", {{"frames", frames}});
  eng::trace::Close();
  return 0;
}
