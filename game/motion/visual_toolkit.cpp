/*
 * Moves, recolours and switches scene objects for small visual effects. Most components follow one
 * pattern: Init records the resting state, Play resets the counters and starts the effect, and
 * LateUpdate or a coroutine advances it frame by frame until a count, a timer or Stop ends it. The
 * two blinkers share their arming and ending through templates. SpriteObjAnimation owns the frame
 * timer and the play state, while its C_Animation clips only choose which frame object is visible.
 * xCorrection acts once per Init, and the clouds drift between two limits taken from the scene's
 * anchors.
 */
#include "game/motion/visual_toolkit.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/framework/m_timer.h"
#include "game/framework/record_fields.h"
#include "game/framework/scene_manager.h"

namespace game {

// ================================================================ Obj_Shaker

void Obj_Shaker::Init() {
  GameObj_Base::Init();
  // One shake is a move out and a move back, so each half gets half the time: 0.2 s gives 0.1 s
  // per half.
  time_shake = f_ShakeTime * 0.5f;
}

// Reads the position in the space chosen by b_Local; SetPos writes in the same space, so b_Local
// must not change while a shake is running.
eng::Vec3 Obj_Shaker::Pos() const {
  if (!transform()) return {};
  return b_Local ? transform()->localPosition() : transform()->position();
}

void Obj_Shaker::SetPos(eng::Vec3 p) {
  if (!transform()) return;
  if (b_Local) transform()->setLocalPosition(p);
  else transform()->setPosition(p);
}

void Obj_Shaker::Play() {
  if (Shaking()) {
    // Mid-shake the object is off its rest position: keep the rest taken first.
    StopAllRoutines();
  } else {
    m_Resp_pos = Pos();
  }
  i_current_counter = 0;
  f_current_ampl = 1;
  // On an inactive object the rest position and counters are still set, but no shake starts.
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(IShake(), "IShake");
}

void Obj_Shaker::Stop() {
  StopAllRoutines();
  if (b_RespAfterStop) SetPos(m_Resp_pos);
}

void Obj_Shaker::OnDisable() { StopAllRoutines(); }

// Each pass picks a random diagonal, goes to it and comes back. With m_Offset (10, 4) and
// f_Percens_amplitude_counter 0.5 in world space, the first target is 10 and 4 away, the second 5
// and 2, and each pass also takes half the time of the one before. Local shakes keep full size and
// length.
eng::Routine Obj_Shaker::IShake() {
  for (;;) {
    float ampl = b_Local ? 1.0f : f_current_ampl;
    float sx = eng::Random::value() >= 0.5f ? 1.0f : -1.0f;
    float sy = eng::Random::value() >= 0.5f ? 1.0f : -1.0f;
    eng::Vec3 target = m_Resp_pos + eng::Vec3{sx * m_Offset.x * ampl, sy * m_Offset.y * ampl, 0};
    float dur = time_shake * ampl;
    for (int half = 0; half < 2; ++half) {
      eng::Vec3 from = half == 0 ? m_Resp_pos : target;
      eng::Vec3 to = half == 0 ? target : m_Resp_pos;
      float u = 0;
      while (u < 1) {
        // A zero duration jumps straight to the end of the half instead of dividing by zero.
        u += dur > 0 ? eng::Time::deltaTime() / dur : 1.0f;
        SetPos(eng::Vec3::Lerp(from, to, eng::mathf::Clamp01(u)));
        if (u < 1) co_await eng::NextFrame();
      }
      // The inner loop does not wait after its last step, so this wait lets the end point be seen
      // for a frame. It also guarantees a yield per half when dur is 0, without which an endless
      // shake would never return control.
      co_await eng::NextFrame();
    }
    SetPos(m_Resp_pos);
    ++i_current_counter;
    if (!b_Local) f_current_ampl *= f_Percens_amplitude_counter;
    // A target of 0 shakes until Stop or OnDisable; with 3, the loop ends after the third return
    // to rest.
    bool more = i_TargetShakeCounter == 0 ||
                (i_current_counter < i_TargetShakeCounter && gameObject() && gameObject()->activeInHierarchy());
    if (!more) break;
  }
}

// ================================================================ blinkers

namespace {
// Maps an angle to a blend from 0 to 1: -90 degrees gives 0, 0 gives 0.5 and 90 gives 1. Starting
// at -90 therefore begins a blink at the first colour.
float BlinkFactor(float degrees) { return eng::mathf::Clamp01(std::sin(degrees * eng::kDeg2Rad) * 0.5f + 0.5f); }

// Restarts a blinker's timers, arms its blink count and sets it blinking.
template <class Blinker>
void ArmBlinker(Blinker& b) {
  // Clears the timers of an earlier Play, which could otherwise hide the object in the middle of
  // this one.
  b.StopAllRoutines();
  if (b.gameObject() && b.gameObject()->activeInHierarchy()) {
    if (b.f_disableAfter > 0) b.StartRoutine(b.IDisableObj(b.f_disableAfter), "IDisableObj");
    if (b.f_disableSpriteAfter > 0) b.StartRoutine(b.IDisableSprite(b.f_disableSpriteAfter), "IDisableSprite");
  }
  // Each blink is a full turn from -90, so 2 blinks end at 630 degrees, back at the first colour.
  if (b.i_disableBlinkCounter > 0) b.f_needAngle = -90 + 360.0f * static_cast<float>(b.i_disableBlinkCounter);
  b.m_enabled = true;
}

// Stops a blinker, shows its end object and hides it when it is told to.
template <class Blinker>
void EndBlinking(Blinker& b) {
  // Stop comes first: it cancels pending hide timers and restores the resting colour before the
  // object may be hidden.
  b.Stop();
  if (b.m_Enable_Obj_At_End) b.m_Enable_Obj_At_End->SetActive(true);
  if (b.b_disableBlink_Obj) b.SetObjActive(false);
}
}  // namespace

void SinColorBlinker::Init() {
  GameObj_Base::Init();
  yAngle = -90;
  b_sprite = m_render != nullptr;
  b_text = m_text_render != nullptr;
  // This is the colour that Play and Stop go back to. The sprite wins over the text when both are
  // set, and white stands in when neither is.
  m_Color = b_sprite ? m_render->color : (b_text ? m_text_render->color : eng::Color::White());
}

void SinColorBlinker::SetColor(eng::Color c) {
  if (m_render) m_render->color = c;
  if (m_text_render) m_text_render->color = c;
}

void SinColorBlinker::Init_AtStart() { SetColor(m_Color); }

void SinColorBlinker::Play() {
  yAngle = -90;
  SetColor(m_Color);
  // An earlier run may have ended with IDisableSprite switching the sprite off.
  if (m_render) m_render->setEnabled(true);
  ArmBlinker(*this);
}

void SinColorBlinker::Stop() {
  StopAllRoutines();
  SetColor(m_Color);
  m_enabled = false;
}

void SinColorBlinker::StopBlinking() { EndBlinking(*this); }

void SinColorBlinker::LateUpdate() {
  if (!m_enabled) return;
  // f_ColorSpeed is in degrees per second, so 360 makes one full blink a second.
  yAngle += eng::Time::deltaTime() * f_ColorSpeed;
  SetColor(eng::Color::Lerp(m_Color1, m_Color2, BlinkFactor(yAngle)));
  if (i_disableBlinkCounter > 0 && yAngle >= f_needAngle) StopBlinking();
}

eng::Routine SinColorBlinker::IDisableObj(float delay) {
  co_await eng::WaitSeconds(delay);
  SetObjActive(false);
}

// Hides only the sprite; the object stays active and a text renderer goes on blinking.
eng::Routine SinColorBlinker::IDisableSprite(float delay) {
  co_await eng::WaitSeconds(delay);
  if (m_render) m_render->setEnabled(false);
}

void SinColorBlinkers::Init() {
  GameObj_Base::Init();
  yAngle = -90;
  // The first renderer's colour stands for the whole list, so Play and Stop paint every renderer
  // with it.
  m_Color = !m_render.empty() && m_render[0] ? m_render[0]->color : eng::Color::White();
}

void SinColorBlinkers::SetColor(eng::Color c) {
  for (eng::SpriteRenderer* r : m_render)
    if (r) r->color = c;
}

// Nothing blinks until Play sets m_enabled again.
void SinColorBlinkers::Init_AtStart() { m_enabled = false; }

// The choice is stored, so later calls of Play() without an argument keep using it.
void SinColorBlinkers::Play(bool _use_color2) {
  b_use_Color2 = _use_color2;
  Play();
}

void SinColorBlinkers::Play() {
  yAngle = -90;
  SetColor(m_Color);
  for (eng::SpriteRenderer* r : m_render)
    if (r) r->setEnabled(true);
  ArmBlinker(*this);
}

void SinColorBlinkers::Stop() {
  StopAllRoutines();
  SetColor(m_Color);
  m_enabled = false;
}

// Stop() paints the resting colour first, so _col has to be set after it. m_Color is unchanged,
// and the next Play starts from it again.
void SinColorBlinkers::Stop(eng::Color _col) {
  Stop();
  SetColor(_col);
}

void SinColorBlinkers::StopBlinking() { EndBlinking(*this); }

void SinColorBlinkers::LateUpdate() {
  if (!m_enabled) return;
  yAngle += eng::Time::deltaTime() * f_ColorSpeed;
  SetColor(eng::Color::Lerp(m_Color1, b_use_Color2 ? m_Color2 : m_Color3, BlinkFactor(yAngle)));
  if (i_disableBlinkCounter > 0 && yAngle >= f_needAngle) StopBlinking();
}

eng::Routine SinColorBlinkers::IDisableObj(float delay) {
  co_await eng::WaitSeconds(delay);
  SetObjActive(false);
}

eng::Routine SinColorBlinkers::IDisableSprite(float delay) {
  co_await eng::WaitSeconds(delay);
  for (eng::SpriteRenderer* r : m_render)
    if (r) r->setEnabled(false);
}

// ================================================================ frame clips

void C_Animation::Init() {
  m_frame_delay = m_FPS > 0 ? 1.0f / m_FPS : 0;
  b_last_Frame = false;
  m_sprRenders.clear();
  // Missing frames are stored as null instead of being skipped, which keeps each renderer at the
  // same index as its frame.
  for (eng::GameObject* f : m_Frames) m_sprRenders.push_back(f ? f->GetComponent<eng::SpriteRenderer>() : nullptr);
  for (eng::GameObject* f : m_Frames)
    if (f) f->SetActive(false);
}

void C_Animation::ShowOnly(int frame) {
  for (size_t i = 0; i < m_Frames.size(); ++i)
    if (m_Frames[i]) m_Frames[i]->SetActive(static_cast<int>(i) == frame);
}

void C_Animation::Play() { Play(m_forward); }

void C_Animation::Play(bool _playForward) {
  m_forward = _playForward;
  int last = static_cast<int>(m_Frames.size()) - 1;
  // Backward play starts at the last frame. An empty list would give -1, so the index is held at
  // 0.
  m_currentFrame = m_forward ? 0 : std::max(last, 0);
  ShowOnly(m_currentFrame);
}

// Steps one frame in the current direction and returns false when there are no frames or a clip
// without m_Loop has run out, leaving the last shown frame visible. In a forward clip of 4, the
// step from 2 to 3 sets b_last_Frame; the step after it wraps to 0 or ends the clip.
bool C_Animation::NextFrame() {
  int n = static_cast<int>(m_Frames.size());
  if (n == 0) return false;
  int next = m_currentFrame + (m_forward ? 1 : -1);
  b_last_Frame = next == n - 1;
  if (next < 0 || next >= n) {
    if (!m_Loop) return false;
    next = m_forward ? 0 : n - 1;
  }
  // Hide before show: in a looping clip of one frame both indexes are 0, and the opposite order
  // would leave it hidden.
  if (m_currentFrame >= 0 && m_currentFrame < n && m_Frames[m_currentFrame]) m_Frames[m_currentFrame]->SetActive(false);
  if (m_Frames[next]) m_Frames[next]->SetActive(true);
  m_currentFrame = next;
  return true;
}

void C_Animation::SetColor(eng::Color _color) {
  for (eng::SpriteRenderer* r : m_sprRenders)
    if (r) r->color = _color;
}

void C_Animation::ChangeFpsOffset(float _Fps_Offset) {
  // The offset is added to m_FPS, not to the last result: 10 with an offset of 5 gives 1/15 s
  // however often it is called.
  float fps = m_FPS + _Fps_Offset;
  m_frame_delay = fps > 0 ? 1.0f / fps : 0;
}

void SpriteObjAnimation::Init() {
  GameObj_Base::Init();
  // Clips come first because their Init computes the m_frame_delay that the timer reads next.
  for (C_Animation& a : m_animations) a.Init();
  t_Delay = CTimer(m_animations.empty() ? 0.0f : m_animations[0].m_frame_delay, false);
}

void SpriteObjAnimation::Init_AtStart() {
  b_last_frame_stop = false;
  m_state = EState::stop;
  if (m_autoPlay) {
    PlayAnimation();
  } else if (!m_animations.empty()) {
    // Without autoplay the first clip's opening frame is shown as a still picture.
    C_Animation& a = m_animations[0];
    for (size_t i = 0; i < a.m_Frames.size(); ++i)
      if (a.m_Frames[i]) a.m_Frames[i]->SetActive(i == 0);
  }
}

void SpriteObjAnimation::PlayAnimation(int _anim) {
  m_autostartAnim = _anim;
  PlayAnimation();
}

// Plays the first clip whose name equals m_autostartAnim. 0 means no clip, and an unknown name
// leaves the current state untouched.
void SpriteObjAnimation::PlayAnimation() {
  if (m_autostartAnim == 0) return;
  for (size_t i = 0; i < m_animations.size(); ++i) {
    if (m_animations[i].m_animName != m_autostartAnim) continue;
    b_last_frame_stop = false;
    m_state = EState::play;
    currentAnimation = static_cast<int>(i);
    SetObjActive(true);
    m_animations[i].Play(m_forward);
    t_Delay.Begin(m_animations[0].m_frame_delay);
    return;
  }
}

// Switches only between play and pause, so releasing a pause cannot start an animation that was
// stopped.
void SpriteObjAnimation::Pause(bool value) {
  if (value && m_state == EState::play) m_state = EState::pause;
  else if (!value && m_state == EState::pause) m_state = EState::play;
}

void SpriteObjAnimation::StopAnimation() {
  StopAllRoutines();
  m_state = EState::stop;
}

// Takes effect when the clip next arrives at its last frame; starting an animation clears the
// request.
void SpriteObjAnimation::StopAnimationLastFrame() { b_last_frame_stop = true; }

void SpriteObjAnimation::AddCBFunc(eng::Component* _receiver, std::string _func) {
  m_Receiver = _receiver;
  m_Func = std::move(_func);
}

void SpriteObjAnimation::ClearCB() {
  m_Receiver = nullptr;
  m_Func.clear();
}

void SpriteObjAnimation::SetColorForDefaultAnim(eng::Color _color) {
  for (C_Animation& a : m_animations)
    if (a.m_animName == m_autostartAnim) {
      if (currentAnimation >= 0 && currentAnimation < static_cast<int>(m_animations.size()))
        m_animations[currentAnimation].SetColor(_color);
      return;
    }
}

void SpriteObjAnimation::OnDisable() { t_Delay.Stop(); }

void SpriteObjAnimation::LateUpdate() {
  if (!t_Delay.active) return;
  if (!t_Delay.Tick(mTimer::dt)) return;
  if (m_state == EState::pause) {
    // The timer keeps cycling during a pause, so frames carry on once the state returns to play.
    t_Delay.Begin();
    return;
  }
  if (m_state != EState::play) return;
  if (currentAnimation < 0 || currentAnimation >= static_cast<int>(m_animations.size())) return;
  C_Animation& clip = m_animations[currentAnimation];
  if (clip.NextFrame()) {
    // Copied before the callback, so nothing the receiver does to the clip can change the decision
    // below.
    bool last = clip.b_last_Frame;
    if (last && m_Receiver && !m_Func.empty()) m_Receiver->Call(m_Func);
    if (last && b_last_frame_stop) m_state = EState::stop;
    else if (isActiveAndEnabled()) t_Delay.Begin();
  } else if (m_autodisable) {
    SetObjActive(false);
  }
}

// ================================================================ xCorrection

void xCorrection::Init() {
  if (eng::Transform* tr = transform()) {
    // Later Init calls go back to the position taken the first time, so corrections do not pile
    // up.
    if (!authored_.taken) {
      authored_.taken = true;
      authored_.local = tr->localPosition();
    } else {
      tr->setLocalPosition(authored_.local);
    }
  }
  if (useAspectScale) XposCorrection();
  else XposCorrection2();
}

void xCorrection::XposCorrection() {
  eng::Transform* tr = transform();
  int w = eng::Screen::width(), h = eng::Screen::height();
  if (!tr || w <= 0 || h <= 0) return;
  // At 1920x1080 the ratio is about 1.78 and k about 1.21, so a global x of 6 becomes about 4.96.
  float k = 2.15f / (static_cast<float>(w) / static_cast<float>(h));
  if (k <= 1) return;  // screens at least 2.15:1 keep the authored layout
  if (b_global) {
    eng::Vec3 p = tr->position();
    p.x /= k;
    tr->setPosition(p);
    return;
  }
  eng::Vec3 p = tr->localPosition();
  // The sign of m_Offset.x picks the direction: with k 1.21, -1 pulls a local x of 6 in to about
  // 4.96, 1 pushes it out to about 7.26, and 0 leaves it alone.
  if (m_Offset.x < 0) p.x /= k * std::fabs(m_Offset.x);
  else if (m_Offset.x > 0) p.x *= k * m_Offset.x;
  tr->setLocalPosition(p);
}

void xCorrection::XposCorrection2() {
  eng::Transform* tr = transform();
  if (!tr) return;
  int a = static_cast<int>(m_Anchor);
  if (a >= 0 && a <= 5) {
    eng::Camera* cam = m_Camera ? m_Camera : eng::Camera::main();
    // During start-up the cameras may not have registered yet: take the world's.
    if (!cam && world()) cam = world()->FindComponent<eng::Camera>();
    if (cam) {
      int w = eng::Screen::width();
      // Anchors 3 to 5 repeat the columns of 0 to 2, as only x is aligned: anchor 4 gives column
      // 1, which is pixel 960 on a 1920 wide screen.
      int col = a % 3;
      float sx = col == 0 ? 0.0f : (col == 1 ? static_cast<float>(w / 2) : static_cast<float>(w));
      eng::Vec3 world = cam->ScreenToWorldPoint({sx, 0, 10});
      eng::Vec3 p = tr->position();
      p.x = world.x;
      tr->setPosition(p);
    }
  }
  // Added for every anchor value, even when no camera was found.
  tr->setPosition(tr->position() + m_Offset);
}

// ================================================================ clouds

void Cloud_Mass_Mover::Init() {
  GameObj_Base::Init();
  m_enabled = true;
  b_FromLeft_To_Right = f_move_speed.x > 0;
}

void Cloud_Mass_Mover::Init_AtStart() {
  Scene_Manager* sm = Scene_Manager::insta;
  // m_Offset serves as two margins here, x for the left limit and y for the right. Without an
  // anchor the limit keeps its earlier value.
  if (sm && sm->m_AnchorLeft) f_X_left = sm->m_AnchorLeft->position().x + m_Offset.x;
  if (sm && sm->m_AnchorRight) f_X_right = sm->m_AnchorRight->position().x + m_Offset.y;
}

void Cloud_Mass_Mover::LateUpdate() {
  if (!m_enabled) return;
  eng::Vec3 step = f_move_speed * eng::Time::deltaTime();
  for (eng::Transform* c : m_Clouds) {
    if (!c) continue;
    eng::Vec3 p = c->position() + step;
    // A cloud past the limit is put exactly on the opposite one: with limits -12 and 12, reaching
    // 12.1 sends it to -12.
    if (b_FromLeft_To_Right && p.x >= f_X_right) p.x = f_X_left;
    else if (!b_FromLeft_To_Right && p.x <= f_X_left) p.x = f_X_right;
    c->setPosition(p);
  }
}

}  // namespace game

// The key list and the Member calls name the same five fields, so a new one has to go into both.
// Reading stops at the first failure, and fields before it may already be filled. Frame delay and
// renderers are not read here, because C_Animation::Init derives them.
bool eng::FieldTraits<game::C_Animation>::Parse(const nlohmann::json& j, game::C_Animation& v, FieldContext& c) {
  using game::detail::Member;
  if (!game::detail::RecordObject(j, {"m_animName", "m_FPS", "m_Loop", "m_forward", "m_Frames"}, c)) return false;
  return Member(j, "m_animName", v.m_animName, c) && Member(j, "m_FPS", v.m_FPS, c) && Member(j, "m_Loop", v.m_Loop, c) &&
         Member(j, "m_forward", v.m_forward, c) && Member(j, "m_Frames", v.m_Frames, c);
}
