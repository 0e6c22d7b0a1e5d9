/*
 * Counts active play time in a per-frame routine and drives session reports and the banner's
 * countdown from it. Init starts IERun, which hands each frame's time to Tick until Stop clears
 * the run flag. Create must come first, since mi_this is null until then.
 */
#include "sdk/core/thread_timer.h"

#include <memory>

#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "sdk/core/routine_host.h"
#include "sdk/net/net_request.h"

namespace sdk {

namespace {
std::unique_ptr<ThreadTimer>& Holder() {
  static std::unique_ptr<ThreadTimer> h;
  return h;
}
// Rounds towards minus infinity, where plain division rounds towards zero: -1500 by 1000 gives -2,
// not -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

void ThreadTimer::Create() {
  if (mi_this_) return;
  Holder().reset(new ThreadTimer());
  mi_this_ = Holder().get();
}

void ThreadTimer::ResetForTests() { mi_this_ = nullptr; }

int64_t ThreadTimer::GetUnixTimeStampMiliSeconds() { return eng::Device::Instance().unixTimeMilliseconds(); }
int64_t ThreadTimer::GetUnixTimeStampSeconds() { return FloorDiv(GetUnixTimeStampMiliSeconds(), 1000); }

void ThreadTimer::Init(eng::Component* host) {
  host_ = host ? host : GetRoutineHost();
  if (!host_) return;
  host_->StartRoutine(IERun(), "ThreadTimer");
}

void ThreadTimer::Stop() {
  ThreadTimer* t = mi_this_;
  if (!t) return;
  t->m_isRun = false;
  eng::Component* host = t->host_ ? t->host_ : GetRoutineHost();
  if (host) host->StopAllRoutines();
}

eng::Routine ThreadTimer::IERun() {
  while (m_isRun) {
    co_await eng::NextFrame{};
    // Stop may have cleared the flag while the routine was suspended.
    if (!m_isRun) break;
    Tick(eng::Time::deltaTime());
  }
}

void ThreadTimer::Tick(float deltaTime) {
  if (m_isAppPause) return;
  m_timeSecOne += deltaTime;
  // Strictly above one: 0.5 + 0.5 counts nothing yet, while 0.75 + 0.5 counts a second and carries
  // 0.25.
  if (!(m_timeSecOne > 1.0f)) return;
  m_timeSecOne -= 1.0f;
  ++m_activeTimeSecond;
  // The mark moves by one period, so a jump made through GetActiveTimeInSecond is caught up one
  // report per counted second: with period 13, second 31 reports 13 and second 32 reports 26.
  if (m_activeTimeSecond - m_sessionTime >= m_sessionSendPeriod) {
    m_sessionTime += m_sessionSendPeriod;
    if (sessionSender_) sessionSender_(m_sessionTime);
    else if (INetRequest* net = NetRequest::mi_this()) net->SendSessionTime(m_sessionTime);
  }
  if (mc_adUnitLoader && mc_adUnitLoader->IsShowingNotPaused()) {
    int left = mc_adUnitLoader->_showTime() - 1;
    mc_adUnitLoader->_showTime(left);
    if (left <= 0) {
      // Set before the callback, so a new show time stored there is not overwritten.
      mc_adUnitLoader->_showTime(-1);
      mc_adUnitLoader->OnTimerFinish();
    }
  }
}

void ThreadTimer::BannerFinishTimer() {
  if (mc_adUnitLoader) mc_adUnitLoader->_showTime(0);
}

int ThreadTimer::GetActiveTimeInSecond(int _addTime) {
  m_activeTimeSecond += _addTime;
  return m_activeTimeSecond;
}

}  // namespace sdk
