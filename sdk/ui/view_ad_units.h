#pragma once
// The studio's own cross-promotion screens: the banner with the strip behind it, the
// full-screen interstitial and the reward placeholder. Pictures and texts come from the
// creative loader; showing, clicks, closing and the end of a show go to the listening ad
// unit. A tap opens the click base address + the creative's click path, only when that
// address is https.
//
//  - An interstitial whose loader has no icon or picture is not shown: the unit hears
//    OnClosed and OnDestroy at once, so whoever waits for the advert is answered.
//  - The interstitial's close button counts the show time down (3, 2, 1) before it can
//    be tapped; a very long frame ends the count at once.
//  - The reward placeholder shows the creative's icon, title and description with the
//    same countdown; closing it after the count counts as watched (OnRewarded). It
//    switches the full-screen layer off again when it closes.
//  - A banner height or creative size of 0 never divides: the layout is skipped (no
//    height) or falls back to the picture's own size.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/physics3d.h"
#include "sdk/ads/loader_ad_unit.h"
#include "sdk/core/enums.h"
#include "sdk/ui/a_view.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {

struct AdUnitSize {
  float m_iconHeight = 1, m_screenHeight = 1, m_screenWidth = 1;
  float _iconHeight() const { return m_iconHeight; }
  float _screenHeight() const { return m_screenHeight; }
  float _screenWidth() const { return m_screenWidth; }
};

class ViewAdUnits : public AView {
 public:
  ViewAdUnits() = default;
  ViewAdUnits(const ViewAdUnits& o) : AView(o) {}

  // The click-redirect base address (a setting; the curator replaces it). An empty or
  // unusable value keeps the current one.
  static void SetUrlDomins(const std::string& _domenUrlClick);
  static const std::string& _domenUrlClick() { return m_domenUrlClick; }
  static void Set(float _banner_IO_Screen_H, float _banner_IO_Screen_W, float _banner_Icon_H, float _banner_Screen_H,
                  float _banner_Screen_W);
  static void Set(float _inter_Icon_H, float _inter_Screen_H, float _inter_Screen_W);
  static const AdUnitSize& _bannerSizeIO() { return m_bannerSizeIO; }
  static const AdUnitSize& _bannerSize() { return m_bannerSize; }
  static const AdUnitSize& _interSize() { return m_interSize; }
  static void ResetStaticsForTests();

  virtual bool SetSprites() { return false; }
  virtual void Show(IOnLoaderAdUnit* _iOnLoaderAdUnit, IOnClientAdUnit* _iOnClientAdUnit, const std::string& _urlClick);
  virtual void OnClosing();
  virtual void Destroy() { mi_onLoaderAdUnit = nullptr; }

  void OnClick(AButton* _aButton) override;
  // The loader is going away.
  void Forget(IOnLoaderAdUnit* loader);
  IOnLoaderAdUnit* _loader() const { return mi_onLoaderAdUnit; }
  IOnClientAdUnit* _unit() const { return mi_onClientAdUnit; }

 protected:
  void Redirect();
  // The close button's countdown: `seconds` shown on the button, its icon hidden and its
  // touch area off until the count ends (at once for 0 or less).
  void StartCountdown(AButton* close, eng::GameObject* icon, int seconds);
  void EndCountdown(AButton* close, eng::GameObject* icon);
  int _countLeft() const { return countLeft_; }

  static inline std::string m_domenUrlClick;
  static inline AdUnitSize m_bannerSizeIO, m_bannerSize, m_interSize;
  IOnClientAdUnit* mi_onClientAdUnit = nullptr;
  IOnLoaderAdUnit* mi_onLoaderAdUnit = nullptr;
  std::string m_urlClick;
  // Grows with each Show: a queued show of an older Show is dropped.
  uint64_t showSerial_ = 0;

 private:
  eng::Routine IECountdown(AButton* close, eng::GameObject* icon, int seconds);
  int countLeft_ = 0;
};

// The strip behind the banner (not a view of its own). Its touch blockers stand on the
// strip's place in the game's view: every late step they follow the main camera (its
// position, size and aspect), so a panned or zoomed game camera keeps them on the strip.
class ViewBannerFon : public eng::Component, public IViewsPart {
  ENG_COMPONENT(ViewBannerFon)
 public:
  ViewBannerFon() = default;
  ViewBannerFon(const ViewBannerFon& o)
      : eng::Component(o), mh_trans(o.mh_trans), mh_spRenFon(o.mh_spRenFon), mh_collider(o.mh_collider),
        mh_collider_2D(o.mh_collider_2D), mh_collider_3D(o.mh_collider_3D) {}
  ~ViewBannerFon() override;
  static ViewBannerFon* _this() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  eng::Transform* mh_trans = nullptr;
  eng::SpriteRenderer* mh_spRenFon = nullptr;
  eng::BoxCollider2D* mh_collider = nullptr;
  eng::BoxCollider2D* mh_collider_2D = nullptr;
  eng::BoxCollider* mh_collider_3D = nullptr;
  float m_bannerHeight = 0;

  void Init() override;
  void SetActive(bool _isShow);
  // Queued for the main thread.
  void SetColor(eng::Color _color);
  void SetHeight();
  void SetGravity(EGravity _eGravity);
  void LateUpdate() override { FollowCamera(); }
  // Puts the blockers on the strip's place in the main camera's view (not the views'
  // own camera); without such a camera they keep their place.
  void FollowCamera();

 private:
  static inline ViewBannerFon* mi_this = nullptr;
  bool top_ = false;
};

class ViewBanner : public ViewAdUnits {
  ENG_COMPONENT(ViewBanner)
 public:
  ViewBanner() = default;
  ViewBanner(const ViewBanner& o) = default;
  ~ViewBanner() override;
  static ViewBanner* _this() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  eng::Transform* mh_trans = nullptr;
  eng::BoxCollider2D* mh_coll2DRedirect = nullptr;
  eng::GameObject* mh_objTypeImageOnly = nullptr;
  eng::SpriteRenderer* mh_spRenImageOnly = nullptr;
  eng::GameObject* mh_objTypeStandart = nullptr;
  eng::SpriteRenderer* mh_spRenScreen = nullptr;
  eng::TextLabel* mh_textTitle = nullptr;
  eng::SpriteRenderer* mh_spRenIcon = nullptr;
  eng::SpriteRenderer* mh_spRenButtonInstall = nullptr;
  eng::SpriteRenderer* mh_spRenBackground = nullptr;
  eng::SpriteRenderer* mh_spRenZelkAds = nullptr;
  float m_bannerHeight = 0;
  float m_iconHeightUnit = 100, m_screenHeightUnit = 100, m_screenIOHeightUnit = 100;

  void Init() override;
  void SetPortrait() override { SetOrientation(); }
  void SetLandscape() override { SetOrientation(); }
  void SetLanguage() override {}
  void SetOrientation();
  bool SetSprites() override;
  void Show(IOnLoaderAdUnit* _iOnLoaderAdUnit, IOnClientAdUnit* _iOnClientAdUnit, const std::string& _urlClick) override;
  void Hide() override;
  void OnClosing() override;
  void SetGravity(EGravity _eGravity);
  void Destroy() override;

 protected:
  std::string TraceName() const override { return "ViewBanner"; }

 private:
  void Place();
  static inline ViewBanner* mi_this = nullptr;
  EGravity gravity_ = EGravity::BOTTOM;
};

class IViewInterstitial {
 public:
  virtual ~IViewInterstitial() = default;
  virtual void Show(IOnLoaderAdUnit* _iOnLoaderAdUnit, IOnClientAdUnit* _iOnClientAdUnit, const std::string& _urlClick,
                    int _timeShow) = 0;
};

class ViewInterstitial : public ViewAdUnits, public IViewInterstitial {
  ENG_COMPONENT(ViewInterstitial)
 public:
  ViewInterstitial() = default;
  ViewInterstitial(const ViewInterstitial& o) = default;
  ~ViewInterstitial() override;
  static ViewInterstitial* _this() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  eng::Transform* mh_objLeft = nullptr;
  eng::SpriteRenderer* mh_spRenFon = nullptr;
  AButton* mh_butQuit = nullptr;
  eng::GameObject* mh_butQuitIcon = nullptr;
  eng::SpriteRenderer* mh_spRenZelkAds = nullptr;
  eng::SpriteRenderer* mh_spRenScreen = nullptr;
  eng::SpriteRenderer* mh_spRenIcon = nullptr;
  eng::Transform* mh_objCenter = nullptr;
  eng::TextLabel* mh_textTitle = nullptr;
  std::vector<eng::SpriteRenderer*> mmh_spRenStars;
  eng::TextLabel* mh_textDesc = nullptr;
  eng::SpriteRenderer* mh_spRenFonBotton = nullptr;
  eng::SpriteRenderer* mh_spRenButtonInstallPortrait = nullptr;
  eng::TextLabel* mh_textButtonInstallPortrait = nullptr;
  eng::SpriteRenderer* mh_spRenButtonInstallLandscape = nullptr;
  float m_iconHeightUnit = 100, m_screenHeightUnit = 100;

  void Init() override;
  void SetPortrait() override { Layout(true); }
  void SetLandscape() override { Layout(false); }
  void SetLanguage() override;
  bool SetSprites() override;
  using ViewAdUnits::Show;
  void Show(IOnLoaderAdUnit* _iOnLoaderAdUnit, IOnClientAdUnit* _iOnClientAdUnit, const std::string& _urlClick,
            int _timeShow) override;
  int _secondsLeft() const { return _countLeft(); }
  bool _canClose() const;

 protected:
  std::string TraceName() const override { return "ViewInterstitial"; }
  virtual void Layout(bool portrait);
  bool portrait_ = false;

 private:
  static inline ViewInterstitial* mi_this = nullptr;
};

// The reward placeholder: the interstitial's layout with the creative's icon and texts
// (the video is not played); closable after its countdown.
class ViewReward : public ViewInterstitial {
  ENG_COMPONENT(ViewReward)
 public:
  ViewReward() = default;
  ViewReward(const ViewReward& o) = default;
  ~ViewReward() override;
  static ViewReward* _this() { return mi_rewardThis; }
  static void ResetForTests() { mi_rewardThis = nullptr; }

  void Init() override;
  bool SetSprites() override;
  void Show(IOnLoaderAdUnit* _iOnLoaderAdUnit, IOnClientAdUnit* _iOnClientAdUnit, const std::string& _urlClick,
            int _timeShow) override;
  void OnClosing() override;

 protected:
  std::string TraceName() const override { return "ViewReward"; }

 private:
  static inline ViewReward* mi_rewardThis = nullptr;
};

}  // namespace sdk::ui
