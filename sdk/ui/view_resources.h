/*
 * Declares one store of shared pictures and textures, and the three interfaces through which views
 * read it. The static getters return null until an instance has run Init, and again once that
 * instance is destroyed, so callers have to check them. SetPortrait and SetLandscape replace the
 * pictures but keep the textures. The picture getters return what was built last, so a view has to
 * fetch its pictures again after a switch.
 */
#pragma once
// The shared pictures of the views, built from source textures and rebuilt at every
// switch between portrait and landscape (their pixels per unit differ). Pictures with a
// border are nine-slice pictures: drawn at any size without stretching their corners.
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/render/sprite.h"

namespace sdk::ui {

// Hands out whole textures, not pictures, so a change of orientation does not replace what it
// returns.
class IViewResources_ZelkAds {
 public:
  virtual ~IViewResources_ZelkAds() = default;
  virtual std::shared_ptr<eng::Texture> _bannerInstall() = 0;
  virtual std::shared_ptr<eng::Texture> _zelkAds() = 0;
  virtual std::shared_ptr<eng::Texture> _interStar() = 0;
  virtual std::shared_ptr<eng::Texture> _interInstallPortrait() = 0;
};

// Hands out pictures that each Build replaces; ButtonSettingSwitch fetches them anew in
// SetOrientation.
class IViewResources_Settings {
 public:
  virtual ~IViewResources_Settings() = default;
  virtual eng::SpriteRef _switchBg() = 0;
  virtual eng::SpriteRef _switchPoint() = 0;
  virtual eng::SpriteRef _music() = 0;
  virtual eng::SpriteRef _sound() = 0;
};

// Also leads to the two narrow interfaces, so a holder of this pointer can reach them without the
// static getters.
class IViewResources {
 public:
  virtual ~IViewResources() = default;
  virtual IViewResources_ZelkAds* _iZelkAds() = 0;
  virtual IViewResources_Settings* _iSettings() = 0;
  virtual eng::SpriteRef _closed_bg() = 0;
  virtual eng::SpriteRef _closed_icon() = 0;
  virtual eng::SpriteRef _closed_full() = 0;
  virtual eng::SpriteRef _rect_180_angle_0_pivol_center() = 0;
  virtual eng::SpriteRef _rect_180_angle_0_pivol_topLeft() = 0;
  virtual eng::SpriteRef _rect_180_angle_0_pivol_topCenter() = 0;
  virtual eng::SpriteRef _rect_180_angle_0_pivol_bottonCenter() = 0;
  virtual eng::SpriteRef _rect_180_angle_34_pivol_center() = 0;
};

// One object implements the three interfaces, so the three static pointers refer to the same
// instance and share its lifetime.
class ViewResources : public eng::Component,
                      public IViewResources,
                      public IViewResources_ZelkAds,
                      public IViewResources_Settings {
  ENG_COMPONENT(ViewResources)
 public:
  ViewResources() = default;
  ViewResources(const ViewResources& o);
  ~ViewResources() override;

  // The pointer is borrowed, not owned: ask for it at each use rather than keeping it past the
  // life of the published instance.
  static IViewResources* _this() { return mi_this; }
  static IViewResources_ZelkAds* _thisZelkAds() { return mi_thisZelkAds; }
  static IViewResources_Settings* _thisSettings() { return mi_thisSettings; }

  // Source textures (asset paths; template settings).
  std::string mr_closed_bg, mr_closed_icon, mr_closed_full;
  // The first of these paths feeds four pictures that differ in pivot, the second only one.
  std::string mr_rect_180_angle_0_texture, mr_rect_180_angle_34_texture;
  std::string mr_switchBg, mr_switchPoint, mr_music, mr_sound;
  std::string mr_bannerInstall, mr_zelkAds, mr_interStar, mr_interInstallPortrait;

  // Publishes itself and its two narrow interfaces (the first instance only), loads the
  // textures and builds the pictures for portrait.
  void Init();
  // Both work from the textures that Init has loaded, so Init comes first. Calling one for the
  // orientation already in force rebuilds the pictures all the same.
  void SetPortrait() { Build(true); }
  void SetLandscape() { Build(false); }

  // Pictures covering the whole texture. Without a pixels-per-unit value the picture is
  // one unit tall (pixels per unit = the texture's height).
  static eng::SpriteRef CreateSprite(const std::shared_ptr<eng::Texture>& _textureOR, eng::Vec2 _pivol);
  // The type of the third argument picks the overload: a number is pixels per unit and means no
  // border, while a SpriteBorder leaves the pixels per unit to the texture's height.
  static eng::SpriteRef CreateSprite(const std::shared_ptr<eng::Texture>& _textureOR, eng::Vec2 _pivol, float _pixelPerUnit);
  static eng::SpriteRef CreateSprite(const std::shared_ptr<eng::Texture>& _textureOR, eng::Vec2 _pivol,
                                     eng::SpriteBorder _border);
  static eng::SpriteRef CreateSprite(const std::shared_ptr<eng::Texture>& _textureOR, eng::Vec2 _pivol,
                                     eng::SpriteBorder _border, float _pixelPerUnit);

  // IViewResources
  IViewResources_ZelkAds* _iZelkAds() override { return this; }
  IViewResources_Settings* _iSettings() override { return this; }
  eng::SpriteRef _closed_bg() override { return m_closed_bg; }
  eng::SpriteRef _closed_icon() override { return m_closed_icon; }
  eng::SpriteRef _closed_full() override { return m_closed_full; }
  eng::SpriteRef _rect_180_angle_0_pivol_center() override { return m_rect_180_angle_0_pivol_center; }
  eng::SpriteRef _rect_180_angle_0_pivol_topLeft() override { return m_rect_180_angle_0_pivol_topLeft; }
  eng::SpriteRef _rect_180_angle_0_pivol_topCenter() override { return m_rect_180_angle_0_pivol_topCenter; }
  eng::SpriteRef _rect_180_angle_0_pivol_bottonCenter() override { return m_rect_180_angle_0_pivol_bottonCenter; }
  eng::SpriteRef _rect_180_angle_34_pivol_center() override { return m_rect_180_angle_34_pivol_center; }
  // IViewResources_ZelkAds
  std::shared_ptr<eng::Texture> _bannerInstall() override { return t_bannerInstall; }
  std::shared_ptr<eng::Texture> _zelkAds() override { return t_zelkAds; }
  std::shared_ptr<eng::Texture> _interStar() override { return t_interStar; }
  std::shared_ptr<eng::Texture> _interInstallPortrait() override { return t_interInstallPortrait; }
  // IViewResources_Settings
  eng::SpriteRef _switchBg() override { return m_switchBg; }
  eng::SpriteRef _switchPoint() override { return m_switchPoint; }
  eng::SpriteRef _music() override { return m_music; }
  eng::SpriteRef _sound() override { return m_sound; }

  // True before the first Build as well, in line with the portrait pictures that Init makes.
  bool _isPortrait() const { return portrait_; }
  // Clears the three static pointers and nothing else; an instance still alive keeps its textures,
  // and its next Init can publish it again.
  static void ResetForTests();

 private:
  void Build(bool portrait);
  static std::shared_ptr<eng::Texture> LoadTexture(const std::string& path);

  // These own nothing and are cleared by the destructor of the published instance.
  static inline ViewResources* mi_this = nullptr;
  static inline IViewResources_ZelkAds* mi_thisZelkAds = nullptr;
  static inline IViewResources_Settings* mi_thisSettings = nullptr;

  // Held for the life of the object so that Build can make new pictures without loading the assets
  // again.
  std::shared_ptr<eng::Texture> t_closed_bg, t_closed_icon, t_closed_full, t_rect0, t_rect34, t_switchBg, t_switchPoint,
      t_music, t_sound, t_bannerInstall, t_zelkAds, t_interStar, t_interInstallPortrait;
  eng::SpriteRef m_closed_bg, m_closed_icon, m_closed_full;
  eng::SpriteRef m_rect_180_angle_0_pivol_center, m_rect_180_angle_0_pivol_topLeft, m_rect_180_angle_0_pivol_topCenter,
      m_rect_180_angle_0_pivol_bottonCenter, m_rect_180_angle_34_pivol_center;
  eng::SpriteRef m_switchBg, m_switchPoint, m_music, m_sound;
  bool portrait_ = true;
};

}  // namespace sdk::ui
