#pragma once
// The touch hub and its receivers.
//
// One hub per game (InputClass) reads the engine's touches once per frame, copies
// each into one shared gesture record, classifies the end of a touch (tap, double
// tap, swipe) and hands the record to every registered receiver in registration
// order. Receivers decide for themselves what lies under the finger. The hub can be
// switched off as a whole (its work flag) and can park every receiver but one.
//
// The record is reused for every event: receivers must not keep it. A touch that
// begins on the advertising banner's strip (the SDK's, asked through the SDK link) is
// the banner's and reaches no receiver.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/ports.h"
#include "game/framework/sdk_link.h"

namespace eng {
class Camera;
}

namespace game {

class TouchReceiver;

class CGesture {
 public:
  enum EType : int32_t { none = 0, tap = 1, longTap = 2, doubleTap = 3, swipe = 4 };

  eng::Vec2 startPoint{};   // first contact point, screen pixels
  eng::Vec2 endPoint{};     // current position
  float timeTap = 0;        // seconds since the touch last changed
  int tapCount = 0;
  int id = -1;              // finger id
  EType type = none;
  float minTouchDistance = 25;  // an ended touch that moved at most this far is a tap
  int phase = 0;            // 0 began, 1 moved, 2 stationary, 3 ended, 4 canceled
  eng::Vec2 deltaPos{};     // movement since the previous frame

  CGesture() = default;
  CGesture(eng::Vec2 start, eng::Vec2 end, float time, int cap);

  // Classifies the event; true when it is a tap.
  bool SetType();
};

class InputClass : public eng::Component, public IInputHub {
  ENG_COMPONENT(InputClass)
 public:
  static inline InputClass* insta = nullptr;

  std::vector<TouchReceiver*> m_block_this;      // parked by BlockReceivers
  std::vector<TouchReceiver*> m_TouchReceivers;  // registration order, no duplicates
  CGesture _gesture;
  float doubleTouchTime = 0.25f;
  float m_TouchTime = 0;
  int i_MaxTouches = 2;
  bool m_isWork = true;

  InputClass() = default;
  InputClass(const InputClass&) = default;
  ~InputClass() override;

  void set_isWork(bool value) { m_isWork = value; }
  float m_double_time() const { return doubleTouchTime; }

  void Init();
  void Update() override;
  void TouchCheck();
  // Whether a screen point (pixels, origin bottom-left) lies on the banner's strip.
  static bool OnBannerStrip(const SdkLink::BannerStrip& banner, eng::Vec2 screenPoint);
  void SendGesture(eng::Vec2 start, eng::Vec2 end, float timer, int tapCount, int phase, eng::Vec2 _deltaPos, int _id);
  void SendTouchToControllers(CGesture& gesture);
  void AddController(TouchReceiver* _touch);
  virtual void RemoveController(TouchReceiver* _touch);
  void BlockReceivers(bool _block, TouchReceiver* _receiiver);
  bool IsRegistered(const TouchReceiver* r) const;

  // IInputHub
  void InitHub() override { Init(); }
  void SetWork(bool value) override { m_isWork = value; }
  void RemoveController(eng::Component* receiver) override;
};

class TouchReceiver : public GameObj_Base {
 public:
  bool b_remove_OnDisable = true;
  eng::Rect activeZone{0, 0, 1, 1};  // fractions of the screen
  eng::Rect m_Resolution{};          // activeZone in pixels, computed in Init
  bool m_InZone = false;

  void Init() override;
  // Shows the receiver's object and registers it with the hub.
  virtual void Initilization();
  // Zone test; subclasses call it first.
  virtual void OnGesture(CGesture& gesture);
  void OnDisable() override;
};

// Presses the button under the finger when a touch ends on it.
class InputRaycast : public TouchReceiver {
  ENG_COMPONENT(InputRaycast)
 public:
  eng::Camera* m_UI_Camera = nullptr;
  // The buttons, and the fade overlay's blocker on "UI" in front of them.
  eng::LayerMask m_ButtonLayer = eng::Layers::Bit(eng::Layers::Buttons) | eng::Layers::Bit(eng::Layers::UI);

  void Init() override;
  void OnGesture(CGesture& gesture) override;
};

}  // namespace game

// Scene files may write a gesture type by name ("tap", "swipe").
template <> struct eng::EnumNames<game::CGesture::EType> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, game::CGesture::EType>> names() {
    using G = game::CGesture;
    return {{"none", G::none}, {"tap", G::tap}, {"longTap", G::longTap}, {"doubleTap", G::doubleTap}, {"swipe", G::swipe}};
  }
};
