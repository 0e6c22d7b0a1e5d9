/*
 * Gives each view test a fresh engine world with the SDK's singletons put back to a known state,
 * and drives it frame by frame. SetUp registers types, installs fake preferences and a device, and
 * creates the world with the UMTD dispatcher in it; the views themselves appear when a test
 * creates them. A test then adds probe views under the views' root, feeds taps, and calls Step,
 * which is what makes the queued input and posted work take effect. Results are read from the
 * probes' counters or from the captured trace.
 */
#pragma once
// A world with the SDK views made from the shipped template, on a fixed clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/types.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/types.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/types.h"
#include "engine/scene/scene.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/core/umtd.h"
#include "sdk/ui/a_view.h"
#include "sdk/ui/fader.h"
#include "sdk/ui/locales.h"
#include "sdk/ui/types.h"
#include "sdk/ui/view_hooks.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/views_full_screens.h"
#include "sdk/ui/zelk_views.h"

namespace viewtest {

// A view with buttons, counting what reaches it.
class ProbeView : public sdk::ui::AView {
  ENG_COMPONENT(ProbeView)
 public:
  ProbeView() = default;
  ProbeView(const ProbeView& o) = default;
  // Buttons in the order their clicks arrived, so a test can check sequence and duplicates as well
  // as the count.
  std::vector<sdk::ui::EButton> clicks;
  int inits = 0, languages = 0, portraits = 0, landscapes = 0;
  void Init() override {
    ++inits;
    Hide();
  }
  void OnClick(sdk::ui::AButton* b) override { clicks.push_back(b->_eButton()); }
  void SetLanguage() override { ++languages; }
  void SetPortrait() override { ++portraits; }
  void SetLandscape() override { ++landscapes; }
};

class ViewsTest : public ::testing::Test {
 protected:
  // The SDK keeps its state in statics that outlive a test, so everything is reset here as well as
  // in TearDown. Preferences are emptied before they are installed, and the trace buffer is
  // cleared before the world exists, so its entries belong to this test.
  void SetUp() override {
    eng::RegisterRenderTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterAnimTypes();
    sdk::ui::RegisterViewTypes();
    eng::Time::Reset();
    // Sixty steps make one second, which lets the tests count animation and fade lengths in
    // frames.
    eng::Time::SetFixedFrameTime(1.0f / 60);
    eng::Input::Reset();
    eng::Screen::SetSize(1920, 1080);
    eng::Screen::setOrientation(eng::ScreenOrientation::Unknown);
    prefs_.DeleteAll();
    eng::Prefs::SetInstance(&prefs_);
    eng::Device::SetInstance(&device_);
    sdk::ZelkFacades::Reset();
    sdk::UMTD::ClearQueue();
    sdk::ui::ViewHooks::Reset();
    eng::trace::CaptureToMemory(true);
    eng::trace::ClearCaptured();
    world_ = std::make_unique<eng::World>();
    world_->AddSystem(&input_);
    world_->CreateObject("Dispatcher")->AddComponent<sdk::UMTD>();
  }
  // The world goes first, while the statics, preferences and device that its objects may use are
  // still in place.
  void TearDown() override {
    world_.reset();
    sdk::ui::ZelkViews::ResetForTests();
    sdk::ui::Fader::ResetForTests();
    sdk::ui::ViewResources::ResetForTests();
    sdk::ui::ViewsFullScreens::ResetForTests();
    sdk::ui::Locales::ResetForTests();
    sdk::ui::AView::ResetForTests();
    sdk::ui::ZelkViews::SetTemplatePath("");
    sdk::ui::ViewHooks::Reset();
    sdk::ZelkFacades::Reset();
    sdk::UMTD::ClearQueue();
    eng::trace::CaptureToMemory(false);
    eng::Prefs::SetInstance(nullptr);
    eng::Device::SetInstance(nullptr);
    eng::Input::Reset();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->Step();
  }
  sdk::ui::ZelkViews* Views() { return sdk::ui::ZelkViews::_instance(); }
  sdk::ui::Fader* Curtain() { return sdk::ui::Fader::_instance(); }

  // A probe view under the views' root with one animated button per entry, side by side.
  ProbeView* AddView(const std::string& name, std::vector<sdk::ui::EButton> buttons, bool instant = false) {
    // AddView calls neither Init nor Show; a test that needs them calls them itself.
    eng::GameObject* go = world_->CreateObject(name, Views()->transform());
    go->setLayer(Views()->gameObject()->layer());
    auto* view = go->AddComponent<ProbeView>();
    // Centres lie at -0.6, 0 and 0.6 for three buttons. Each collider is 0.4 wide, so 0.2 stays
    // free between neighbours and a tap hits one button at most.
    float x = -0.6f;
    for (auto e : buttons) {
      eng::GameObject* b = world_->CreateObject(std::string(sdk::ui::EnumName(e)), go->transform());
      b->setLayer(go->layer());
      b->transform()->setLocalPosition({x, 0, -0.1f});
      x += 0.6f;
      auto* col = b->AddComponent<eng::BoxCollider2D>();
      col->setSize({0.4f, 0.3f});
      // The two branches make different button types, so both are cast to the common base to give
      // the conditional one type.
      sdk::ui::AButton* button = instant ? static_cast<sdk::ui::AButton*>(b->AddComponent<sdk::ui::Button>())
                                         : static_cast<sdk::ui::AButton*>(b->AddComponent<sdk::ui::TextButton>());
      button->me_button = e;
      button->mh_boxCollider = col;
      button->mh_trans = b->transform();
    }
    return view;
  }
  // Looks the button up by the object name AddView gave it, so an entry should appear once per
  // view.
  eng::Transform* ButtonOf(ProbeView* v, sdk::ui::EButton e) { return v->transform()->Find(sdk::ui::EnumName(e)); }

  // Taps (down this frame, up the next) at a world point seen by the views' camera.
  void Tap(eng::Vec3 world, int finger = 0) {
    eng::Vec3 s = Views()->_camera()->WorldToScreenPoint(world);
    eng::Input::Feed(finger, eng::TouchPhase::Began, {s.x, s.y});
    eng::Input::Feed(finger, eng::TouchPhase::Ended, {s.x, s.y});
  }
  void TapButton(ProbeView* v, sdk::ui::EButton e, int finger = 0) { Tap(ButtonOf(v, e)->position(), finger); }

  std::vector<nlohmann::json> ViewEvents() {
    std::vector<nlohmann::json> out;
    for (auto& e : eng::trace::Captured())
      if (e.value("ev", "") == "view") out.push_back(e);
    return out;
  }

  eng::Prefs prefs_;
  eng::DesktopDevice device_;
  eng::InputSystem input_;
  // Declared last and so destroyed first: the world holds a plain pointer to input_, which must
  // outlive it.
  std::unique_ptr<eng::World> world_;
};

}  // namespace viewtest
