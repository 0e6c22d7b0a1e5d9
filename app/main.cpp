// animal_hospital: command line, composition of engine, SDK and game, main loop.
//
// Exit codes: 0 a normal run; 1 --validate found problems; 2 a bad command line, touch
// script or settings file; 3 the scene could not be loaded (one line on stderr says why).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/composition.h"
#include "app/dump.h"
#include "app/options.h"
#include "app/run_stats.h"
#include "app/touch_script.h"
#include "engine/audio/audio_clip.h"
#include "engine/backend/audio_backend.h"
#include "engine/backend/backend.h"
#include "engine/backend/net/curl_http.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/json_util.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/render/device.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"

#if __has_include("engine/render/texture.h")
#include "engine/render/texture.h"
#define APP_HAS_TEXTURES 1
#endif
#if defined(AH_HAS_SDK) && defined(AH_HAS_GAME) && __has_include("game/framework/game_app.h")
#include "game/framework/game_app.h"
#include "sdk/core/zelk_center.h"
#include "sdk/core/zelk_preloader.h"
#define APP_HAS_BOOT 1
#endif
#if defined(AH_HAS_SDK) && __has_include("sdk/core/sdk_config.h")
#include "sdk/core/sdk_config.h"
#define APP_HAS_SDK_CONFIG 1
#endif

namespace {

constexpr size_t kMaxConfigBytes = 1024 * 1024;
constexpr size_t kMaxSceneBytes = 16 * 1024 * 1024;

int Fail(int code, const std::string& line) {
  std::fprintf(stderr, "animal_hospital: %s\n", line.c_str());
  std::fflush(stderr);
  eng::trace::Close();
  return code;
}

bool ReadSmallFile(const std::string& file, size_t maxBytes, std::string& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) { error = file + ": no such file"; return false; }
  auto size = std::filesystem::file_size(file, ec);
  if (ec) { error = file + ": cannot read"; return false; }
  if (size > maxBytes) { error = file + ": too large (at most " + std::to_string(maxBytes) + " bytes)"; return false; }
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Objects of the next scene built in one frame (about 2 ms of a release build's frame): a
// count, not a time, so that runs with a fixed frame time stay repeatable.
constexpr size_t kObjectsBuiltPerFrame = 200;

// Whether the SDK is up (the game scene is built after its objects).
bool SdkIsUp() {
#ifdef APP_HAS_BOOT
  return sdk::ZelkPreloader::IsCreated();
#else
  return true;
#endif
}

// Scenes by build index: the start scene (the SDK's preloader) asks for index 1.
constexpr const char* kBuildScenes[] = {"scenes/start.json", "scenes/game.json"};
constexpr int kBuildSceneCount = static_cast<int>(sizeof(kBuildScenes) / sizeof(kBuildScenes[0]));

// Where the scene comes from: a file on disk (as given), else an asset path.
struct SceneSource {
  std::string name;       // as shown in errors and the trace
  std::string assetPath;  // when loaded through the resources
  std::string filePath;   // when read from the disk directly
};

SceneSource ResolveScene(const std::string& given) {
  SceneSource s;
  if (given.empty()) {
    s.assetPath = eng::Resources::Exists(kBuildScenes[0])   ? kBuildScenes[0]
                  : eng::Resources::Exists(kBuildScenes[1]) ? kBuildScenes[1]
                                                            : "scenes/showcase.json";
    s.name = s.assetPath;
    return s;
  }
  s.name = given;
  std::error_code ec;
  if (std::filesystem::is_regular_file(given, ec)) {
    s.filePath = given;
    return s;
  }
  // "assets/scenes/x.json" names the asset "scenes/x.json".
  std::string rel = given;
  if (rel.rfind("assets/", 0) == 0 && eng::Resources::Exists(rel.substr(7))) rel = rel.substr(7);
  s.assetPath = rel;
  return s;
}

eng::SceneLoadResult LoadStartScene(eng::World& world, const SceneSource& src) {
  eng::SceneLoader loader(world);
  if (!src.filePath.empty()) {
    std::string text, error;
    if (!ReadSmallFile(src.filePath, kMaxSceneBytes, text, error)) {
      eng::SceneLoadResult r;
      r.errors.push_back({src.name, "", "", error});
      return r;
    }
    return loader.LoadText(text, src.name);
  }
  return loader.LoadFile(src.assetPath);
}

nlohmann::json ScreenSizeJson() {
  return {eng::Screen::width(), eng::Screen::height()};
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures' blocks of megabytes go back to the system when freed.
  eng::memory::MapLargeBlocks();
  app::Options opt;
  std::string error;
  if (!app::ParseOptions(argc, argv, opt, error)) return Fail(2, error);
  if (opt.help) {
    std::fputs(app::Usage(), stdout);
    return 0;
  }
  if (argc > 0 && argv[0]) eng::Resources::SetProgramPath(argv[0]);

  if (!opt.traceTo.empty() && !eng::trace::Open(opt.traceTo)) return Fail(2, "cannot open the trace " + opt.traceTo);

  // Settings for the SDK and integrations, passed on as one parsed document.
  nlohmann::json config = nlohmann::json::object();
  if (!opt.configFile.empty()) {
    std::string text;
    if (!ReadSmallFile(opt.configFile, kMaxConfigBytes, text, error)) return Fail(2, error);
    auto parsed = eng::json::Parse(text, &error);
    if (!parsed || !parsed->is_object()) return Fail(2, opt.configFile + ": " + (parsed ? "expected a JSON object" : error));
    config = std::move(*parsed);
  }
#ifdef APP_HAS_SDK_CONFIG
  sdk::SetConfigOverride(config);
#endif

  // Touch script, recording, monkey.
  app::TouchPlayer player;
  bool playing = !opt.inputFile.empty();
  if (playing && !player.Load(opt.inputFile, error)) return Fail(2, error);
  app::TouchRecorder recorder;
  if (!opt.recordFile.empty() && !recorder.Open(opt.recordFile, error)) return Fail(2, error);

  // Clock and random source.
  double fixedDt = opt.fixedDt > 0 ? opt.fixedDt : (opt.headless || opt.validate ? 1.0 / 60.0 : 0.0);
  eng::Time::Reset();
  eng::Time::SetFixedFrameTime(static_cast<float>(fixedDt));
  eng::Random::InitState(opt.seed);

  // Platform services.
  eng::Prefs::Instance().Open(opt.dataDir.empty() ? eng::Prefs::DefaultDataDir() : opt.dataDir);
  eng::DesktopDevice device;
  device.SetScreenSizeSource([](int& w, int& h) {
    w = eng::Screen::width();
    h = eng::Screen::height();
  });
  // A run on a fixed frame time may keep the device's clock (the SDK's waits between
  // adverts, its timers) to the frame clock too, so that it plays the same on a busy machine.
  if (opt.clockStartMs >= 0) device.FollowFrameClock(opt.clockStartMs);
  eng::Device::SetInstance(&device);
  std::unique_ptr<eng::Http> http = eng::backend::CreateCurlHttp();
  if (http) eng::Http::SetInstance(http.get());

  // Video and audio.
  std::unique_ptr<eng::backend::VideoBackend> video;
  if (!opt.headless && !opt.validate) {
    video = eng::backend::CreateSdlVideo("Animal Hospital", opt.width, opt.height);
    if (!video) eng::log::Warn("no window could be opened; running headless");
  }
  if (!video) video = eng::backend::CreateHeadlessVideo(opt.width, opt.height);
  if (!video) return Fail(2, "no video backend could be created");
  bool headless = video->headless();
#ifdef APP_HAS_BOOT
  // The app going to the background, being minimised or losing the focus pauses the SDK's
  // counters; coming back resumes them.
  video->onPause = [](bool paused) {
    eng::log::Info(paused ? "the app is paused" : "the app is resumed");
    if (sdk::ZelkCenter* center = sdk::ZelkCenter::Instance()) center->OnApplicationPause(paused);
  };
#endif
  if (opt.drawEveryFrame && video->device()) video->device()->SetDrawEveryFrame(true);
#ifdef APP_HAS_TEXTURES
  // Pictures are decoded and rasterised on worker threads, never inside a frame.
  eng::Texture::SetBackgroundDecoding(true);
#endif
  std::unique_ptr<eng::AudioDevice> speakers;
  std::unique_ptr<eng::backend::AudioRecorder> audioRecorder;
  if (!headless && !opt.validate) speakers = eng::backend::CreateSdlAudio();
  // Sounds heard aloud are rendered ahead, off the frame thread (a track starting to play
  // never holds up a frame).
  if (speakers) eng::AudioClip::RenderAhead(true);
  if (!speakers) audioRecorder = eng::backend::CreateRecordingAudio();

  app::RegisterAllTypes();
#ifdef APP_HAS_BOOT
  // The full SDK (its object's types, and the preloader's creator); its test adverts
  // close by themselves after their show time, in a window too.
  sdk::UseFullSdk();
#endif

  if (opt.validate) {
    auto problems = eng::ValidateContent("scenes", "prefabs");
    for (auto& p : problems) std::fprintf(stdout, "%s\n", p.c_str());
    std::fprintf(stdout, "validate: %s\n", problems.empty() ? "ok" : (std::to_string(problems.size()) + " problems").c_str());
    eng::trace::Close();
    return problems.empty() ? 0 : 1;
  }

  SceneSource scene = ResolveScene(opt.scene);
  eng::trace::Emit("start", {{"headless", headless},
                             {"size", ScreenSizeJson()},
                             {"seed", opt.seed},
                             {"fixed_dt", fixedDt},
                             {"scene", scene.name}});

  // How long to run: --frames, --seconds, else (headless) long enough for everything
  // scheduled, at least 120 frames; a window runs until it is closed.
  long long maxFrames = opt.frames;
  double maxSeconds = opt.seconds;
  if (maxFrames < 0 && maxSeconds < 0 && headless) {
    double last = 0;
    for (auto& s : opt.screenshots) last = std::max(last, s.time);
    for (auto& d : opt.dumps) last = std::max(last, d.time);
    if (playing) last = std::max(last, player.lastTime());
    double dt = fixedDt > 0 ? fixedDt : 1.0 / 60.0;
    // At most a day of frames, however far away the last scheduled time is.
    double due = std::min(last / dt, 86400.0 / dt);
    maxFrames = std::max<long long>(120, static_cast<long long>(due) + 3);
  }

  std::vector<app::TimedFile> screenshots = opt.screenshots, dumps = opt.dumps;
  auto byTime = [](const app::TimedFile& a, const app::TimedFile& b) { return a.time < b.time; };
  std::stable_sort(screenshots.begin(), screenshots.end(), byTime);
  std::stable_sort(dumps.begin(), dumps.end(), byTime);
  size_t nextShot = 0, nextDump = 0, nextResize = 0;
  std::vector<app::TimedSize> resizes = opt.resizes;
  std::stable_sort(resizes.begin(), resizes.end(),
                   [](const app::TimedSize& a, const app::TimedSize& b) { return a.time < b.time; });

  int exitCode = 0;
  // Summarised as they go: a long run keeps no per-frame list. The draw (lists,
  // drawing, presenting) apart from the rest of the frame.
  app::FrameTimes frameMs, drawMs, updateMs;
  // The main thread's processor time of each frame after the first (what a busy machine
  // does not inflate), and the frames that built or entered a scene.
  app::FrameTimes cpuMs;
  app::LoadWork loads;
  long long frame = 0;
  // Frames after the first that take longer than two frames at 60 per second.
  constexpr double kSlowFrameMs = 33.0;
  long long slowFrames = 0;
  // And those whose own work (the main thread's processor time) takes that long.
  long long slowCpuFrames = 0;
  // A termination request ends the run like a quit, with its final save.
  app::CatchTermination();
  {
    eng::World world;
    app::WorldSystems systems(world);
#ifdef APP_HAS_BOOT
    game::Boot(sdk::ZelkPreloader::IsZelk);
#endif
    // A scene asked for by build index is built over several frames and entered between
    // two frames once it is whole.
    int pendingScene = -1;
#ifdef APP_HAS_BOOT
    sdk::ZelkPreloader::SetSceneLoader([&pendingScene](int index) { pendingScene = index; });
#endif
    eng::SceneLoadResult loaded = LoadStartScene(world, scene);
    std::vector<eng::GameObject*> sceneRoots = loaded.roots;
    // The start scene asks for the game scene once the SDK is up. Its files are read and
    // parsed on a worker meanwhile, and its objects are built a few a frame (asleep) while
    // the splash shows, so that the frame that enters it only wakes it.
    bool buildAhead = loaded.ok() && scene.assetPath == kBuildScenes[0];
    if (buildAhead)
      for (int i = 1; i < kBuildSceneCount; ++i) eng::ReadSceneAhead(kBuildScenes[i]);
    std::unique_ptr<eng::StagedSceneLoad> nextScene;
    if (!loaded.ok()) {
      exitCode = Fail(3, "cannot load scene: " + loaded.Summary());
    } else {
      app::Monkey monkey(opt.monkeyRate, opt.seed, opt.mash);
      eng::RenderDevice* rd = video->device();
      auto frameStart = std::chrono::steady_clock::now();
      for (;;) {
        if (maxFrames >= 0 && frame >= maxFrames) break;
        if (maxSeconds >= 0 && eng::Time::unscaledTime() >= maxSeconds - 1e-9) break;
        if (video->quitRequested() || device.quitRequested()) break;
        if (app::TerminationRequested()) {
          eng::log::Info("termination requested; the game saves and ends");
          break;
        }
        // The clock time of the frame about to run (known exactly with a fixed frame time).
        double upcoming = eng::Time::unscaledTime() + (fixedDt > 0 ? fixedDt : 0.0);
        if (playing) player.FeedUntil(upcoming);
        if (opt.monkeyRate > 0 && upcoming >= opt.monkeyAfter - 1e-9) {
          if (opt.monkeyUntil < 0 || upcoming < opt.monkeyUntil - 1e-9)
            monkey.Step(fixedDt > 0 ? fixedDt : 1.0 / 60.0);
          else
            monkey.LiftAll();
        }
        std::vector<std::string> shotsThisFrame;
        while (nextShot < screenshots.size() && screenshots[nextShot].time <= upcoming + 1e-9) {
          if (rd) rd->RequestScreenshot(screenshots[nextShot].file);
          shotsThisFrame.push_back(screenshots[nextShot].file);
          ++nextShot;
        }

        // The frame's time counts from here: a scene loaded between frames is part of the
        // frame that shows it.
        auto t0 = std::chrono::steady_clock::now();
        double cpu0 = app::ThreadCpuMs(), sys0 = app::ThreadSystemCpuMs();
        double loadMs = 0, loadCpuMs = 0;
        size_t builtBefore = nextScene ? nextScene->objectsBuilt() : 0;
        bool loading = false;
        // The game scene is built ahead once the SDK is up, so that its objects come after
        // the SDK's in the update order, as when it was loaded in one go.
        if (buildAhead && SdkIsUp()) {
          buildAhead = false;
          nextScene = std::make_unique<eng::StagedSceneLoad>(world, kBuildScenes[1]);
        }
        if (pendingScene >= 0 && pendingScene < kBuildSceneCount &&
            (!nextScene || nextScene->path() != kBuildScenes[pendingScene])) {
          nextScene = std::make_unique<eng::StagedSceneLoad>(world, kBuildScenes[pendingScene]);
          builtBefore = 0;
        }
        if (nextScene && !nextScene->prepared()) {
          nextScene->Step(kObjectsBuiltPerFrame);
          loading = true;
        }
        size_t builtThisFrame = nextScene ? nextScene->objectsBuilt() - builtBefore : 0;
        if (pendingScene >= kBuildSceneCount) {
          eng::log::Error("no scene with build index " + std::to_string(pendingScene));
          pendingScene = -1;
        } else if (pendingScene >= 0 && nextScene->built()) {
          // Entered once whole (the splash stays until then): the objects of the scene
          // before it go inactive; objects made at run time (the SDK's) stay.
          pendingScene = -1;
          for (eng::GameObject* root : sceneRoots)
            if (!root->keptAcrossLoads()) root->SetActive(false);
          eng::SceneLoadResult more = nextScene->Finish();
          builtThisFrame = more.objectCount - builtBefore;
          nextScene.reset();
          loading = true;
          if (!more.ok()) {
            exitCode = Fail(3, "cannot load scene: " + more.Summary());
            break;
          }
          sceneRoots = more.roots;
        }
        if (loading) {
          loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
          loadCpuMs = app::ThreadCpuMs() - cpu0;
          loads.Add(loadMs, loadCpuMs, builtThisFrame);
        }

        while (nextResize < resizes.size() && resizes[nextResize].time <= upcoming + 1e-9) {
          const app::TimedSize& r = resizes[nextResize++];
          if (!video->Resize(r.width, r.height)) eng::log::Warn("the output cannot be resized; the size stays");
        }

        video->PumpEvents();
        eng::Http::Instance().Poll();
        // A fixed clock runs frames far faster than real time; while a request is in
        // flight, frames keep to real time so that waits counted in game time (time-outs,
        // retries) mean what they say against a real server.
        // That wait is the harness keeping time, not the frame's work: it is left out of
        // the frame's time.
        double pacedMs = 0;
        if (fixedDt > 0 && eng::Http::Instance().pending() > 0) {
          auto s0 = std::chrono::steady_clock::now();
          std::this_thread::sleep_for(std::chrono::duration<double>(std::min(fixedDt, 0.05)));
          pacedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
        }
        world.Step();
        auto t1 = std::chrono::steady_clock::now();
        double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() - pacedMs;
        double frameCpuMs = app::ThreadCpuMs() - cpu0;
        frameMs.Add(ms);
        if (frame > 0) cpuMs.Add(frameCpuMs);
        drawMs.Add(eng::RenderSystem::LastDrawMs());
        updateMs.Add(std::max(0.0, ms - eng::RenderSystem::LastDrawMs()));
        if (frame > 0 && ms > kSlowFrameMs) ++slowFrames;
        if (frame > 0 && frameCpuMs > kSlowFrameMs) ++slowCpuFrames;
        if (frame > 0 && opt.slowFrameMs >= 0 && ms > opt.slowFrameMs) {
          eng::RenderDevice::Stats st = rd ? rd->lastFrameStats() : eng::RenderDevice::Stats{};
          eng::log::Info("slow frame " + std::to_string(frame) + " at " + std::to_string(eng::Time::unscaledTime()) +
                         " s: " + std::to_string(ms) + " ms (scene load " + std::to_string(loadMs) + ", draw " +
                         std::to_string(eng::RenderSystem::LastDrawMs()) + ", processor " + std::to_string(frameCpuMs) +
                         " of which the system " + std::to_string(app::ThreadSystemCpuMs() - sys0) +
                         (builtThisFrame ? ", " + std::to_string(builtThisFrame) + " objects built" : std::string()) +
                         (st.uploadPixels ? ", " + std::to_string(st.uploadPixels) + " pixels sent to the GPU in " +
                                                std::to_string(st.uploadMs) + " ms"
                                          : std::string()) +
                         (st.drawsWaiting ? ", " + std::to_string(st.drawsWaiting) + " draws waiting for their pictures"
                                          : std::string()) +
                         ")");
        }
        ++frame;

        if (!shotsThisFrame.empty()) {
          // What the screenshot cost the frame: reading it back (its drawing included)
          // and, apart, encoding the PNG files.
          eng::RenderDevice::Stats st = rd ? rd->lastFrameStats() : eng::RenderDevice::Stats{};
          for (auto& f : shotsThisFrame)
            eng::trace::Emit("screenshot", {{"file", f}, {"frame_ms", ms}, {"read_ms", st.readBackMs}, {"encode_ms", st.encodeMs}});
        }
        // A recorded touch carries the clock time its frame was fed at, so that a replay
        // feeds it to the same frame (with a real clock: the time the frame ran at).
        recorder.Record(fixedDt > 0 ? upcoming : eng::Time::unscaledTime());
        while (nextDump < dumps.size() && dumps[nextDump].time <= eng::Time::unscaledTime() + 1e-9) {
          if (!app::WriteDump(world, dumps[nextDump].file, error)) eng::log::Error(error);
          ++nextDump;
        }
        if (fixedDt <= 0 && !headless && !video->pacedByDisplay()) {
          // Pace a window at about 60 frames per second when the renderer does not.
          auto target = frameStart + std::chrono::microseconds(16667);
          auto now = std::chrono::steady_clock::now();
          if (now < target) std::this_thread::sleep_until(target);
          frameStart = std::max(target, now);
        }
      }
      if (nextShot < screenshots.size())
        eng::log::Warn("the run ended before " + std::to_string(screenshots.size() - nextShot) + " screenshot(s) were due");
      if (nextDump < dumps.size())
        eng::log::Warn("the run ended before " + std::to_string(dumps.size() - nextDump) + " dump(s) were due");
    }
  }
  recorder.Close();
  if (exitCode == 0) {
    eng::trace::Emit("frame_stats", {{"frames", frame},
                                     {"median_ms", frameMs.Percentile(0.5)},
                                     {"p95_ms", frameMs.Percentile(0.95)},
                                     {"max_ms", frameMs.max()},
                                     {"draw_median_ms", drawMs.Percentile(0.5)},
                                     {"draw_p95_ms", drawMs.Percentile(0.95)},
                                     {"draw_max_ms", drawMs.max()},
                                     {"update_median_ms", updateMs.Percentile(0.5)},
                                     {"update_max_ms", updateMs.max()},
                                     {"over_33ms", slowFrames},
                                     {"cpu_median_ms", cpuMs.Percentile(0.5)},
                                     {"cpu_max_ms", cpuMs.max()},
                                     {"cpu_over_33ms", slowCpuFrames},
                                     {"load_frames", loads.frames},
                                     {"load_ms", loads.ms},
                                     {"load_max_ms", loads.maxMs},
                                     {"load_cpu_ms", loads.cpuMs},
                                     {"load_cpu_max_ms", loads.maxCpuMs},
                                     {"load_objects_max", loads.maxObjects},
                                     {"drawn_every_frame", opt.drawEveryFrame}});
  }
  eng::Prefs::Instance().Save();
  eng::trace::Close();
#ifdef APP_HAS_TEXTURES
  eng::Texture::ReleaseDeviceTextures();
#endif
  eng::Http::SetInstance(nullptr);
  eng::Device::SetInstance(nullptr);
  return exitCode;
}
