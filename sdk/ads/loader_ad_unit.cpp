/*
 * Downloads a creative's pictures one after another, and a video for the rewarded kind, then
 * reports the outcome to the listening unit. Begin opens a load, the end of one step starts the
 * next, and Loaded or Fail closes it. Pending work holds the shared generation counter and the
 * value it had when queued; Begin, Destroy and the destructor raise the counter, so answers to an
 * older load fall away without touching the object. Show hands the loader itself to the promotion
 * views, which is why teardown makes them forget it.
 */
#include "sdk/ads/loader_ad_unit.h"

#include "engine/core/log.h"
#include "engine/platform/http.h"
#include "engine/render/texture.h"
#include "sdk/ads/ads_env.h"
#include "sdk/core/sdk_config.h"
#include "sdk/net/net_request.h"
#include "sdk/platforms/main_thread.h"

namespace sdk {

namespace {
LoaderReward::VideoSource& Video() {
  static LoaderReward::VideoSource v;
  return v;
}
const RuleCrossData& EmptyCreative() {
  static const RuleCrossData e;
  return e;
}
}  // namespace

LoaderAdUnit::LoaderAdUnit(IOnClientAdUnit* listener)
    : mi_onClientAdUnit(listener), generation_(std::make_shared<int>(0)) {}

// Pending callbacks own a share of the counter, so they can still compare numbers after this
// object is gone and then skip their use of it.
LoaderAdUnit::~LoaderAdUnit() {
  ++*generation_;
  if (IPromotionViews* v = AdsEnv::Get().views) v->Forget(this);
}

// The two addresses are judged separately: a refused or empty one keeps its former value while the
// other may still change. Both are static, so a change reaches all loaders from their next
// download on.
void LoaderAdUnit::SetUrlDomins(const std::string& image, const std::string& video) {
  auto take = [](const std::string& value, std::string& into, const char* what) {
    if (value.empty()) return;
    std::string why = SdkConfig::CheckBaseAddress(value);
    if (!why.empty()) {
      eng::log::Warn(std::string("cross-promotion ") + what + " base address refused: " + why);
      return;
    }
    into = value;
  };
  take(image, m_domenUrlImage, "image");
  take(video, m_domenUrlVideo, "video");
}

const std::string& LoaderAdUnit::ImageBase() {
  return m_domenUrlImage.empty() ? SdkConfig::Servers().cdnImage : m_domenUrlImage;
}

const std::string& LoaderAdUnit::VideoBase() {
  return m_domenUrlVideo.empty() ? SdkConfig::Servers().cdnVideo : m_domenUrlVideo;
}

void LoaderAdUnit::ResetDomains() {
  m_domenUrlImage.clear();
  m_domenUrlVideo.clear();
}

// The parts are joined as they are, with no slash added, so a path can run into the host name.
// Base host "cdn" without a closing slash plus "x/a.png" gives host "cdnx", which differs from
// "cdn", and the result is empty.
std::string LoaderAdUnit::JoinAddress(const std::string& base, const std::string& path) {
  if (base.empty() || path.empty()) return {};
  std::string joined = base + path;
  auto b = eng::http::ParseUrl(base);
  auto j = eng::http::ParseUrl(joined);
  if (!b || !j) return {};
  if (b->scheme != j->scheme || b->host != j->host || b->port != j->port) return {};
  return joined;
}

const RuleCrossData& LoaderAdUnit::Creative() const { return m_ruleCrossData ? *m_ruleCrossData : EmptyCreative(); }

std::string LoaderAdUnit::GetTitle() const { return Creative().m_title; }
std::string LoaderAdUnit::GetDescription() const { return Creative().m_description; }

// Raising the counter first cuts off the previous load, while a failure reported from here still
// arrives. If the last load ran as 4, this one is 5; Fail captures 5 and matches, but reports
// queued under 4 are dropped.
bool LoaderAdUnit::Begin(EAdUnitType::E kind, std::shared_ptr<const RuleCrossData> creative) {
  ++*generation_;
  m_ruleCrossData = std::move(creative);
  m_icon.reset();
  m_screen.reset();
  IPromotionViews* views = AdsEnv::Get().views;
  if (!views || !views->CanShow(kind)) {
    Fail(EAdUnitLoadFailed::_ERROR_SHOW_ERROR, "no cross-promotion screen to show the creative");
    return false;
  }
  return true;
}

template <class Report>
void LoaderAdUnit::TellUnitLater(Report report) {
  auto gen = generation_;
  int mine = *gen;
  IOnClientAdUnit* unit = mi_onClientAdUnit;
  main_thread::Later([gen, mine, unit, report = std::move(report)] {
    if (*gen == mine && unit) report(unit);
  });
}

void LoaderAdUnit::Fail(int code, const std::string& message) {
  TellUnitLater([code, message](IOnClientAdUnit* unit) { unit->OnFailedToLoad(code, message); });
}

void LoaderAdUnit::Loaded() {
  TellUnitLater([](IOnClientAdUnit* unit) { unit->OnLoaded(); });
}

void LoaderAdUnit::LoadFromIcon(EAdUnitType::E kind, std::shared_ptr<const RuleCrossData> creative) {
  if (!Begin(kind, std::move(creative))) return;
  if (Creative().m_urlIcon.empty()) {
    Fail(100, "eeeeee");
    return;
  }
  Download(Creative().m_urlIcon, [this](std::shared_ptr<eng::Texture> t) { OnLoadIcon(std::move(t)); });
}

void LoaderAdUnit::EndShowLater() {
  // The screen went away after the load: the show ends at once.
  TellUnitLater([](IOnClientAdUnit* unit) { unit->OnDestroy(); });
}

// `done` is wrapped with the current counter value, so the load steps may capture the bare `this`:
// the wrapper drops the call once the loader has moved on or gone.
void LoaderAdUnit::Download(const std::string& path, std::function<void(std::shared_ptr<eng::Texture>)> done) {
  auto gen = generation_;
  int mine = *gen;
  auto guarded = [gen, mine, done = std::move(done)](std::shared_ptr<eng::Texture> t) {
    if (*gen == mine) done(std::move(t));
  };
  std::string url = JoinAddress(ImageBase(), path);
  INetRequestLoadSprite* net = NetRequest::LoadSprites();
  // An empty path also ends here. A creative with an icon path but no picture path thus gets past
  // the icon and then fails with 102.
  if (url.empty() || !net) {
    if (url.empty()) eng::log::Warn("cross-promotion picture has no usable address; not fetched");
    main_thread::Later([guarded] { guarded(nullptr); });
    return;
  }
  net->LoadTexture(url, guarded);
}

void LoaderAdUnit::OnLoadIcon(std::shared_ptr<eng::Texture> icon) {
  if (!icon) {
    Fail(101, "rrrrrr");
    return;
  }
  m_icon = std::move(icon);
  Download(Creative().m_urlScreen, [this](std::shared_ptr<eng::Texture> t) { OnLoadScreen(std::move(t)); });
}

void LoaderAdUnit::OnLoadScreen(std::shared_ptr<eng::Texture> screen) {
  if (!screen) {
    Fail(102, "tttttt");
    return;
  }
  m_screen = std::move(screen);
  OnLoadedDone();
}

// Also cancels queued reports, so an OnDestroy from EndShowLater is lost when Destroy comes before
// the drain. The creative itself is kept.
void LoaderAdUnit::Destroy() {
  ++*generation_;
  m_icon.reset();
  m_screen.reset();
  if (IPromotionViews* v = AdsEnv::Get().views) v->Forget(this);
}

// ---- banner ----

void LoaderBanner::Load(EAdNetworkType::E, std::shared_ptr<const RuleCrossData> creative, int) {
  // Begin clears only the two base pictures, so the lone picture must be dropped here, or a failed
  // load would leave the old one visible to the screens.
  m_screenOnly.reset();
  if (!Begin(EAdUnitType::E::_BANNER, std::move(creative))) return;
  const RuleCrossData& c = Creative();
  // The icon path decides the route: with it both pictures are required, without it the picture
  // alone goes into m_screenOnly and GetScreen stays null.
  if (!c.m_urlIcon.empty()) {
    Download(c.m_urlIcon, [this](std::shared_ptr<eng::Texture> t) { OnLoadIcon(std::move(t)); });
  } else if (!c.m_urlScreen.empty()) {
    Download(c.m_urlScreen, [this](std::shared_ptr<eng::Texture> t) { OnLoadScreenOnly(std::move(t)); });
  } else {
    Fail(100, "eeeeee");
  }
}

void LoaderBanner::OnLoadScreenOnly(std::shared_ptr<eng::Texture> picture) {
  if (!picture) {
    Fail(103, "yyyy");
    return;
  }
  m_screenOnly = std::move(picture);
  OnLoadedDone();
}

void LoaderBanner::OnLoadedDone() {
  m_isFirstShowAfterLoading = true;
  Loaded();
}

void LoaderBanner::Show(int) {
  IPromotionViews* views = AdsEnv::Get().views;
  if (!views) return;
  views->ShowBanner(this, mi_onClientAdUnit, Creative().m_urlClick);
  // A banner may be shown several times per load, for instance after a pause, but reports
  // OnShowing once. Without views the flag stays set for the next try.
  if (m_isFirstShowAfterLoading) {
    m_isFirstShowAfterLoading = false;
    if (mi_onClientAdUnit) mi_onClientAdUnit->OnShowing();
  }
}

void LoaderBanner::Hide() {
  if (IPromotionViews* views = AdsEnv::Get().views) views->HideBanner();
}

void LoaderBanner::Destroy() {
  m_screenOnly.reset();
  LoaderAdUnit::Destroy();
}

// ---- interstitial ----

void LoaderInterstitial::Load(EAdNetworkType::E, std::shared_ptr<const RuleCrossData> creative, int) {
  LoadFromIcon(EAdUnitType::E::_INTERSTITIAL, std::move(creative));
}

void LoaderInterstitial::Show(int time) {
  if (IPromotionViews* views = AdsEnv::Get().views) {
    views->ShowInterstitial(this, mi_onClientAdUnit, Creative().m_urlClick, time);
    return;
  }
  EndShowLater();
}

// ---- reward ----

void LoaderReward::SetVideoSource(VideoSource source) { Video() = std::move(source); }

void LoaderReward::UseHttpVideoSource() {
  SetVideoSource([](const std::string& url, std::function<void(std::shared_ptr<void>)> done) {
    eng::Http::Instance().Get(url, {}, [done = std::move(done)](const eng::HttpResult& r) {
      // 16u << 20 is 16777216 bytes; a clip of that size passes, one byte more is refused.
      if (!r.ok() || r.body.empty() || r.body.size() > kMaxVideoBytes) {
        eng::log::Warn("cross-promotion video not usable (status " + std::to_string(r.status) + ", " +
                       std::to_string(r.body.size()) + " bytes)");
        done(nullptr);
        return;
      }
      // The bytes travel as shared_ptr<void>, which still frees the vector correctly; a reader
      // must cast back to std::vector<uint8_t>.
      done(std::make_shared<std::vector<uint8_t>>(r.body.begin(), r.body.end()));
    });
  });
}

void LoaderReward::Load(EAdNetworkType::E, std::shared_ptr<const RuleCrossData> creative, int) {
  m_videoClip.reset();
  LoadFromIcon(EAdUnitType::E::_REWARD, std::move(creative));
}

void LoaderReward::OnLoadedDone() {
  // Pictures are in; the creative is ready once its video has arrived.
  std::string url = JoinAddress(VideoBase(), Creative().m_urlVideo);
  auto gen = generation_;
  int mine = *gen;
  // A video source knows nothing of generations, so the check is added here and `this` is used
  // only after it passes.
  auto deliver = [this, gen, mine](std::shared_ptr<void> clip) {
    if (*gen == mine) OnLoadVideoClip(std::move(clip));
  };
  if (!Video() || url.empty()) {
    main_thread::Later([deliver] { deliver(nullptr); });
    return;
  }
  Video()(url, deliver);
}

void LoaderReward::OnLoadVideoClip(std::shared_ptr<void> clip) {
  if (!clip) {
    Fail(103, "yyyy");
    return;
  }
  m_videoClip = std::move(clip);
  Loaded();
}

void LoaderReward::Show(int time) {
  if (IPromotionViews* views = AdsEnv::Get().views) {
    views->ShowReward(this, mi_onClientAdUnit, Creative().m_urlClick, time);
    return;
  }
  EndShowLater();
}

void LoaderReward::Destroy() {
  m_videoClip.reset();
  LoaderAdUnit::Destroy();
}

}  // namespace sdk
