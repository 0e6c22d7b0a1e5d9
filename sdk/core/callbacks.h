#pragma once
// The SDK's callback types (single-method delegates). An empty std::function is the
// "null" callback; where a callback may be null, the SDK skips it.
#include <functional>
#include <string>

#include "sdk/core/enums.h"

namespace sdk {

using DL_OnDone = std::function<void()>;
using DL_OnResult = std::function<void(EZelkResult _eZelkResult)>;
using DL_OnButtonResponce = std::function<void(EButtonResponse _eButtonResponse)>;
using DL_OnRewardFinished = std::function<void(bool _isFinish, const std::string& _key, const std::string& _value)>;
using DL_OnBeforeShowing = std::function<void(bool _isBeforeShowing)>;
using DL_OnInterstitialClosed = std::function<void(EAdUnitStatus _status)>;
using DL_OnCheckPermissionCamera = std::function<void(EButtonResponse _eButtonResponse)>;
using DL_OnGetData = std::function<void(const std::string& _clientId, int _clientType, const std::string& _storeType,
                                        const std::string& _operatingSystemVersion, const std::string& _packageName,
                                        const std::string& _bundleCode, const std::string& _deviceLanguage,
                                        EStoreType _eStoreType)>;

}  // namespace sdk
