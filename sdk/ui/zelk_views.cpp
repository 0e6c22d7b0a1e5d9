/*
 * Builds the SDK's views from a template, measures the screen in view units and lays the parts out
 * again when orientation or window size changes. Create loads the template and calls Init, which
 * publishes the instance, sets up the parts and then installs the link to the rest of the SDK.
 * Orientation changes are queued for the main thread and end in ApplyOrientation, while Update
 * catches plain resizes. Both measure before calling Layout, because the parts read the measured
 * size. The instance and the orientation are static, so they are shared by all copies.
 */
#include "sdk/ui/zelk_views.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "sdk/core/umtd.h"
#include "sdk/ui/a_view.h"
#include "sdk/ui/fader.h"
#include "sdk/ui/locales.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/views_full_screens.h"
#include "sdk/ui/views_link.h"

namespace sdk::ui {
namespace {
std::string gTemplatePath;
}

// Copies the template settings only. The measured size and the layout count start from their
// defaults, so a clone has to measure for itself.
ZelkViews::ZelkViews(const ZelkViews& o)
    : eng::Component(o),
      mc_viewResources(o.mc_viewResources),
      mc_fader(o.mc_fader),
      mc_ViewBannerFon(o.mc_ViewBannerFon),
      mc_ViewBanner(o.mc_ViewBanner),
      mc_viewsFullScreens(o.mc_viewsFullScreens),
      mc_camera(o.mc_camera),
      mac_buttonClick(o.mac_buttonClick),
      mac_movingChange(o.mac_movingChange) {}

ZelkViews::~ZelkViews() {
  if (mi_this == this) mi_this = nullptr;
}

eng::AnimationCurve ZelkViews::DefaultClickCurve() {
  // Rises from 0 to 1 at half time and falls back to 0 at time 1, steep at both ends (slopes 4 and
  // -4) and flat at the top.
  return eng::AnimationCurve({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
}

void ZelkViews::SetTemplatePath(std::string path) { gTemplatePath = std::move(path); }

void ZelkViews::ResetForTests() {
  RemoveViewsLink();
  mi_this = nullptr;
  // 5 is neither portrait nor landscape: Update does nothing while it is set, and the first real
  // orientation always causes a layout.
  me_screenOrientation = 5;
}

void ZelkViews::Create() {
  if (mi_this) return;
  eng::World* world = eng::World::Current();
  if (!world) {
    eng::log::Error("ZelkViews: no world to place the views in");
    return;
  }
  std::string path = gTemplatePath.empty() ? kTemplatePath : gTemplatePath;
  eng::SceneLoader loader(*world);
  eng::SceneLoadResult r = loader.InstantiatePrefab(path, {{"transform", {{"position", {0, 10, 0}}}}});
  if (!r.ok() || r.roots.empty()) {
    eng::log::Error("ZelkViews: the views' template " + path + " cannot be loaded; the SDK has no views: " +
                    r.Summary());
    return;
  }
  ZelkViews* views = r.roots[0]->GetComponent<ZelkViews>();
  if (!views) {
    eng::log::Error("ZelkViews: the views' template " + path + " has no ZelkViews on its root; the SDK has no views");
    r.roots[0]->SetActive(false);
    return;
  }
  views->Init();
}

void ZelkViews::Init() {
  if (mi_this) return;
  // Published before the parts are set up, so whatever their Init calls run can already find this
  // object through _instance().
  mi_this = this;
  // The views' own sorting layer, after every layer the game draws.
  if (eng::SortingLayers::IndexOf(kSortingLayer) < 0) {
    // Added at the end of the list, and only when missing, so making the views again does not add
    // the layer twice.
    std::vector<std::string> names = eng::SortingLayers::names();
    names.push_back(kSortingLayer);
    eng::SortingLayers::Set(names);
  }
  if (mc_camera) mc_camera->cullingMask = pointerMask();
  Locales::Create();
  if (mc_viewResources) mc_viewResources->Init();
  if (mc_fader) mc_fader->Init();
  // The template field is a plain component; an empty one or one that is not an IViewsPart casts
  // to null and is skipped.
  if (auto* part = dynamic_cast<IViewsPart*>(mc_ViewBannerFon)) part->Init();
  if (mc_ViewBanner) mc_ViewBanner->Init();
  if (mc_viewsFullScreens) mc_viewsFullScreens->Init();
  SetLanguage();
  // This only queues the first layout. The parts above are already initialised when it runs.
  ChangeOrientation(static_cast<int>(eng::Screen::orientation()));
  InstallViewsLink();
}

uint32_t ZelkViews::pointerMask() const {
  int layer = gameObject() ? gameObject()->layer() : 0;
  // One bit for the root's layer: layer 3 gives mask 8. Without an object it is layer 0, mask 1.
  return 1u << layer;
}

void ZelkViews::ChangeOrientation(ScreenOrientation _screenOrientation) {
  // Plugin callbacks arrive on other threads: the work runs on the main thread.
  UMTD::Enqueue([_screenOrientation] {
    // The instance is looked up when the task runs, not captured when it is queued, so a task that
    // outlives the views does nothing.
    if (ZelkViews* v = mi_this) v->ApplyOrientation(_screenOrientation);
  });
}

void ZelkViews::MeasureScreen() {
  screenW_ = eng::Screen::width();
  screenH_ = eng::Screen::height();
  // The left edge relative to the camera, so it is minus half the visible width. An edge at -1.78
  // gives a full size of 3.56 x 2. The height is taken as 2 units, not measured, so the camera
  // must show that much. Without a camera the previous edge stays.
  if (mc_camera) m_xLeft = mc_camera->ScreenToWorldPoint({0, 0, 0}).x - mc_camera->transform()->position().x;
  m_screenFullSize = {-2 * m_xLeft, 2};
}

void ZelkViews::ApplyOrientation(ScreenOrientation o) {
  MeasureScreen();
  // Both flags are taken before the field changes below. Going from 1 to 2 stores the new value
  // without a layout, while 5 to 1 or 3 to 1 lays out. Values outside 1 to 4 only measure.
  bool portraitNow = me_screenOrientation == 1 || me_screenOrientation == 2;
  bool landscapeNow = me_screenOrientation == 3 || me_screenOrientation == 4;
  if (o == 1 || o == 2) {
    me_screenOrientation = o;
    if (!portraitNow) Layout(true);
  } else if (o == 3 || o == 4) {
    me_screenOrientation = o;
    if (!landscapeNow) Layout(false);
  }
}

void ZelkViews::Layout(bool portrait) {
  ++layouts_;
  if (portrait) {
    // The resources switch first, because ViewsFullScreens::SetOrientation takes its background
    // picture from them.
    if (mc_viewResources) mc_viewResources->SetPortrait();
    if (mc_fader) mc_fader->SetOrientation(m_screenFullSize);
    if (mc_ViewBanner) mc_ViewBanner->SetPortrait();
    if (auto* part = dynamic_cast<IViewsPart*>(mc_ViewBannerFon)) part->SetPortrait();
    if (mc_viewsFullScreens) mc_viewsFullScreens->SetPortrait();
  } else {
    if (mc_viewResources) mc_viewResources->SetLandscape();
    if (mc_fader) mc_fader->SetOrientation(m_screenFullSize);
    if (mc_ViewBanner) mc_ViewBanner->SetLandscape();
    if (auto* part = dynamic_cast<IViewsPart*>(mc_ViewBannerFon)) part->SetLandscape();
    if (mc_viewsFullScreens) mc_viewsFullScreens->SetLandscape();
  }
}

void ZelkViews::Update() {
  // A window resized within one orientation (16:9 to 4:3) keeps its orientation but not
  // its width: lay out again for the new size.
  if (me_screenOrientation == 5 || (screenW_ == eng::Screen::width() && screenH_ == eng::Screen::height())) return;
  // Also stores the new width and height, so one resize causes one layout and not one every frame.
  MeasureScreen();
  Layout(_isScreenPortrait());
}

void ZelkViews::SetLanguage() {
  if (mc_ViewBanner) mc_ViewBanner->SetLanguage();
  if (auto* part = dynamic_cast<IViewsPart*>(mc_ViewBannerFon)) part->SetLanguage();
  if (mc_viewsFullScreens) mc_viewsFullScreens->SetLanguage();
}

float ZelkViews::GetWidthTextMesh(const eng::TextLabel* _textMesh) { return GetWidthTextMesh(_textMesh, false); }

float ZelkViews::GetWidthTextMesh(const eng::TextLabel* _textMesh, bool _byLines) {
  return _textMesh ? _textMesh->TextWidth(_byLines) : 0;
}

float ZelkViews::GetWidthTextMeshWithSpace(const eng::TextLabel* _textMesh) {
  return _textMesh ? _textMesh->WidestWordWidth() : 0;
}

}  // namespace sdk::ui
