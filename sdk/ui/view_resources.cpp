/*
 * Turns asset paths into textures once, and the textures into pictures as often as the orientation
 * changes. Init publishes the first instance, loads the textures and calls Build, which makes the
 * pictures from what is already loaded. The CreateSprite overloads all end in the last one, where
 * the pixels per unit are checked. The paths have to be set before Init, as nothing reads them
 * afterwards.
 */
#include "sdk/ui/view_resources.h"

namespace sdk::ui {

// Copies the paths only: the copy has no textures or pictures until its own Init runs.
ViewResources::ViewResources(const ViewResources& o)
    : eng::Component(o),
      mr_closed_bg(o.mr_closed_bg),
      mr_closed_icon(o.mr_closed_icon),
      mr_closed_full(o.mr_closed_full),
      mr_rect_180_angle_0_texture(o.mr_rect_180_angle_0_texture),
      mr_rect_180_angle_34_texture(o.mr_rect_180_angle_34_texture),
      mr_switchBg(o.mr_switchBg),
      mr_switchPoint(o.mr_switchPoint),
      mr_music(o.mr_music),
      mr_sound(o.mr_sound),
      mr_bannerInstall(o.mr_bannerInstall),
      mr_zelkAds(o.mr_zelkAds),
      mr_interStar(o.mr_interStar),
      mr_interInstallPortrait(o.mr_interInstallPortrait) {}

ViewResources::~ViewResources() {
  // A second, unpublished instance can go without taking the first one's pointers down.
  if (mi_this == this) ResetForTests();
}

void ViewResources::ResetForTests() {
  mi_this = nullptr;
  mi_thisZelkAds = nullptr;
  mi_thisSettings = nullptr;
}

std::shared_ptr<eng::Texture> ViewResources::LoadTexture(const std::string& path) {
  // An unset texture draws as the engine's placeholder rather than nothing.
  return eng::Texture::Load(path.empty() ? std::string_view("sdk/views/art/missing.svg") : std::string_view(path));
}

void ViewResources::Init() {
  // mi_this stands for all three pointers, as they are set and cleared together. A later instance
  // still loads its own textures but stays unpublished.
  if (!mi_this) {
    mi_this = this;
    mi_thisZelkAds = this;
    mi_thisSettings = this;
  }
  t_closed_bg = LoadTexture(mr_closed_bg);
  t_closed_icon = LoadTexture(mr_closed_icon);
  t_closed_full = LoadTexture(mr_closed_full);
  t_rect0 = LoadTexture(mr_rect_180_angle_0_texture);
  t_rect34 = LoadTexture(mr_rect_180_angle_34_texture);
  t_switchBg = LoadTexture(mr_switchBg);
  t_switchPoint = LoadTexture(mr_switchPoint);
  t_music = LoadTexture(mr_music);
  t_sound = LoadTexture(mr_sound);
  t_bannerInstall = LoadTexture(mr_bannerInstall);
  t_zelkAds = LoadTexture(mr_zelkAds);
  t_interStar = LoadTexture(mr_interStar);
  t_interInstallPortrait = LoadTexture(mr_interInstallPortrait);
  Build(true);
}

void ViewResources::Build(bool portrait) {
  portrait_ = portrait;
  const eng::Vec2 center{0.5f, 0.5f}, topLeft{0, 1}, topCenter{0.5f, 1}, bottomCenter{0.5f, 0};
  const eng::SpriteBorder b60{60, 60, 60, 60};
  // More pixels per unit make the same texture smaller: 700 pixels are 0.5 unit at 1400 and about
  // 0.93 at 750.
  auto pick = [portrait](float p, float l) { return portrait ? p : l; };
  m_closed_bg = CreateSprite(t_closed_bg, center, pick(1400, 750));
  m_closed_icon = CreateSprite(t_closed_icon, center, pick(1400, 750));
  m_closed_full = CreateSprite(t_closed_full, center, pick(1400, 750));
  // The bordered pictures use the same pixels per unit in both orientations.
  m_rect_180_angle_0_pivol_center = CreateSprite(t_rect0, center, b60, 600);
  m_rect_180_angle_0_pivol_topLeft = CreateSprite(t_rect0, topLeft, b60, 180);
  m_rect_180_angle_0_pivol_topCenter = CreateSprite(t_rect0, topCenter, b60, 600);
  m_rect_180_angle_0_pivol_bottonCenter = CreateSprite(t_rect0, bottomCenter, b60, 600);
  m_rect_180_angle_34_pivol_center = CreateSprite(t_rect34, center, b60, 600);
  m_switchBg = CreateSprite(t_switchBg, center, pick(500, 540));
  m_switchPoint = CreateSprite(t_switchPoint, center, pick(1100, 1200));
  m_music = CreateSprite(t_music, center, pick(400, 440));
  m_sound = CreateSprite(t_sound, center, pick(400, 440));
}

eng::SpriteRef ViewResources::CreateSprite(const std::shared_ptr<eng::Texture>& t, eng::Vec2 pivot) {
  // A texture 256 pixels tall gets 256 pixels per unit; a missing texture, or one without height,
  // falls back to 100.
  return CreateSprite(t, pivot, eng::SpriteBorder{}, t && t->height() > 0 ? static_cast<float>(t->height()) : 100.0f);
}
eng::SpriteRef ViewResources::CreateSprite(const std::shared_ptr<eng::Texture>& t, eng::Vec2 pivot, float ppu) {
  return CreateSprite(t, pivot, eng::SpriteBorder{}, ppu);
}
eng::SpriteRef ViewResources::CreateSprite(const std::shared_ptr<eng::Texture>& t, eng::Vec2 pivot,
                                           eng::SpriteBorder border) {
  return CreateSprite(t, pivot, border, t && t->height() > 0 ? static_cast<float>(t->height()) : 100.0f);
}
eng::SpriteRef ViewResources::CreateSprite(const std::shared_ptr<eng::Texture>& t, eng::Vec2 pivot,
                                           eng::SpriteBorder border, float ppu) {
  // Written as a negation so that NaN is caught too, which ppu <= 0 would let through.
  if (!(ppu > 0)) ppu = 100;  // a zero or broken size never divides by zero
  return eng::Sprite::Create(t, pivot, ppu, border);
}

}  // namespace sdk::ui
