/*
 * Turns the engine's touches into gestures and passes them to the receivers registered with the
 * hub. While the hub is working, each frame reads at most i_MaxTouches touches, drops those that
 * began on the banner's strip, and sends the rest one by one through a single shared record that
 * is filled, classified and dispatched. The hub's Init has to run before receivers register,
 * because they find it through the static insta and skip registration without a message when it is
 * null. Receivers test the point against a pixel zone first; InputRaycast then looks for a button
 * there.
 */
#include "game/input/touch_input.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics3d.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/framework/sdk_link.h"
#include "game/input/buttons.h"

namespace game {

// ---------------------------------------------------------------- CGesture

CGesture::CGesture(eng::Vec2 start, eng::Vec2 end, float time, int cap)
    : startPoint(start), endPoint(end), timeTap(time), tapCount(cap) {
  SetType();
}

// Phases other than 3 reset the type to none, so the reused record carries no tap over from an
// earlier touch. The distance runs straight from first contact to the end: 25 pixels is still a
// tap, 26 is a swipe, and a finger that wandered off and came back counts as a tap. False covers
// both a swipe and an unfinished touch; read type to tell them apart.
bool CGesture::SetType() {
  if (phase != 3) {
    type = none;
    return false;
  }
  if (eng::Vec2::Distance(startPoint, endPoint) <= minTouchDistance) {
    type = tap;
    return true;
  }
  type = swipe;
  return false;
}

// ---------------------------------------------------------------- InputClass

InputClass::~InputClass() {
  // A newer hub may already have taken over insta; clearing it unconditionally would cut that one
  // off from its receivers.
  if (insta == this) insta = nullptr;
}

void InputClass::Init() {
  insta = this;
  eng::Input::setSimulateMouseWithTouches(true);
  // The hub reads the touches before the receivers' own per-frame steps (the
  // game clock still comes first).
  if (eng::World* w = world()) w->SetExecutionOrder<InputClass>(-9000);
}

void InputClass::Update() {
  if (m_isWork) TouchCheck();
}

void InputClass::TouchCheck() {
  int count = eng::Input::touchCount();
  if (count <= 0) return;
  // The cap counts touches before the banner test, so with a limit of 2 a finger on the banner
  // still uses up one of the two places.
  int n = std::min(i_MaxTouches, count);
  const std::vector<eng::Touch>& touches = eng::Input::touches();
  const SdkLink::BannerStrip banner = SdkLink::Get().BannerPlace();
  for (int i = 0; i < n && i < static_cast<int>(touches.size()); ++i) {
    // Copied: a receiver may feed or reset the input while it is being read.
    eng::Touch t = touches[static_cast<size_t>(i)];
    // A touch that began on the advert banner's strip belongs to the banner, from its
    // first contact to its end; one that began above it is followed even onto the strip.
    if (OnBannerStrip(banner, t.rawPosition)) continue;
    SendGesture(t.rawPosition, t.position, t.deltaTime, t.tapCount, static_cast<int>(t.phase), t.deltaPosition,
                t.fingerId);
    if (!m_isWork) return;  // a receiver switched the hub off
  }
}

// A share of 0.1 on a screen 1000 pixels high gives a strip of 100: a bottom banner owns y below
// 100, a top one y from 900 up. A share of zero or less means no banner.
bool InputClass::OnBannerStrip(const SdkLink::BannerStrip& banner, eng::Vec2 screenPoint) {
  if (!(banner.share > 0)) return false;
  const float h = static_cast<float>(eng::Screen::height());
  const float strip = banner.share * h;
  return banner.top ? screenPoint.y >= h - strip : screenPoint.y < strip;
}

void InputClass::SendGesture(eng::Vec2 start, eng::Vec2 end, float timer, int tapCount, int phase, eng::Vec2 _deltaPos,
                             int _id) {
  _gesture.startPoint = start;
  _gesture.endPoint = end;
  _gesture.deltaPos = _deltaPos;
  _gesture.timeTap = timer;
  _gesture.phase = phase;
  _gesture.tapCount = tapCount;
  _gesture.id = _id;
  if (_gesture.SetType()) {
    float now = eng::Time::time();
    // Taps ending at 10.0 and 10.2 s make the second a double tap. Zeroing the time then makes a
    // third at 10.3 a plain tap again, so three quick taps don't give two double taps. The time is
    // shared by all fingers.
    if (now - m_TouchTime <= doubleTouchTime) {
      _gesture.type = CGesture::doubleTap;
      m_TouchTime = 0;
    } else {
      m_TouchTime = now;
    }
  }
  SendTouchToControllers(_gesture);
}

void InputClass::SendTouchToControllers(CGesture& gesture) {
  // By index, re-reading the length: receivers may come and go during dispatch.
  for (size_t i = 0; i < m_TouchReceivers.size(); ++i) {
    TouchReceiver* r = m_TouchReceivers[i];
    if (!r || !r->gameObject()) continue;
    r->OnGesture(gesture);
  }
}

bool InputClass::IsRegistered(const TouchReceiver* r) const {
  return std::find(m_TouchReceivers.begin(), m_TouchReceivers.end(), r) != m_TouchReceivers.end();
}

void InputClass::AddController(TouchReceiver* _touch) {
  if (!_touch || IsRegistered(_touch)) return;
  m_TouchReceivers.push_back(_touch);
}

// Parked receivers are searched too; otherwise a removed one would come back into m_TouchReceivers
// when the block ends.
void InputClass::RemoveController(TouchReceiver* _touch) {
  if (auto it = std::find(m_TouchReceivers.begin(), m_TouchReceivers.end(), _touch); it != m_TouchReceivers.end())
    m_TouchReceivers.erase(it);
  if (auto it = std::find(m_block_this.begin(), m_block_this.end(), _touch); it != m_block_this.end())
    m_block_this.erase(it);
}

void InputClass::RemoveController(eng::Component* receiver) {
  if (auto* r = dynamic_cast<TouchReceiver*>(receiver)) RemoveController(r);
}

// Both loops run backwards, so erasing doesn't disturb the indexes still to visit, and the parked
// receivers keep their order among themselves. With A, B, C registered and B kept, C then A are
// parked; unblocking appends A then C, giving B, A, C. The kept receiver therefore moves to the
// front. A null _receiiver parks everyone.
void InputClass::BlockReceivers(bool _block, TouchReceiver* _receiiver) {
  if (_block) {
    for (size_t i = m_TouchReceivers.size(); i-- > 0;) {
      TouchReceiver* r = m_TouchReceivers[i];
      if (r == _receiiver) continue;
      m_TouchReceivers.erase(m_TouchReceivers.begin() + static_cast<std::ptrdiff_t>(i));
      m_block_this.push_back(r);
    }
  } else {
    for (size_t i = m_block_this.size(); i-- > 0;) {
      TouchReceiver* r = m_block_this[i];
      m_block_this.erase(m_block_this.begin() + static_cast<std::ptrdiff_t>(i));
      m_TouchReceivers.push_back(r);
    }
  }
}

// ---------------------------------------------------------------- TouchReceiver

void TouchReceiver::Init() {
  GameObj_Base::Init();
  float w = static_cast<float>(eng::Screen::width());
  float h = static_cast<float>(eng::Screen::height());
  m_Resolution = {activeZone.x * w, activeZone.y * h, activeZone.w * w, activeZone.h * h};
}

void TouchReceiver::Initilization() {
  SetObjActive(true);
  if (InputClass* hub = InputClass::insta) hub->AddController(this);
}

void TouchReceiver::OnGesture(CGesture& gesture) {
  const eng::Vec2 p = gesture.endPoint;
  const eng::Rect& z = m_Resolution;
  // The far edges are excluded, so two zones that share an edge don't both claim a point on it.
  m_InZone = p.x >= z.x && p.x < z.x + z.w && p.y >= z.y && p.y < z.y + z.h;
}

// Enabling the object again does not register it by itself; Initilization has to be called for
// that.
void TouchReceiver::OnDisable() {
  if (b_remove_OnDisable)
    if (InputClass* hub = InputClass::insta) hub->RemoveController(this);
}

// ---------------------------------------------------------------- InputRaycast

void InputRaycast::Init() {
  TouchReceiver::Init();
  // Registers here already, without waiting for Initilization; a later call to that is harmless
  // because AddController ignores duplicates.
  if (InputClass* hub = InputClass::insta) hub->AddController(this);
}

void InputRaycast::OnGesture(CGesture& gesture) {
  TouchReceiver::OnGesture(gesture);
  if (!m_InZone || (gesture.phase != 3 && gesture.phase != 4)) return;
  if (!m_UI_Camera) return;
  eng::Ray ray = m_UI_Camera->ScreenPointToRay({gesture.endPoint.x, gesture.endPoint.y, 0});
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(ray, hit, 100, m_ButtonLayer)) return;
  if (!hit.collider || !hit.collider->gameObject()) return;
  // Just the one hit returned by the ray is examined, so a collider without a ButtonBase in front
  // of a button absorbs the press.
  if (ButtonBase* b = hit.collider->gameObject()->GetComponent<ButtonBase>()) b->ButtonPressed();
}

}  // namespace game
