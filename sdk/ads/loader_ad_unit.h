#pragma once
// Creative loaders: the clients of the SDK's own networks (0..2). A loader downloads a
// cross-promotion creative's pictures through the transport and hands them to the
// cross-promotion screens, which report showing, clicks and closing to the listening ad
// unit.
//
// Load: the icon (banner: the icon, else the picture alone), then the picture; the
// rewarded creative also needs its video. Failures, reported to the unit:
//   100 the creative has no icon path (banner: neither icon nor picture path)
//   101 the icon did not download          102 the picture did not download
//   103 the banner's lone picture, or the rewarded creative's video, did not arrive
//   _ERROR_SHOW_ERROR  no cross-promotion screen of this kind exists to show it
// Every answer arrives on a later dispatcher drain, never inside Load.
//
// Picture addresses are the image base address + the creative's path; an address whose
// scheme, host or port differ from the base address's is not fetched (a path from the
// server cannot point the download elsewhere). Base addresses must be https (or plain
// http to a loopback host).
#include <functional>
#include <memory>
#include <string>

#include "sdk/core/enums.h"
#include "sdk/platforms/client_interfaces.h"

namespace eng {
class Texture;
}

namespace sdk {

// What the cross-promotion screens read of a loaded creative.
class IOnLoaderAdUnit {
 public:
  virtual ~IOnLoaderAdUnit() = default;
  virtual std::string GetTitle() const = 0;
  virtual std::string GetDescription() const = 0;
  virtual std::shared_ptr<eng::Texture> GetIcon() const = 0;
  virtual std::shared_ptr<eng::Texture> GetScreen() const = 0;
  virtual std::shared_ptr<eng::Texture> GetScreenOnly() const = 0;
  // The rewarded creative's video (an opaque handle of the screens' player); null
  // for the other kinds.
  virtual std::shared_ptr<void> GetVideoClip() const = 0;
};

class LoaderAdUnit : public IClientAdUnit, public IOnLoaderAdUnit {
 public:
  explicit LoaderAdUnit(IOnClientAdUnit* listener);
  ~LoaderAdUnit() override;
  LoaderAdUnit(const LoaderAdUnit&) = delete;
  LoaderAdUnit& operator=(const LoaderAdUnit&) = delete;

  // Replaces the base addresses of pictures and videos, each only when the new value is
  // not empty and is a usable base address.
  static void SetUrlDomins(const std::string& _domenUrlImage, const std::string& _domenUrlVideo);
  static const std::string& DomenUrlImage() { return m_domenUrlImage; }
  static const std::string& DomenUrlVideo() { return m_domenUrlVideo; }
  // The base addresses in use: the curator's, else the settings' CDN addresses
  // ("servers": {"cdn_image", "cdn_video"}).
  static const std::string& ImageBase();
  static const std::string& VideoBase();
  // Forgets both (tests).
  static void ResetDomains();
  // Base + path, or "" when the result would leave the base's scheme, host and port.
  static std::string JoinAddress(const std::string& base, const std::string& path);

  using IClientAdUnit::Load;
  void SetGravity(EGravity) override {}
  void Load(const std::string&, EAdUnitPrice) override {}
  void Hide() override {}
  void Destroy() override;

  std::string GetTitle() const override;
  std::string GetDescription() const override;
  std::shared_ptr<eng::Texture> GetIcon() const override { return m_icon; }
  std::shared_ptr<eng::Texture> GetScreen() const override { return m_screen; }
  std::shared_ptr<eng::Texture> GetScreenOnly() const override { return nullptr; }
  std::shared_ptr<void> GetVideoClip() const override { return nullptr; }

  std::shared_ptr<const RuleCrossData> m_ruleCrossData;
  std::shared_ptr<eng::Texture> m_icon;
  std::shared_ptr<eng::Texture> m_screen;
  IOnLoaderAdUnit* mi_onLoaderAdUnit = this;
  IOnClientAdUnit* mi_onClientAdUnit = nullptr;

 protected:
  // Starts a load: stores the creative; false (with the failure on its way) when no
  // screen of `kind` exists.
  bool Begin(EAdUnitType::E kind, std::shared_ptr<const RuleCrossData> creative);
  // Reports a failure / the load on the next drain (dropped when a newer load started
  // or the loader is gone).
  void Fail(int code, const std::string& message);
  void Loaded();
  // Begin, then the icon (its path must be set: else failure 100), then the picture.
  void LoadFromIcon(EAdUnitType::E kind, std::shared_ptr<const RuleCrossData> creative);
  // Ends a show that found no screen to show on, on the next drain (as Fail does).
  void EndShowLater();
  // Hands the listening unit to `report` on the next drain, unless a newer load started
  // or the loader is gone by then.
  template <class Report>
  void TellUnitLater(Report report);
  // Downloads base + path; `done` gets the picture or null (never after a newer load).
  void Download(const std::string& path, std::function<void(std::shared_ptr<eng::Texture>)> done);
  const RuleCrossData& Creative() const;

  virtual void OnLoadIcon(std::shared_ptr<eng::Texture> _icon);
  virtual void OnLoadScreen(std::shared_ptr<eng::Texture> _screen);
  virtual void OnLoadedDone() { Loaded(); }

  std::shared_ptr<int> generation_;  // shared with pending answers; bumped per load

  static inline std::string m_domenUrlImage;
  static inline std::string m_domenUrlVideo;
};

class LoaderBanner final : public LoaderAdUnit {
 public:
  using LoaderAdUnit::LoaderAdUnit;
  using LoaderAdUnit::Load;
  void Load(EAdNetworkType::E _eAdNetworkType, std::shared_ptr<const RuleCrossData> _ruleCrossData,
            int _ruleId) override;
  void Show(int _time) override;
  void Hide() override;
  void Destroy() override;
  std::shared_ptr<eng::Texture> GetScreenOnly() const override { return m_screenOnly; }

  bool m_isFirstShowAfterLoading = false;
  std::shared_ptr<eng::Texture> m_screenOnly;

 private:
  void OnLoadScreenOnly(std::shared_ptr<eng::Texture> _screenOnly);
  void OnLoadedDone() override;
};

class LoaderInterstitial final : public LoaderAdUnit {
 public:
  using LoaderAdUnit::LoaderAdUnit;
  using LoaderAdUnit::Load;
  void Load(EAdNetworkType::E _eAdNetworkType, std::shared_ptr<const RuleCrossData> _ruleCrossData,
            int _ruleId) override;
  void Show(int _time) override;
};

// The rewarded creative reports loaded only once its video has arrived
// (OnLoadVideoClip). Nothing fetches videos yet, so after its pictures it asks the
// video source (SetVideoSource); without one the load fails with 103.
class LoaderReward final : public LoaderAdUnit {
 public:
  using VideoSource = std::function<void(const std::string& url, std::function<void(std::shared_ptr<void>)> done)>;
  static void SetVideoSource(VideoSource source);
  // The video source that downloads the clip (at most kMaxVideoBytes) from the video
  // base address; the SDK installs it at start-up.
  static constexpr size_t kMaxVideoBytes = 16u << 20;
  static void UseHttpVideoSource();

  using LoaderAdUnit::LoaderAdUnit;
  using LoaderAdUnit::Load;
  void Load(EAdNetworkType::E _eAdNetworkType, std::shared_ptr<const RuleCrossData> _ruleCrossData,
            int _ruleId) override;
  void Show(int _time) override;
  void Destroy() override;
  std::shared_ptr<void> GetVideoClip() const override { return m_videoClip; }

  void OnLoadVideoClip(std::shared_ptr<void> _videoClip);

  std::shared_ptr<void> m_videoClip;

 private:
  void OnLoadedDone() override;
};

}  // namespace sdk
