#pragma once
// A quiet SDK with a memory store for the answer decoders.
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "sdk/core/db_local.h"
#include "sdk/core/dev_info.h"

inline void FuzzSetupOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::log::SetMinLevel(eng::LogLevel::Error);
  eng::log::SetSink([](eng::LogLevel, std::string_view) {});
  sdk::dbLocal::Create();
  sdk::DevInfo::Create("fuzz", sdk::EStoreType::_GOOGLE_PLAY);
}
