/*
 * Brings the SDK into existence once and then moves the game on to its next scene. Progress sits
 * in one process-wide record, which the static calls and the component share: a request finds the
 * SDK created, joins the waiting list or starts creation, and the creator's good result releases
 * the list. A creator or scene loader has to be set before Start to take part in it.
 */
#include "sdk/core/zelk_preloader.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "sdk/core/facades/offline_zelk.h"
#include "sdk/core/facades/zelk_facades.h"

namespace sdk {
namespace {

enum class State { None, Creating, Created };

struct PreloaderState {
  State state = State::None;
  std::vector<DL_OnDone> waiting;
  ZelkPreloader::Creator creator;
  ZelkPreloader::SceneLoader loader;
};

PreloaderState& S() {
  static PreloaderState s;
  return s;
}

}  // namespace

void ZelkPreloader::IsZelk(DL_OnDone _onDone) {
  auto& s = S();
  // An SDK object that already exists is adopted as created, but only from None: during Creating,
  // the creator's own report decides.
  if (s.state == State::Created || (s.state == State::None && ZelkFacades::Exists())) {
    s.state = State::Created;
    if (_onDone) _onDone();
    return;
  }
  if (s.state == State::Creating) {
    s.waiting.push_back(std::move(_onDone));
    return;
  }
  CreateZelk(std::move(_onDone));
}

void ZelkPreloader::CreateZelk(DL_OnDone _onDone) {
  auto& s = S();
  s.state = State::Creating;
  // Queued before the creator runs, because CreateOfflineZelk reports inside the call and would
  // otherwise find an empty list.
  s.waiting.push_back(std::move(_onDone));
  auto onResult = [](EZelkResult r) {
    auto& st = S();
    if (r != EZelkResult::_INSTA && r != EZelkResult::_ALREADY_INSTALLED) return;
    if (st.state == State::Created) return;  // a creator that answers twice
    st.state = State::Created;
    // The list is moved out first, so a callback that calls IsZelk or Reset cannot change the
    // vector being walked.
    auto waiting = std::move(st.waiting);
    st.waiting.clear();
    for (auto& cb : waiting)
      if (cb) cb();
  };
  if (s.creator) {
    s.creator(onResult);
  } else {
    CreateOfflineZelk(onResult);
  }
}

void ZelkPreloader::SetCreator(Creator creator) { S().creator = std::move(creator); }
void ZelkPreloader::SetSceneLoader(SceneLoader loader) { S().loader = std::move(loader); }
bool ZelkPreloader::IsCreated() { return S().state == State::Created; }

void ZelkPreloader::Reset() {
  auto& s = S();
  s.state = State::None;
  s.waiting.clear();
  s.creator = nullptr;
  s.loader = nullptr;
}

void ZelkPreloader::Start() {
  IsZelk([this] { LoadNextScena(); });
}

void ZelkPreloader::LoadNextScena() {
  // Captures nothing and looks the loader up when it runs, so a loader replaced during the fade is
  // the one used.
  auto load = [] {
    auto& loader = S().loader;
    if (loader) {
      loader(1);
    } else {
      eng::log::Warn("ZelkPreloader: no scene loader set; scene 1 is not loaded");
    }
  };
  if (IFader* fader = ZelkFacades::Fader()) {
    fader->StartingTo50(load);
  } else {
    load();
  }
}

void CreateOfflineZelk(DL_OnResult onResult) {
  if (ZelkFacades::Exists()) {
    if (onResult) onResult(EZelkResult::_ALREADY_INSTALLED);
    return;
  }
  eng::World* world = eng::World::Current();
  if (!world) {
    eng::log::Error("SDK offline: no world to place the SDK object in");
    return;
  }
  eng::GameObject* go = world->CreateObject("ZelkOffline");
  auto* offline = go->AddComponent<OfflineZelk>();
  // Published before the result is reported, so the released callbacks can already use the
  // facades.
  offline->Publish();
  eng::log::Info("SDK offline: created");
  if (onResult) onResult(EZelkResult::_INSTA);
}

void RegisterPreloaderTypes() {
  eng::Types::Add<ZelkPreloader>("ZelkPreloader");
  eng::Types::Add<OfflineZelk>("OfflineZelk");
}

}  // namespace sdk
