/*
 * Checks a typed key-value store first in memory, then through its file: exact round trips,
 * damaged or partly bad content, failed saves and a process killed while saving. Tests that touch
 * the disk work in a TempDir of their own and usually reopen the file with a second Prefs, so the
 * checks see what was written and not what the first object remembers. LogCapture collects log
 * lines where a test also expects a warning or an error. The instance and environment tests change
 * process-wide state and put it back at their end.
 */
#include "engine/platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The sink captures this object's address, so the destructor removes it before lines is destroyed;
// a later log call would otherwise write into a dead vector. Declare it ahead of the calls whose
// messages are to be counted.
struct LogCapture {
  std::vector<std::pair<LogLevel, std::string>> lines;
  LogCapture() {
    log::ResetOnce();
    log::SetSink([this](LogLevel l, std::string_view s) { lines.emplace_back(l, std::string(s)); });
  }
  ~LogCapture() { log::SetSink(nullptr); }
  size_t Count(LogLevel level) const {
    size_t n = 0;
    for (auto& [l, s] : lines) n += l == level;
    return n;
  }
};

TEST(Prefs, TypesDefaultsAndDeletes) {
  Prefs p;
  EXPECT_EQ(p.GetInt("missing", 7), 7);
  EXPECT_EQ(p.GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(p.GetString("missing", "dflt"), "dflt");
  EXPECT_FALSE(p.HasKey("missing"));

  EXPECT_TRUE(p.SetInt("i", -42));
  EXPECT_TRUE(p.SetFloat("f", 0.1f));
  EXPECT_TRUE(p.SetString("s", "hello"));
  EXPECT_EQ(p.GetInt("i"), -42);
  // Compared without tolerance: the store must hand back the same float, not a nearby one.
  EXPECT_EQ(p.GetFloat("f"), 0.1f);
  EXPECT_EQ(p.GetString("s"), "hello");

  // A key holds one type: reading it as another gives the default.
  EXPECT_EQ(p.GetFloat("i", 3.0f), 3.0f);
  EXPECT_EQ(p.GetString("i", "x"), "x");
  EXPECT_EQ(p.GetInt("s", 5), 5);
  EXPECT_EQ(p.GetInt("f", 9), 9);
  // Writing another type replaces the value.
  p.SetString("i", "now text");
  EXPECT_EQ(p.GetInt("i", 1), 1);
  EXPECT_EQ(p.GetString("i"), "now text");

  p.DeleteKey("i");
  p.DeleteKey("never-there");
  EXPECT_FALSE(p.HasKey("i"));
  EXPECT_TRUE(p.HasKey("s"));
  p.DeleteAll();
  EXPECT_EQ(p.size(), 0u);
  EXPECT_TRUE(p.Save());  // memory only: nothing to write, still a success
}

TEST(Prefs, BoundsRefuseWithoutChange) {
  LogCapture cap;
  Prefs p;
  p.SetString("k", "old");
  EXPECT_FALSE(p.SetString("", "v"));
  EXPECT_FALSE(p.SetInt(std::string(Prefs::kMaxKeyLength + 1, 'k'), 1));
  // The limit is inclusive: a key of exactly kMaxKeyLength characters is accepted, one more is
  // refused.
  EXPECT_TRUE(p.SetInt(std::string(Prefs::kMaxKeyLength, 'k'), 1));
  EXPECT_FALSE(p.SetString("k", std::string(Prefs::kMaxStringLength + 1, 'v')));
  EXPECT_EQ(p.GetString("k"), "old");
  EXPECT_FALSE(p.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(p.SetFloat("inf", std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(p.HasKey("nan"));
  // Five writes were refused above; three warnings are enough, so the test does not demand one for
  // each refusal.
  EXPECT_GE(cap.Count(LogLevel::Warning), 3u);

  Prefs full;
  // ASSERT ends the test at the first refusal, so the checks below run only on a store holding
  // exactly kMaxEntries keys.
  for (size_t i = 0; i < Prefs::kMaxEntries; ++i) ASSERT_TRUE(full.SetInt("k" + std::to_string(i), 1));
  EXPECT_FALSE(full.SetInt("one-more", 1));
  EXPECT_TRUE(full.SetInt("k0", 2));  // overwriting stays possible
  EXPECT_EQ(full.GetInt("k0"), 2);
}

TEST(Prefs, SaveAndLoadKeepExactValues) {
  test::TempDir dir;
  // The zero byte is added as a char because inside the literal it would end the string there, and
  // the text after it would never be tested.
  std::string awkward = std::string("quote \" backslash \\ newline \n tab \t nul ") + '\0' + " end, ünïcødé ☃";
  {
    Prefs p;
    // The sub folder does not exist yet, so this also covers a first start where the store has to
    // create its own folder.
    EXPECT_EQ(p.Open(dir.path() + "/sub"), Prefs::LoadState::Fresh);
    p.SetInt("min", std::numeric_limits<int>::min());
    p.SetInt("max", std::numeric_limits<int>::max());
    p.SetFloat("third", 1.0f / 3.0f);
    p.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    p.SetFloat("neg", -123456.789f);
    p.SetString("awkward", awkward);
    p.SetString("empty", "");
    p.SetString("key with spaces and \"quotes\"", "v");
    EXPECT_TRUE(p.dirty());
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(p.dirty());
  }
  Prefs q;
  EXPECT_EQ(q.Open(dir.path() + "/sub"), Prefs::LoadState::Loaded);
  EXPECT_EQ(q.size(), 8u);
  EXPECT_EQ(q.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(q.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(q.GetFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(q.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(q.GetFloat("neg"), -123456.789f);
  EXPECT_EQ(q.GetString("awkward"), awkward);
  // HasKey tells a stored empty string from an absent key; GetString with an empty default could
  // not.
  EXPECT_TRUE(q.HasKey("empty"));
  EXPECT_EQ(q.GetString("key with spaces and \"quotes\""), "v");
  // Values changed but not saved are not on disk.
  q.SetInt("min", 0);
  // A separate object reads the file again, so it sees the saved minimum while q already holds 0
  // in memory.
  Prefs r(q.file());
  EXPECT_EQ(r.GetInt("min"), std::numeric_limits<int>::min());
  // Nothing but the store is left in the folder.
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.path() + "/sub")) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{Prefs::kFileName});
}

TEST(Prefs, UnreadableFileIsSetAsideAndDefaultsUsed) {
  std::string good;
  {
    Prefs p;
    p.SetInt("a", 1);
    p.SetString("b", "two");
    // Valid content that the two torn cases below are cut from, so that only the missing tail
    // makes them unreadable.
    good = p.Serialize();
  }
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty file", ""},
      {"torn in the middle", good.substr(0, good.size() / 2)},
      {"torn before the last brace", good.substr(0, good.rfind('}'))},
      {"binary garbage", std::string("\x00\xff\x13garbage\x80", 12)},
      {"JSON but not an object", "[1,2,3]"},
      {"another program's JSON", R"({"a": 1})"},
      {"future version", R"({"format":"prefs","version":99,"ints":{"a":1}})"},
      {"section of the wrong kind", R"({"format":"prefs","version":1,"ints":[1]})"},
  };
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    // A new folder for each case, so no store or .corrupt file from the previous case can affect
    // the result.
    test::TempDir dir;
    dir.Write(Prefs::kFileName, content);
    LogCapture cap;
    Prefs p;
    EXPECT_EQ(p.Open(dir.path()), Prefs::LoadState::Corrupt);
    EXPECT_EQ(p.size(), 0u);
    EXPECT_EQ(p.GetInt("a", -1), -1);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
    // The unreadable bytes must survive unchanged under the .corrupt name, and the next check
    // shows they were moved there, not copied.
    EXPECT_EQ(dir.Read(std::string(Prefs::kFileName) + ".corrupt"), content);
    EXPECT_FALSE(fs::exists(dir / Prefs::kFileName));
    // The store works normally afterwards.
    p.SetInt("a", 5);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Prefs(dir / Prefs::kFileName).GetInt("a"), 5);
  }
}

TEST(Prefs, OutOfBoundValuesInFileAreSkipped) {
  test::TempDir dir;
  // Seven entries, of which three are usable: ok, f and s. 99999999999 does not fit a 32-bit int
  // (at most 2147483647), and text, bad and n have the wrong type for their section. One bad entry
  // must not cost the good ones beside it.
  dir.Write(Prefs::kFileName, R"({"format":"prefs","version":1,
    "ints":{"ok":3,"huge":99999999999,"text":"x"},
    "floats":{"f":2.5,"bad":"y"},
    "strings":{"s":"fine","n":5}})");
  LogCapture cap;
  Prefs p;
  EXPECT_EQ(p.Open(dir.path()), Prefs::LoadState::Loaded);
  EXPECT_EQ(p.size(), 3u);
  EXPECT_EQ(p.GetInt("ok"), 3);
  EXPECT_EQ(p.GetFloat("f"), 2.5f);
  EXPECT_EQ(p.GetString("s"), "fine");
  EXPECT_FALSE(p.HasKey("huge"));
}

TEST(Prefs, FailedSaveKeepsTheOldFile) {
  test::TempDir dir;
  {
    Prefs p;
    p.Open(dir.path());
    p.SetInt("v", 1);
    ASSERT_TRUE(p.Save());
  }
  // A folder that cannot hold files: its path is a regular file.
  dir.Write("blocker", "x");
  LogCapture cap;
  Prefs p;
  p.OpenFile(dir / "blocker/prefs.json");
  p.SetInt("v", 2);
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
  // The value 2 lived only in memory; the file written by the first store still reads 1.
  EXPECT_EQ(Prefs(dir / Prefs::kFileName).GetInt("v"), 1);
}

TEST(Prefs, InstanceCanBeReplaced) {
  Prefs mine;
  Prefs::SetInstance(&mine);
  Prefs::Instance().SetInt("x", 4);
  EXPECT_EQ(mine.GetInt("x"), 4);
  // Must come before mine goes out of scope, or Instance() would refer to a destroyed object.
  Prefs::SetInstance(nullptr);
  EXPECT_NE(&Prefs::Instance(), &mine);
}

TEST(Prefs, DefaultDataDirFollowsTheEnvironment) {
  // Copied into a string because the setenv calls below may invalidate the pointer that getenv
  // returned.
  std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(Prefs::DefaultDataDir(), "/x/data/animal_hospital");
  setenv("XDG_DATA_HOME", "relative", 1);  // ignored: not absolute
  // Makes sure HOME is set, since the next check builds a std::string from getenv("HOME"), which
  // must not be null.
  setenv("HOME", getenv("HOME") ? getenv("HOME") : "/root", 1);
  EXPECT_EQ(Prefs::DefaultDataDir(), std::string(getenv("HOME")) + "/.local/share/animal_hospital");
  if (oldXdg.empty()) unsetenv("XDG_DATA_HOME");
  else setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

// A process killed at any moment of a save leaves the previous or the new complete
// content, never a mix or a torn file.
TEST(Prefs, KilledDuringSavesLeavesOldOrNewContent) {
  test::TempDir dir;
  constexpr int kKeys = 200;
  const std::string payload(1000, 'p');
  // Stamps the same generation on all 400 entries, so a file mixing two saves shows up as keys
  // that disagree.
  auto fill = [&](Prefs& p, int generation) {
    for (int k = 0; k < kKeys; ++k) {
      p.SetInt("gen" + std::to_string(k), generation);
      p.SetString("text" + std::to_string(k), payload + std::to_string(generation));
    }
  };
  // Kill moments are spread over a few save cycles of this machine (sanitizers are slow).
  double cycleUs;
  {
    test::TempDir scratch;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 2; ++i) {
      Prefs p;
      p.Open(scratch.path());
      fill(p, i + 1);
      p.Save();
    }
    // Average time of one open, fill and save, taken over the two runs.
    cycleUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 2;
  }
  std::mt19937 rng(12345);
  // With a cycle of 10 ms, for example, the child is killed between 2 and 50 ms after the fork.
  // The fixed seed repeats the factors on each run, though the real moments still vary.
  std::uniform_real_distribution<double> cycles(0.2, 5.0);
  int lastGeneration = -1;
  int corrupt = 0, checked = 0;
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      log::SetMinLevel(LogLevel::Error);
      Prefs p;
      p.Open(dir.path());
      // Continues from the generation on disk, so the numbers rise across rounds and the parent
      // can check that they never fall back.
      int gen = p.GetInt("gen0", 0);
      // Runs until SIGKILL arrives, so the child never returns into the test framework it
      // inherited from the parent.
      for (;;) {
        fill(p, ++gen);
        p.Save();
      }
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(cycleUs * cycles(rng))));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so nobody else is writing when the parent opens the
    // store.
    waitpid(child, &status, 0);
    // Proves the signal ended the child; had it exited by itself, the round would say nothing
    // about interrupted saves.
    ASSERT_TRUE(WIFSIGNALED(status));

    Prefs p;
    auto state = p.Open(dir.path());
    if (state == Prefs::LoadState::Corrupt) ++corrupt;
    if (state == Prefs::LoadState::Fresh) continue;  // killed before the first save
    ++checked;
    ASSERT_EQ(state, Prefs::LoadState::Loaded) << "round " << round;
    ASSERT_EQ(p.size(), static_cast<size_t>(2 * kKeys)) << "round " << round;
    int gen = p.GetInt("gen0", -1);
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(p.GetInt("gen" + std::to_string(k), -1), gen) << "round " << round << " key " << k;
      ASSERT_EQ(p.GetString("text" + std::to_string(k)), payload + std::to_string(gen));
    }
    // Equal is allowed: a child killed before finishing its first save leaves the previous
    // generation in place.
    EXPECT_GE(gen, lastGeneration);
    lastGeneration = gen;
  }
  EXPECT_EQ(corrupt, 0);
  // Guards against an empty pass: more than half of the 40 rounds must have found a saved file to
  // check.
  EXPECT_GT(checked, 20);
  EXPECT_GT(lastGeneration, 1);
  // No half-written temporary file stays behind after the last open.
  for (auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename().string(), Prefs::kFileName);
}

}  // namespace
}  // namespace eng
