/*
 * Builds and serves the single device and app identity object. Create must run first and records
 * the package name and store number. OnCreate later adds the plugin's answer and settles the
 * client id together with the local database. Make, model, language, orientation and screen size
 * are not stored but read from the engine's device on each call.
 */
#include "sdk/core/dev_info.h"

#include <memory>

#include "sdk/core/db_local.h"
#include "sdk/net/net_request.h"

namespace sdk {

namespace {
// Owns the instance; mi_this_ is only a plain pointer to it.
std::unique_ptr<DevInfo>& Holder() {
  static std::unique_ptr<DevInfo> h;
  return h;
}
}  // namespace

void DevInfo::Create(const std::string& packageName, EStoreType storeType) {
  // A second Create changes nothing, so the first package name and store stay in force.
  if (mi_this_) return;
  // After ResetForTests the old object is still held here and is deleted now, so pointers kept
  // from before become invalid.
  Holder().reset(new DevInfo());
  mi_this_ = Holder().get();
  mi_this_->m_packageName = packageName;
  // Stored as the number in text form: _APPLE becomes "2".
  mi_this_->m_storeType = std::to_string(static_cast<int32_t>(storeType));
}

// Drops the pointer but not the object, which lives on in Holder() until the next Create.
void DevInfo::ResetForTests() { mi_this_ = nullptr; }

std::string DevInfo::_MAKE() const { return eng::Device::Instance().deviceName(); }
std::string DevInfo::_MODEL() const { return eng::Device::Instance().deviceModel(); }
std::string DevInfo::_DEVICE_LANGUAGE() const { return LanguageCode(eng::Device::Instance().systemLanguage()); }
int DevInfo::_SCREEN_ORIENTATION() const {
  int o = static_cast<int>(eng::Device::Instance().orientation());
  // Numbers outside 0..5 are sent as 0, so -1 and 6 both give 0.
  return o >= 0 && o <= 5 ? o : 0;
}
int DevInfo::_SCREEN_HEIGHT() const { return eng::Device::Instance().screenHeight(); }
int DevInfo::_SCREEN_WIDTH() const { return eng::Device::Instance().screenWidth(); }

// Some listed languages share a code: Basque and Icelandic also give "EN", and both Chinese
// scripts give "ZH".
const char* DevInfo::LanguageCode(eng::SystemLanguage language) {
  using L = eng::SystemLanguage;
  switch (language) {
    case L::Afrikaans: return "AF";
    case L::Arabic: return "AR";
    case L::Basque: return "EN";
    case L::Belarusian: return "BE";
    case L::Bulgarian: return "BG";
    case L::Catalan: return "EN";
    case L::Chinese: return "EN";
    case L::Czech: return "CZ";
    case L::Danish: return "DK";
    case L::Dutch: return "NL";
    case L::English: return "EN";
    case L::Estonian: return "EE";
    case L::Faroese: return "EN";
    case L::Finnish: return "FI";
    case L::French: return "FR";
    case L::German: return "DE";
    case L::Greek: return "GR";
    case L::Hebrew: return "HE";
    case L::Hungarian: return "HU";
    case L::Icelandic: return "EN";
    case L::Indonesian: return "ID";
    case L::Italian: return "IT";
    case L::Japanese: return "JP";
    case L::Korean: return "KO";
    case L::Latvian: return "LV";
    case L::Lithuanian: return "EN";
    case L::Norwegian: return "NO";
    case L::Polish: return "PL";
    case L::Portuguese: return "PT";
    case L::Romanian: return "RO";
    case L::Russian: return "RU";
    case L::SerboCroatian: return "HR";
    case L::Slovak: return "SK";
    case L::Slovenian: return "SL";
    case L::Spanish: return "ES";
    case L::Swedish: return "SV";
    case L::Thai: return "TH";
    case L::Turkish: return "TR";
    case L::Ukrainian: return "UA";
    case L::Vietnamese: return "VI";
    case L::ChineseSimplified: return "ZH";
    case L::ChineseTraditional: return "ZH";
    default: return "EN";
  }
}

// A non-empty id from the plugin wins and is handed to the database. A missing or empty one is
// replaced by the database's id, and with no database it stays empty.
void DevInfo::OnCreate(int clientType, std::optional<std::string> clientId, std::optional<std::string> osVersion,
                       std::optional<std::string> bundleCode) {
  IdbLocal* db = dbLocal::mi_this();
  std::string id = clientId.value_or("");
  if (!id.empty()) {
    if (db) db->_clientID(id);
  } else if (db) {
    id = db->_clientID();
  }
  m_clientId = id;
  m_clientType = clientType;
  // A missing version becomes "", which also overwrites the "-987" start value.
  m_operating_system_version = osVersion.value_or("");
  m_bundle_code = bundleCode.value_or("");
  // Reported after the fields are set, so the report itself carries the device as it is.
  if (id.empty())
    if (INetRequest* net = NetRequest::mi_this()) net->CrashError("DevInfo", "OnCreate", "401", "_clientId.Length = 0");
}

}  // namespace sdk
