#pragma once
// Device and system services: identity, language, screen, frame pacing, addresses,
// quitting and the local clock. The app installs one implementation; tests install a
// DesktopDevice with fixed values.
#include "engine/core/screen_orientation.h"
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// System languages, numbered as the platform reports them.
enum class SystemLanguage : int {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Hindi = 42,
  Unknown = 43,
};
constexpr int kSystemLanguageCount = 44;
// "English", "ChineseSimplified", ...; "Unknown" for a value outside the list.
const char* SystemLanguageName(SystemLanguage language);
// A POSIX locale ("pt_BR.UTF-8", "zh_TW", "sr@latin", "C") to a language. Unknown for
// "C", "POSIX", empty or unlisted languages.
SystemLanguage LanguageFromLocale(std::string_view locale);

// Screen sleep timeouts: never sleep, or the system's setting; other values are seconds.
constexpr int kSleepNever = -1;
constexpr int kSleepSystemSetting = -2;

struct LocalTime {
  int year = 1970, month = 1, day = 1;  // month 1..12
  int hour = 0, minute = 0, second = 0;
  int weekday = 4;                      // 0 = Sunday
  double SecondsOfDay() const { return hour * 3600.0 + minute * 60.0 + second; }
};

class Device {
 public:
  virtual ~Device() = default;

  // The process-wide device. Until the app installs one, a DesktopDevice with values
  // from the environment serves. SetInstance(nullptr) restores it.
  static Device& Instance();
  static void SetInstance(Device* device);

  virtual std::string deviceName() const = 0;
  virtual std::string deviceModel() const = 0;
  virtual SystemLanguage systemLanguage() const = 0;
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;
  virtual ScreenOrientation orientation() const = 0;
  virtual std::string appId() const = 0;

  virtual int targetFrameRate() const = 0;  // -1: the platform default
  virtual void setTargetFrameRate(int fps) = 0;
  virtual int sleepTimeout() const = 0;
  virtual void setSleepTimeout(int value) = 0;

  // Opens an address in the browser or store app. Callers decide which addresses may
  // be opened; the device never runs a command.
  virtual void OpenURL(std::string_view address) = 0;
  // Asks the app to end; the main loop reads quitRequested() and stops after the frame.
  virtual void Quit() = 0;
  virtual bool quitRequested() const = 0;

  virtual LocalTime localTime() const = 0;
  // Wall-clock milliseconds since 1970-01-01 00:00 UTC.
  virtual int64_t unixTimeMilliseconds() const = 0;
};

// The desktop implementation: names from the host, language from LC_ALL / LC_MESSAGES /
// LANG, screen size from the app (or a source function), addresses recorded and logged
// without their query. Every value can be overridden (tests, --config).
class DesktopDevice : public Device {
 public:
  DesktopDevice();

  std::string deviceName() const override { return name_; }
  std::string deviceModel() const override { return model_; }
  SystemLanguage systemLanguage() const override { return language_; }
  int screenWidth() const override;
  int screenHeight() const override;
  ScreenOrientation orientation() const override;
  std::string appId() const override { return appId_; }
  int targetFrameRate() const override { return targetFps_; }
  void setTargetFrameRate(int fps) override { targetFps_ = fps; }
  int sleepTimeout() const override { return sleepTimeout_; }
  void setSleepTimeout(int value) override { sleepTimeout_ = value; }
  void OpenURL(std::string_view address) override;
  void Quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }
  LocalTime localTime() const override;
  int64_t unixTimeMilliseconds() const override;

  void SetDeviceName(std::string v) { name_ = std::move(v); }
  void SetDeviceModel(std::string v) { model_ = std::move(v); }
  void SetSystemLanguage(SystemLanguage v) { language_ = v; }
  void SetAppId(std::string v) { appId_ = std::move(v); }
  void SetScreenSize(int width, int height) { width_ = width; height_ = height; }
  // A function asked for the size at each read (the window's current size).
  void SetScreenSizeSource(std::function<void(int& width, int& height)> source) { sizeSource_ = std::move(source); }
  // Unknown (the default) reports portrait or landscape from the screen size.
  void SetOrientation(ScreenOrientation v) { orientation_ = v; }
  // Freezes the clock at a given Unix time (ms) in the local time zone; < 0 unfreezes.
  void SetFixedTime(int64_t unixMs) { fixedTimeMs_ = unixMs; }
  // The clock starts at a given Unix time (ms) and then keeps to the frame clock's real
  // time (the simulated one under a fixed frame time), not the machine's; < 0 stops that.
  void FollowFrameClock(int64_t startUnixMs) { followFromMs_ = startUnixMs; }
  void ClearQuit() { quit_ = false; }
  const std::vector<std::string>& openedAddresses() const { return opened_; }

 private:
  std::string name_, model_, appId_ = "com.studio.animalhospital";
  SystemLanguage language_ = SystemLanguage::English;
  int width_ = 0, height_ = 0;
  std::function<void(int&, int&)> sizeSource_;
  ScreenOrientation orientation_ = ScreenOrientation::Unknown;
  int targetFps_ = 60;
  int sleepTimeout_ = kSleepSystemSetting;
  bool quit_ = false;
  int64_t fixedTimeMs_ = -1;
  int64_t followFromMs_ = -1;
  std::vector<std::string> opened_;
};

}  // namespace eng
