/*
 * Builds a page with one button per available language by copying a template button, and switches
 * the language as soon as one is tapped. While the page is open only its own texts follow the
 * choice; the other views are refreshed on closing, and only if the language differs from the one
 * noted at opening. The layout tries several column counts and list positions and keeps the one
 * that allows the largest buttons, so the button list must be filled before it runs.
 */
#include "sdk/ui/view_languages.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "sdk/ui/locales.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/view_util.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {
namespace {
// Sizes in the list's own units, before its scale: rows are 0.05 apart and columns 0.26 apart.
constexpr float kButtonW = 0.84f, kButtonH = 0.2f, kRowPitch = 0.25f, kColumnPitch = 1.1f;
}

// ---------------------------------------------------------------- LanguagesButton

void LanguagesButton::Init(float, float, int _languageID, eng::SpriteRef _iconFlag) {
  m_languageID = _languageID;
  if (mh_sprFlag && _iconFlag) {
    const float h = 0.13f;
    const auto& t = _iconFlag->texture;
    // The width keeps the texture's proportions at a height of 0.13: a 90 x 60 flag becomes 0.195
    // wide. Without a texture, or with one of zero height, 4:3 is assumed. It must be computed
    // before the sprite is moved away below.
    const float w = t && t->height() > 0 ? h * static_cast<float>(t->width()) / static_cast<float>(t->height()) : h * 4 / 3;
    SetPicture(mh_sprFlag, std::move(_iconFlag), {w, h});
  }
}

void LanguagesButton::SetActive() {
  if (mh_spRen && ZelkViews::_this()) mh_spRen->color = ZelkViews::_this()->GetButtonColorActive();
}

void LanguagesButton::SetDisabled() {
  if (mh_spRen && ZelkViews::_this()) mh_spRen->color = ZelkViews::_this()->GetButtonColorDisabled();
}

void LanguagesButton::SetPosition(float _x, float _y) { SetLocalXY(transform(), _x, _y); }

// ---------------------------------------------------------------- ViewLanguages

ViewLanguages::~ViewLanguages() {
  if (mi_this == this) mi_this = nullptr;
}

void ViewLanguages::Init() {
  if (!mi_this) mi_this = this;
  AView::Hide();
  SetText(mh_textTitle, "");
  ILocales* locales = Locales::_this();
  if (!locales || !mc_buttonLanguage_OR || !mh_transListButtonsLanguages) return;
  eng::World* world = gameObject()->world();
  // The template is switched off and serves only as the source; each copy is switched on by
  // itself.
  SetActive(mc_buttonLanguage_OR->gameObject(), false);
  const int current = locales->GetLanguage();
  for (const auto& [id, extra] : locales->_languagesAvailable()) {
    eng::GameObject* copy = world->Instantiate(mc_buttonLanguage_OR->gameObject(), mh_transListButtonsLanguages);
    if (!copy) continue;
    copy->setName("Language" + std::to_string(id));
    SetActive(copy, true);
    auto* button = copy->GetComponent<LanguagesButton>();
    if (!button) continue;
    button->Init(0, 0, id, extra._flag());
    if (id == current) {
      button->SetActive();
      mc_buttonLanguageActive = button;
    } else {
      button->SetDisabled();
    }
    // The order of this list is the order on screen: Layout derives row and column from the index.
    ml_buttonLanguageItems.push_back(button);
  }
  SetLanguage();
}

void ViewLanguages::Show(DL_OnDone _onPause, DL_OnDone _onFinish) {
  // A call while the page is open or still moving is dropped whole: neither callback is kept or
  // called.
  if (_curtainState() != CurtainState::Hidden) return;
  mDL_onFinish = std::move(_onFinish);
  ShowBehindCurtain([this, onPause = std::move(_onPause)] {
    if (onPause) onPause();
    // The language at opening, or -1 when no button is active; Close compares against it.
    m_languageIDDefault = mc_buttonLanguageActive ? mc_buttonLanguageActive->_languageID() : -1;
  });
}

void ViewLanguages::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  if (_aButton->_eButton() == EButton::_QUIT) {
    Close();
    return;
  }
  // A button of another class casts to null, which Choose ignores.
  if (_aButton->_eButton() == EButton::_LANGUAGE) Choose(dynamic_cast<LanguagesButton*>(_aButton));
}

void ViewLanguages::Choose(LanguagesButton* button) {
  if (!button || button == mc_buttonLanguageActive) return;
  ILocales* locales = Locales::_this();
  if (!locales) return;
  const int id = button->_languageID();
  // Any returned id other than the requested one counts as a refusal. The highlight moves only
  // after this test, so it keeps showing the language in force.
  if (locales->SetLanguageActive(id) != id) {
    eng::log::Warn("languages: language " + std::to_string(id) + " was refused");
    return;
  }
  if (mc_buttonLanguageActive) mc_buttonLanguageActive->SetDisabled();
  mc_buttonLanguageActive = button;
  button->SetActive();
  SetLanguage();
}

void ViewLanguages::Close() {
  HideBehindCurtain([this] {
    const int now = mc_buttonLanguageActive ? mc_buttonLanguageActive->_languageID() : -1;
    // Compares the end state, not the taps: opening on 10, choosing 15 and going back to 10
    // refreshes nothing. The refresh comes before the finish callback, so the caller continues
    // with the views already told of the new language.
    if (now != m_languageIDDefault)
      if (IZelkViews* views = ZelkViews::_this()) views->SetLanguage();
    // Taken out and cleared before the call, so it runs once and anything stored during the call
    // is not wiped afterwards.
    DL_OnDone finish = std::move(mDL_onFinish);
    mDL_onFinish = nullptr;
    if (finish) finish();
  });
}

void ViewLanguages::SetLanguage() {
  SetText(mh_textTitle, GetText("lanChoose"));
  for (LanguagesButton* b : ml_buttonLanguageItems)
    if (b) b->SetLanguage(GetText("lan" + std::to_string(b->_languageID())));
}

void ViewLanguages::Layout(bool portrait) {
  IViewResources* res = ViewResources::_this();
  ZelkViews* views = ZelkViews::_instance();
  const eng::Vec2 full = views ? views->_screenFullSize() : eng::Vec2{2, 2};
  // Must precede the reading of the close button's position and sprite below, since this call is
  // given that button to lay out.
  LayoutFullScreenPage(mc_spRenFon, mc_butQuit, portrait);
  if (mh_textTitle) {
    SetFont(mh_textTitle, portrait ? 40 : 60);
    SetLocalXY(mh_textTitle->transform(), 0, portrait ? 0.86f : 0.84f);
  }
  // Columns and size: the spacing of one column upright and two lying, drawn as large as
  // the screen allows (never larger than the base size).
  const size_t n = ml_buttonLanguageItems.size();
  const float base = portrait ? 0.64f : 1;
  const float top = portrait ? 0.68f : 0.61f;
  const float room = 1.62f;              // from the list's top (y 0.74) to near the bottom
  const float listTop = 0.74f;
  // The list keeps clear of the close button where the button reaches down beside its first
  // row (on squarer screens the list was as wide as the screen and its last column ran under
  // the button): either narrower, beside the button, or lower, under it, whichever is larger.
  struct Placement {
    float top, width;
  };
  std::vector<Placement> placements{{listTop, full.x * 0.94f}};
  if (mc_butQuit && mc_butQuit->_spRen() && mc_butQuit->_spRen()->sprite) {
    const eng::Vec3 at = mc_butQuit->transform()->localPosition();
    const eng::Vec2 drawn = mc_butQuit->_spRen()->sprite->size();
    const eng::Vec2 size{std::max(drawn.x, kCloseTouchSize), std::max(drawn.y, kCloseTouchSize)};  // its touch area
    const float bottom = at.y - size.y / 2, left = at.x - size.x / 2;
    if (bottom < listTop + 0.02f) {
      // The list is centred on x 0, so the room beside the button is twice the distance to its
      // left edge: left 0.7 gives 2 * 0.67 = 1.34. The second choice keeps the full width but
      // starts lower, at 0.67 for a bottom edge of 0.7.
      placements = {{listTop, std::min(full.x * 0.94f, 2 * (left - 0.03f))}, {bottom - 0.03f, full.x * 0.94f}};
    }
  }
  int bestColumns = portrait ? 1 : 2;
  float bestScale = 0, bestTop = listTop;
  const int firstColumns = bestColumns;
  for (const Placement& at : placements) {
    for (int c = firstColumns; c <= firstColumns + 2; ++c) {
      // Division rounded up, so a partly filled last row counts: 20 languages in 3 columns need 7
      // rows.
      const size_t rows = (n + static_cast<size_t>(c) - 1) / static_cast<size_t>(c);
      const float tall = kRowPitch * static_cast<float>(rows > 0 ? rows - 1 : 0) + kButtonH;
      const float wide = kColumnPitch * static_cast<float>(c - 1) + kButtonW;
      // The tightest of three limits: base size, height left below the start, and width. Lying, 20
      // buttons on a screen 3.55 wide: 3 columns are 1.7 tall and 3.04 wide, so the scale is
      // min(1, 0.953, 1.098) = 0.953. Two columns give 0.661 and four 0.806, so three win.
      const float s = std::min({base, (room - (listTop - at.top)) / std::max(tall, 0.01f), at.width / wide});
      // A later candidate must be better by more than 0.02, so near ties keep fewer columns and
      // the higher position.
      if (s > bestScale + 0.02f) {
        bestScale = s;
        bestColumns = c;
        bestTop = at.top;
      }
    }
  }
  // The first row's centre lies at -top inside the list, so the offset is scaled as well to put
  // its upper edge exactly on bestTop. Upright at 0.64: 0.74 + 0.58 * 0.64 = 1.111, and the edge
  // is 0.371 below that, at 0.74.
  if (mh_transListButtonsLanguages) {
    // The first row's top edge under the title (and the close button).
    SetLocalXY(mh_transListButtonsLanguages, 0, bestTop + (top - kButtonH / 2) * bestScale);
    SetLocalScale(mh_transListButtonsLanguages, bestScale);
  }
  const int c = bestColumns;
  for (size_t i = 0; i < n; ++i) {
    LanguagesButton* b = ml_buttonLanguageItems[i];
    if (!b) continue;
    // Filled row by row: in 3 columns, index 4 is column 1 of row 1, at x 0. A short last row
    // starts at the left and is not centred.
    const int col = static_cast<int>(i) % c, row = static_cast<int>(i) / c;
    const float x = c == 1 ? 0 : (static_cast<float>(col) - static_cast<float>(c - 1) / 2) * kColumnPitch;
    const float y = -kRowPitch * static_cast<float>(row) - top;
    if (portrait)
      b->SetPortrait(x, y);
    else
      b->SetLandscape(x, y);
    SetPicture(b->_spRen(), res ? res->_rect_180_angle_34_pivol_center() : nullptr, {kButtonW, kButtonH});
    // Picture and touch area use unscaled sizes because the parent list's scale shrinks both
    // together.
    b->SetBgColliderSize({kButtonW, kButtonH});
    eng::Vec3 p = b->transform()->localPosition();
    b->transform()->setLocalPosition({p.x, p.y, -0.1f});
  }
}

}  // namespace sdk::ui
