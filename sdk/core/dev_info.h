/*
 * Splits one object into plain data, a reading interface and a writing interface, so a reader can
 * hold IDevInfo without seeing OnCreate. DevInfo joins the three and is reached through mi_this().
 * Fields hold their start values until Create sets two of them and OnCreate four more.
 */
#pragma once
// DevInfo: the device and app identity that goes into every request.
#include <optional>
#include <string>

#include "engine/platform/device.h"
#include "sdk/core/enums.h"

namespace sdk {

// The fields are public and inherited publicly, so code holding a DevInfo can write them directly.
// DevInfo's own methods never change m_gender or m_yob.
class DevInfoBase {
 public:
  std::string m_packageName = "";
  std::string m_storeType = "0";
  std::string m_gender = "O";
  int m_yob = 0;
  int m_clientType = 0;
  std::string m_clientId = "";
  // Stays until OnCreate runs; afterwards a missing version reads as "" instead.
  std::string m_operating_system_version = "-987";
  std::string m_bundle_code = "";
};

// Texts are returned by value, so a caller's copy does not change when OnCreate runs later.
class IDevInfo {
 public:
  virtual ~IDevInfo() = default;
  virtual std::string _PACKAGE_NAME() const = 0;
  virtual std::string _STORE_TYPE() const = 0;
  virtual std::string _GENDER() const = 0;
  virtual int _YOB() const = 0;
  virtual int _CLIENT_TYPE() const = 0;
  virtual std::string _CLIENT_ID() const = 0;
  virtual std::string _OPERATING_SYSTEM_VERSION() const = 0;
  virtual std::string _MAKE() const = 0;
  virtual std::string _MODEL() const = 0;
  virtual std::string _BUNDLE_CODE() const = 0;
  virtual std::string _DEVICE_LANGUAGE() const = 0;
  virtual int _SCREEN_ORIENTATION() const = 0;
  virtual int _SCREEN_HEIGHT() const = 0;
  virtual int _SCREEN_WIDTH() const = 0;
};

// The writing side: the plugin's answer arrives as one call, so its four values are replaced
// together.
class IDevInfoW {
 public:
  virtual ~IDevInfoW() = default;
  // The plugin's answer; a missing text is nullopt.
  virtual void OnCreate(int _clientType, std::optional<std::string> _clientId,
                        std::optional<std::string> _operating_system_version,
                        std::optional<std::string> _bundle_code) = 0;
};

class DevInfo final : public DevInfoBase, public IDevInfo, public IDevInfoW {
 public:
  static void Create(const std::string& _packageName, EStoreType _eStoreType);
  // Null before Create and again after ResetForTests, so callers must check it.
  static DevInfo* mi_this() { return mi_this_; }
  static void ResetForTests();

  std::string _PACKAGE_NAME() const override { return m_packageName; }
  std::string _STORE_TYPE() const override { return m_storeType; }
  std::string _GENDER() const override { return m_gender; }
  int _YOB() const override { return m_yob; }
  int _CLIENT_TYPE() const override { return m_clientType; }
  std::string _CLIENT_ID() const override { return m_clientId; }
  std::string _OPERATING_SYSTEM_VERSION() const override { return m_operating_system_version; }
  std::string _MAKE() const override;
  std::string _MODEL() const override;
  std::string _BUNDLE_CODE() const override { return m_bundle_code; }
  std::string _DEVICE_LANGUAGE() const override;
  int _SCREEN_ORIENTATION() const override;
  int _SCREEN_HEIGHT() const override;
  int _SCREEN_WIDTH() const override;

  void OnCreate(int _clientType, std::optional<std::string> _clientId,
                std::optional<std::string> _operating_system_version,
                std::optional<std::string> _bundle_code) override;

  // The two-letter code sent for a system language ("EN" for anything unlisted).
  static const char* LanguageCode(eng::SystemLanguage language);

 private:
  // Private, so outside code must go through Create. This is also why Create uses new:
  // std::make_unique could not reach the constructor.
  DevInfo() = default;
  // Does not own the object; inline lets the header define it once for the whole program.
  static inline DevInfo* mi_this_ = nullptr;
};

}  // namespace sdk
