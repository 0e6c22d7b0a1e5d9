/*
 * Checks how locale names map to languages and how the desktop device answers for screen,
 * addresses, quitting and time. The language test is a plain table of inputs and results. The
 * device test runs as one sequence on shared objects, so later checks depend on the sizes and
 * settings made earlier, and it also changes process-wide state: the log sink, the frame clock and
 * the current device.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {
namespace {

TEST(Device, LanguageFromLocale) {
  // Letter case, encoding and an @ suffix make no difference, but the territory does for Chinese:
  // CN gives simplified, TW and HK traditional, and a bare zh the general value.
  const std::vector<std::pair<const char*, SystemLanguage>> cases = {
      {"en_US.UTF-8", SystemLanguage::English},
      {"pt_BR.UTF-8", SystemLanguage::Portuguese},
      {"cs_CZ", SystemLanguage::Czech},
      {"hi_IN", SystemLanguage::Hindi},
      {"de", SystemLanguage::German},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},
      {"nb_NO.UTF-8", SystemLanguage::Norwegian},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"he_IL", SystemLanguage::Hebrew},
      {"uk_UA", SystemLanguage::Ukrainian},
      {"EL_gr", SystemLanguage::Greek},
      {"C", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
      {"xx_YY", SystemLanguage::Unknown},
  };
  for (const auto& [locale, lang] : cases)
    EXPECT_EQ(LanguageFromLocale(locale), lang) << locale << " gave " << SystemLanguageName(LanguageFromLocale(locale));
  // The numbering others rely on.
  EXPECT_EQ(static_cast<int>(SystemLanguage::Afrikaans), 0);
  EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
  EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Hindi), 42);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 43);
  EXPECT_STREQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
  // 99 lies past the last enumerator (43), so the name lookup must cope with values outside the
  // enum.
  EXPECT_STREQ(SystemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
}

TEST(Device, DesktopServices) {
  DesktopDevice d;
  EXPECT_FALSE(d.deviceName().empty());
  EXPECT_FALSE(d.deviceModel().empty());

  d.SetScreenSize(720, 1280);
  EXPECT_EQ(d.orientation(), ScreenOrientation::Portrait);
  // The source takes over from the size set before: 720x1280 was portrait, 1920x1080 is landscape.
  d.SetScreenSizeSource([](int& w, int& h) { w = 1920; h = 1080; });
  EXPECT_EQ(d.screenWidth(), 1920);
  EXPECT_EQ(d.orientation(), ScreenOrientation::LandscapeLeft);
  // An orientation set explicitly is returned as it is, no longer worked out from the size.
  d.SetOrientation(ScreenOrientation::AutoRotation);
  EXPECT_EQ(d.orientation(), ScreenOrientation::AutoRotation);

  std::vector<std::string> lines;
  // The sink holds a reference to the local list, so it has to be removed before the list goes
  // away.
  log::SetSink([&](LogLevel, std::string_view s) { lines.emplace_back(s); });
  d.OpenURL("https://user:pw@store.example/app?id=1&token=SECRET#frag");
  log::SetSink(nullptr);
  ASSERT_EQ(d.openedAddresses().size(), 1u);
  // The address is opened unchanged; only the logged line is shortened.
  EXPECT_EQ(d.openedAddresses()[0], "https://user:pw@store.example/app?id=1&token=SECRET#frag");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find("SECRET"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("pw"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("store.example/app"), std::string::npos) << lines[0];

  EXPECT_FALSE(d.quitRequested());
  d.Quit();
  EXPECT_TRUE(d.quitRequested());

  d.SetFixedTime(1700000000123);
  EXPECT_EQ(d.unixTimeMilliseconds(), 1700000000123);
  // Local time depends on the machine's time zone, hence ranges instead of exact values.
  LocalTime t = d.localTime();
  EXPECT_GE(t.year, 2023);
  EXPECT_GE(t.hour, 0);
  EXPECT_LT(t.SecondsOfDay(), 86400.0);

  // Following the frame clock: a fixed frame time moves the device's clock by exactly the
  // frames run, however long they took; a frozen time still wins.
  DesktopDevice follow;
  Time::SetFixedFrameTime(0.25f);
  Time::Reset();
  follow.FollowFrameClock(1700000000000);
  EXPECT_EQ(follow.unixTimeMilliseconds(), 1700000000000);
  // 6 frames of 0.25 s make 1.5 s, so the clock gains 1500 ms.
  for (int i = 0; i < 6; ++i) Time::BeginFrame();
  EXPECT_EQ(follow.unixTimeMilliseconds(), 1700000001500);
  follow.SetFixedTime(5);
  EXPECT_EQ(follow.unixTimeMilliseconds(), 5);
  // The frame clock is static, so a 0.25 s step left here would carry over into later tests.
  Time::SetFixedFrameTime(0);
  Time::Reset();

  DesktopDevice other;
  Device::SetInstance(&other);
  EXPECT_EQ(&Device::Instance(), &other);
  // The device is a local object, so it must be uninstalled before the test returns.
  Device::SetInstance(nullptr);
  EXPECT_NE(&Device::Instance(), &other);
}

}  // namespace
}  // namespace eng
