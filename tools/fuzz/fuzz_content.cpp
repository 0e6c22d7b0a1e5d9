// Documents the game reads from disk or the command line: scenes (and the objects and
// prefab instances in them), the preferences file, touch scripts and --config settings
// documents. The first byte picks the reader; the rest is the document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/composition.h"
#include "app/touch_script.h"
#include "engine/core/object.h"
#include "engine/platform/json_util.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene.h"
#include "fuzz_setup.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/zelk_ads.h"
#include "sdk/core/zelk_center.h"
#include "sdk/platforms/desktop_plugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetupOnce();
  static const bool types = [] {
    app::RegisterAllTypes();
    sdk::RegisterZelkCenterTypes();
    return true;
  }();
  (void)types;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      eng::World world;
      eng::SceneLoader loader(world);
      loader.LoadText(text, "fuzz.json");
      break;
    }
    case 1: {
      eng::Prefs prefs;
      std::string error;
      if (prefs.Deserialize(text, &error)) {
        // What reads back is written the same way again.
        eng::Prefs again;
        if (!again.Deserialize(prefs.Serialize(), &error)) __builtin_trap();
      }
      break;
    }
    case 2: {
      std::vector<app::TouchEvent> events;
      std::string error;
      app::ParseTouchScript(text, events, error);
      break;
    }
    default: {
      auto doc = eng::json::Parse(text);
      if (!doc) break;
      sdk::ServerAddresses servers;
      sdk::SdkConfig::Apply(*doc, servers);
      sdk::StartupTimes times;
      sdk::SdkConfig::ApplyStartup(*doc, times);
      if (!(times.networkInitWait > 0 && times.networkInitWait <= sdk::StartupTimes::kMaxStartupWait)) __builtin_trap();
      sdk::DesktopPluginConfig::FromJson(*doc);
      eng::World world;
      eng::GameObject* object = world.CreateObject("zelkCenter");
      object->AddComponent<sdk::ZelkAds>();
      object->AddComponent<sdk::ZelkCenter>();
      sdk::ZelkCenter::ApplySettings(*doc, *object);
      break;
    }
  }
  return 0;
}
