#pragma once
// The root of the SDK's views: made once from the views' template, it owns the views'
// camera, knows the screen's orientation and size in view units, relays language and
// orientation changes to every view and measures text.
//
// The views sit in the current world at (0, 10, 0), far from the game's own camera, and
// are drawn by their own camera after the game's (a higher camera depth), so they cover
// the game at every screen shape. Their objects use one object layer (the root's); the
// views' camera draws only that layer and pointer tests look only at it.
#include <string>

#include "engine/anim/curve.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/text.h"
#include "sdk/core/facades/zelk_types.h"

namespace sdk::ui {

class AView;
class Fader;
class ViewResources;
class ViewsFullScreens;

// Parts of the views that are not views themselves (the strip behind the banner).
class IViewsPart {
 public:
  virtual ~IViewsPart() = default;
  virtual void Init() {}
  virtual void SetLanguage() {}
  virtual void SetPortrait() {}
  virtual void SetLandscape() {}
};

class IZelkViews {
 public:
  virtual ~IZelkViews() = default;
  virtual eng::Camera* _camera() = 0;
  virtual float _xLeft() = 0;
  virtual eng::Vec2 _screenFullSize() = 0;
  virtual const eng::AnimationCurve& _acButtonClick() = 0;
  virtual const eng::AnimationCurve& _acMovingChange() = 0;
  virtual eng::Color GetButtonColorActive() = 0;
  virtual eng::Color GetButtonColorDisabled() = 0;
  // May be called from any thread: the work is queued for the main thread.
  virtual void ChangeOrientation(ScreenOrientation _screenOrientation) = 0;
  virtual void SetLanguage() = 0;
  virtual float GetWidthTextMesh(const eng::TextLabel* _textMesh) = 0;
  virtual float GetWidthTextMeshWithSpace(const eng::TextLabel* _textMesh) = 0;
};

class ZelkViews : public eng::Component, public IZelkViews {
  ENG_COMPONENT(ZelkViews)
 public:
  static constexpr const char* kTemplatePath = "sdk/views/zelk_views.json";
  static constexpr const char* kSortingLayer = "SdkViews";

  ZelkViews() = default;
  ZelkViews(const ZelkViews& o);
  ~ZelkViews() override;

  // Makes the views once from the template; a missing or broken template leaves the
  // SDK without views (logged).
  static void Create();
  static IZelkViews* _this() { return mi_this; }
  static ZelkViews* _instance() { return mi_this; }
  static ScreenOrientation _eScreenOrientation() { return me_screenOrientation; }
  static bool _isScreenPortrait() { return me_screenOrientation == 1 || me_screenOrientation == 2; }
  // Other template (tests); empty restores the default.
  static void SetTemplatePath(std::string path);
  static void ResetForTests();

  // Template settings.
  ViewResources* mc_viewResources = nullptr;
  Fader* mc_fader = nullptr;
  eng::Component* mc_ViewBannerFon = nullptr;  // an IViewsPart
  AView* mc_ViewBanner = nullptr;
  ViewsFullScreens* mc_viewsFullScreens = nullptr;
  eng::Camera* mc_camera = nullptr;
  eng::AnimationCurve mac_buttonClick = DefaultClickCurve();
  eng::AnimationCurve mac_movingChange = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);

  void Init();
  void Update() override;

  // IZelkViews
  eng::Camera* _camera() override { return mc_camera; }
  float _xLeft() override { return m_xLeft; }
  eng::Vec2 _screenFullSize() override { return m_screenFullSize; }
  const eng::AnimationCurve& _acButtonClick() override { return mac_buttonClick; }
  const eng::AnimationCurve& _acMovingChange() override { return mac_movingChange; }
  eng::Color GetButtonColorActive() override { return {0.149f, 0.49f, 0.91f, 1}; }
  eng::Color GetButtonColorDisabled() override { return {0.627f, 0.682f, 0.878f, 1}; }
  void ChangeOrientation(ScreenOrientation _screenOrientation) override;
  void SetLanguage() override;
  float GetWidthTextMesh(const eng::TextLabel* _textMesh) override;
  float GetWidthTextMeshWithSpace(const eng::TextLabel* _textMesh) override;
  // The width of the widest of the text's lines.
  float GetWidthTextMesh(const eng::TextLabel* _textMesh, bool _byLines);

  // The orientation work itself (ChangeOrientation queues it); tests call it directly.
  void ApplyOrientation(ScreenOrientation o);
  // The object layer of the views (pointer tests and the camera use it).
  uint32_t pointerMask() const;
  // Layouts made so far (tests: a flip within portrait or landscape makes none).
  int layoutCount() const { return layouts_; }

  // 0 -> 1 -> 0: the press grows the button and brings it back.
  static eng::AnimationCurve DefaultClickCurve();

 private:
  void MeasureScreen();
  void Layout(bool portrait);

  static inline ZelkViews* mi_this = nullptr;
  static inline ScreenOrientation me_screenOrientation = 5;
  float m_xLeft = -1;
  eng::Vec2 m_screenFullSize{2, 2};
  int screenW_ = 0, screenH_ = 0;
  int layouts_ = 0;
};

}  // namespace sdk::ui
