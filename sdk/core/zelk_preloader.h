#pragma once
// ZelkPreloader: the SDK's start-up component, placed in the first scene.
//
// When it starts it makes sure the SDK exists (IsZelk), then darkens the SDK's curtain
// and loads the next scene (build index 1). The game asks IsZelk again when it wakes;
// that second call is answered at once and creates nothing.
#include <functional>

#include "engine/core/object.h"
#include "sdk/core/facades/zelk_types.h"

namespace sdk {

class ZelkPreloader : public eng::Component {
  ENG_COMPONENT(ZelkPreloader)
 public:
  // Creates the SDK; the callback receives _INSTA once creation is complete, or
  // _ALREADY_INSTALLED at once when it existed already. Failing creators never call it.
  using Creator = std::function<void(DL_OnResult)>;
  // Loads an engine scene by its build index.
  using SceneLoader = std::function<void(int buildIndex)>;

  ZelkPreloader() = default;
  ZelkPreloader(const ZelkPreloader& o) : eng::Component(o) {}

  // Calls _onDone exactly once, when the SDK has been created: at once when it exists,
  // after creating it otherwise. Calls made while creation is under way wait for it.
  static void IsZelk(DL_OnDone _onDone);

  // How the SDK is created (the app sets the full SDK). Without a creator the offline
  // SDK (sdk/core/facades/offline_zelk.h) is placed in the current world.
  static void SetCreator(Creator creator);
  static void SetSceneLoader(SceneLoader loader);
  // Forgets the creation state, the creator and the loader (tests).
  static void Reset();
  static bool IsCreated();

  void Start() override;
  // Fades the SDK curtain to black, then loads scene 1.
  void LoadNextScena();

 private:
  static void CreateZelk(DL_OnDone _onDone);
};

// The offline SDK creator: an object "ZelkOffline" in the current world carrying an
// OfflineZelk that is published as every facade. Reports _INSTA at once; without a
// world it logs an error and reports nothing.
void CreateOfflineZelk(DL_OnResult onResult);

void RegisterPreloaderTypes();

}  // namespace sdk
