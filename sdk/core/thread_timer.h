#pragma once
// ThreadTimer: counts the player's active seconds once per frame, reports the session
// time every session period and ends the banner's show time.
//
// Each frame (unless the app is paused) the scaled frame time is added to a fraction;
// when the fraction exceeds one second it loses one second and one active second is
// counted — at most one per frame, the rest carries over. On a counted second the
// session time is reported when a whole period has passed since the last report, and a
// showing, unpaused banner loses one second of its show time.
#include <cstdint>
#include <functional>

#include "engine/core/object.h"

namespace sdk {

// What the timer needs of the banner scenario and its unit loader.
class IBannerShowTime {
 public:
  virtual ~IBannerShowTime() = default;
  // The banner scenario is showing and not paused.
  virtual bool IsShowingNotPaused() const = 0;
  virtual int _showTime() const = 0;
  virtual void _showTime(int seconds) = 0;
  // The show time is over.
  virtual void OnTimerFinish() = 0;
};

class IThreadTimer {
 public:
  virtual ~IThreadTimer() = default;
  virtual void SetSessionPeriod(int _sessionPeriod) = 0;
  virtual void SetBannerREF(IBannerShowTime* _adUnitLoader) = 0;
  virtual void BannerFinishTimer() = 0;
  virtual int GetActiveTimeInSecond(int _addTime) = 0;
};

class ThreadTimer final : public IThreadTimer {
 public:
  static void Create();
  static ThreadTimer* mi_this() { return mi_this_; }
  static void ResetForTests();

  // Whole seconds since 1970-01-01 00:00 UTC (64-bit; the fraction dropped).
  static int64_t GetUnixTimeStampSeconds();
  // Whole milliseconds since the same instant.
  static int64_t GetUnixTimeStampMiliSeconds();

  // Starts the per-frame routine on `host` (default: the SDK's routine host).
  void Init(eng::Component* host = nullptr);
  // Clears the run flag and stops every routine on the host. Does nothing when the
  // singleton does not exist.
  static void Stop();
  void OnAppPause(bool _isPause) { m_isAppPause = _isPause; }

  void SetSessionPeriod(int _sessionPeriod) override { m_sessionSendPeriod = _sessionPeriod; }
  void SetBannerREF(IBannerShowTime* _adUnitLoader) override { mc_adUnitLoader = _adUnitLoader; }
  void BannerFinishTimer() override;
  int GetActiveTimeInSecond(int _addTime) override;

  // One frame of the routine with the given scaled frame time.
  void Tick(float deltaTime);

  // Where session-time reports go (default: the request catalogue).
  void SetSessionSender(std::function<void(int)> sender) { sessionSender_ = std::move(sender); }

  float m_timeSecOne = 0;
  int m_activeTimeSecond = 0;
  int m_sessionTime = 0;
  int m_sessionSendPeriod = 13;
  IBannerShowTime* mc_adUnitLoader = nullptr;
  bool m_isRun = true;
  bool m_isAppPause = false;

 private:
  ThreadTimer() = default;
  eng::Routine IERun();
  eng::Component* host_ = nullptr;
  std::function<void(int)> sessionSender_;
  static inline ThreadTimer* mi_this_ = nullptr;
};

}  // namespace sdk
