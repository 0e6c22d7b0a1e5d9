// The shipped character animators: a patient that sits (the cabinet's chair, a waiting-room
// bench) or lies (the ambulance's stretcher) reacts where it is, and one that stands reacts
// standing. Each controller is run on a bare hierarchy made from its own track paths.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/anim/anim.h"
#include "engine/core/object.h"

namespace {

namespace fs = std::filesystem;
using namespace eng;

// One character under test: a world holding the object tree that Build makes, with raw pointers
// into it for Take to read, so they are of use only while this world lives.
struct Rigged {
  World world;
  GameObject* root = nullptr;
  Animator* anim = nullptr;
  std::map<std::string, Transform*> legs;  // path -> transform
  Transform* rig = nullptr;
};

// Local z rotation folded into -180 to 180 degrees, so that turns on either side of zero compare
// as close: 350 becomes -10, and -350 becomes 10.
float Angle(const Transform* t) {
  float z = std::fmod(t->localEulerAngles().z, 360.0f);
  if (z > 180) z -= 360;
  if (z < -180) z += 360;
  return z;
}

// Walks each clip track's path from the root and creates an object only where no child of that
// name is found, so tracks with a common prefix share their parents. For "Body/Rig" it makes or
// finds Body, then Rig under it. An empty path stays at the root.
void Build(Rigged& r, const nlohmann::json& j, std::shared_ptr<const AnimatorController> c) {
  r.root = r.world.CreateObject("Patient");
  for (const auto& s : j["states"])
    for (const auto& t : s["clip"].value("tracks", nlohmann::json::array())) {
      std::string path = t.value("path", std::string());
      Transform* at = r.root->transform();
      size_t from = 0;
      while (!path.empty() && from <= path.size()) {
        size_t to = path.find('/', from);
        std::string name = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
        Transform* next = at->Find(name);
        if (!next) next = r.world.CreateObject(name, at)->transform();
        at = next;
        if (to == std::string::npos) break;
        from = to + 1;
      }
      // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is the leaf.
      std::string leaf = path.substr(path.rfind('/') + 1);
      if (leaf.rfind("Leg", 0) == 0) r.legs[path] = at;
      if (path == "Body/Rig") r.rig = at;
    }
  r.anim = r.root->AddComponent<Animator>();
  r.anim->SetController(std::move(c));
}

struct Pose {
  std::map<std::string, float> legs;
  float rigY = 0, rigTurn = 0;
};

// Reads the transforms as the last Tick left them. It needs a rig, which the test asserts right
// after Build.
Pose Take(const Rigged& r) {
  Pose p;
  for (const auto& [path, t] : r.legs) p.legs[path] = Angle(t);
  p.rigY = r.rig->localPosition().y;
  p.rigTurn = Angle(r.rig);
  return p;
}

TEST(PatientPoses, ReactionsKeepTheSeatedOrLyingPose) {
  const fs::path dir = fs::path(AH_SOURCE_DIR) / "assets" / "animators" / "characters";
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    nlohmann::json j = nlohmann::json::parse(std::ifstream(entry.path()));
    std::string err;
    auto c = AnimatorController::FromJson(j, entry.path().filename().string(), err);
    ASSERT_TRUE(c) << err;
    Rigged r;
    Build(r, j, c);
    ASSERT_NE(r.rig, nullptr);

    // Both reference poses come from this controller itself, so each character is measured against
    // its own seat and stance.
    r.anim->Play("Seated");
    r.anim->Tick(0.02f);
    const Pose seated = Take(r);
    r.anim->Play("Idle");
    r.anim->Tick(0.02f);
    const Pose standing = Take(r);

    // Each reaction from the seat, and one reaction breaking into another half way.
    const std::vector<std::vector<const char*>> runs = {
        {"_happy"}, {"_happy_3"}, {"_scared"}, {"_scared_2"}, {"_champ"}, {"_openMouth"}, {"_wideOpen"},
        {"_talk"}, {"_happy", "_scared"}, {"_champ", "_happy_3"}};
    for (const auto& run : runs) {
      SCOPED_TRACE(std::string(run.front()) + (run.size() > 1 ? std::string(" then ") + run.back() : ""));
      // Every run starts from the seat again, since some reactions hold and would leave their
      // state to the next run.
      r.anim->Play("Seated");
      r.anim->Tick(0.02f);
      for (const char* trigger : run) {
        r.anim->SetTrigger(trigger);
        for (int i = 0; i < 12; ++i) {  // 0.6 s, then the next trigger
          r.anim->Tick(0.05f);
          Pose now = Take(r);
          // The legs must match almost exactly at every tick, blends included, while the rig below
          // may bob by 0.04 and tilt by 9 degrees.
          for (const auto& [path, a] : seated.legs) ASSERT_NEAR(now.legs[path], a, 0.01f) << path;
          ASSERT_NEAR(now.rigY, seated.rigY, 0.04f) << r.anim->GetCurrentStateName();
          ASSERT_NEAR(now.rigTurn, seated.rigTurn, 9.0f) << r.anim->GetCurrentStateName();
        }
      }
      const std::string back = r.anim->GetCurrentStateName();
      // Another 1.5 s without triggers, time for a passing reaction to end and return to the seat.
      for (int i = 0; i < 30; ++i) r.anim->Tick(0.05f);
      const std::string last = run.back();
      if (last != "_openMouth" && last != "_wideOpen" && last != "_talk") {  // these hold until told
        EXPECT_EQ(r.anim->GetCurrentStateName(), "Seated") << "after " << back;
      }
    }

    // A standing patient still reacts standing, the legs straight.
    r.anim->Play("Idle");
    r.anim->Tick(0.02f);
    r.anim->SetTrigger("_happy");
    r.anim->Tick(0.05f);
    EXPECT_EQ(r.anim->GetCurrentStateName(), "Happy");
    Pose hop = Take(r);
    for (const auto& [path, a] : standing.legs) EXPECT_NEAR(hop.legs[path], a, 0.01f) << path;
    ++checked;
  }
  // An empty or misfiltered directory would pass the loop without checking anything; at least 31
  // controllers must get through.
  EXPECT_GT(checked, 30);
}

}  // namespace
