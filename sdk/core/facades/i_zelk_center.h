#pragma once
// The SDK centre as the game sees it: settings, language, events, dialogs, links, quit.
#include <string>

#include "sdk/core/facades/zelk_types.h"

namespace eng {
class Component;
}

namespace sdk {

class IZelkCenter {
 public:
  virtual ~IZelkCenter() = default;
  // The component on which the SDK runs its timed routines (may be null offline).
  virtual eng::Component* _routineHost() = 0;
  // Player settings; both default to on.
  virtual bool GetMusic() = 0;
  virtual bool GetSound() = 0;
  // The current language id (the engine's system-language numbers; 10 = English).
  virtual int GetLanguage() = 0;
  // Opens the settings screen. _onBeforeShowing(true) just before it covers the game,
  // (false) once it is gone; _onFinish at the end. Either may be empty.
  virtual void ShowSetting(DL_OnBeforeShowing _onBeforeShowing, DL_OnDone _onFinish) = 0;
  // Calls _onGetData with the device information, when both exist; else nothing.
  virtual void GetData(DL_OnGetData _onGetData) = 0;
  virtual void ChangeOrientation(ScreenOrientation _screenOrientation) = 0;
  // Queued for the analytics channel only while it runs.
  virtual void AddEvents(const std::string& _name, const std::string& _subName, const std::string& _extra,
                         int _value) = 0;
  // Stops the session, tells the plugin and quits the application.
  virtual void AppQuit() = 0;
};

class IZelkCenterExtra {
 public:
  virtual ~IZelkCenterExtra() = default;
  virtual std::string _urlYourSite() = 0;
  // Opens the rate-the-app dialog; the callback receives the answer.
  virtual void RateApp(DL_OnButtonResponce _onButtonResponce) = 0;
  virtual void RateAppGotoMarket() = 0;
  virtual void OpenSite() = 0;
  virtual void MoreGames() = 0;
  virtual void SharedLink(const std::string& _title, const std::string& _link) = 0;
  virtual void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName,
                           const std::string& _imageType) = 0;
  // A request while another is pending is dropped (its callback never runs).
  virtual void CheckPermissionCamera(DL_OnCheckPermissionCamera _onButtonResponce) = 0;
  // Asks the player whether to quit; the callback receives the answer.
  virtual void AppQuitTry(DL_OnButtonResponce _onButtonResponce) = 0;
};

}  // namespace sdk
