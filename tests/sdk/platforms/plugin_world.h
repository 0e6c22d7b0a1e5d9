#pragma once
// A world with the desktop plugin behind the Java bridge and its pump (on the object
// "Sdk"), the main-thread dispatcher, on a fixed clock of 0.1 s a frame.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/platform/java_bridge.h"
#include "sdk/core/umtd.h"
#include "sdk/platforms/desktop_plugin.h"
#include "sdk/platforms/main_thread.h"

namespace sdktest {

class PluginWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::main_thread::Mark();
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(0.1f);
    eng::JavaBridge::SetInstance(&plugin_);
    sdk::UMTD::ClearQueue();
    world_.CreateObject("Dispatcher")->AddComponent<sdk::UMTD>();
    world_.CreateObject("Sdk")->AddComponent<sdk::DesktopPluginPump>()->plugin = &plugin_;
  }
  void TearDown() override {
    sdk::UMTD::ClearQueue();
    eng::JavaBridge::SetInstance(nullptr);
  }

  sdk::DesktopPlugin plugin_;
  eng::World world_;
};

}  // namespace sdktest
