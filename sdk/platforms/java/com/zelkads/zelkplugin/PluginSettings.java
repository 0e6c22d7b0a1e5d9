package com.zelkads.zelkplugin;

/**
 * How the example plugin behaves (tests and desktop runs set these): the advertising id
 * it reports, whether units fill, the error code of a failed load, how long an advert
 * stays on screen, whether a rewarded advert is earned, and which networks refuse to
 * initialise.
 */
public final class PluginSettings {
  static volatile String clientId = "00000000-0000-4000-8000-00000000c1d0";
  static volatile String installReferrer = "utm_source=example";
  static volatile boolean fill = true;
  static volatile int failCode = 3;
  static volatile long loadMillis = 10;
  static volatile long showMillis = 30;
  static volatile boolean rewardEarned = true;
  static volatile int rejectedNetwork = -1;
  static volatile float bannerHeightPixels = 120f;
  static volatile float bannerExtraPixels = 0f;
  static volatile int cameraAnswer = 0;

  public PluginSettings() {}

  public static boolean fill() {
    return fill;
  }

  public static int failCode() {
    return failCode;
  }

  public static long loadMillis() {
    return loadMillis;
  }

  public static long showMillis() {
    return showMillis;
  }

  public static boolean rewardEarned() {
    return rewardEarned;
  }

  public void SetClientId(String id) {
    clientId = id == null ? "" : id;
  }

  public void SetInstallReferrer(String referrer) {
    installReferrer = referrer == null ? "" : referrer;
  }

  public void SetFill(boolean value) {
    fill = value;
  }

  public void SetFailCode(int code) {
    failCode = code;
  }

  public void SetTimes(int loadMs, int showMs) {
    loadMillis = loadMs;
    showMillis = showMs;
  }

  public void SetRewardEarned(boolean value) {
    rewardEarned = value;
  }

  public void SetRejectedNetwork(int network) {
    rejectedNetwork = network;
  }

  public void SetBannerHeights(float heightPixels, float extraPixels) {
    bannerHeightPixels = heightPixels;
    bannerExtraPixels = extraPixels;
  }

  public void SetCameraAnswer(int answer) {
    cameraAnswer = answer;
  }

  public void Reset() {
    clientId = "00000000-0000-4000-8000-00000000c1d0";
    installReferrer = "utm_source=example";
    fill = true;
    failCode = 3;
    loadMillis = 10;
    showMillis = 30;
    rewardEarned = true;
    rejectedNetwork = -1;
    bannerHeightPixels = 120f;
    bannerExtraPixels = 0f;
    cameraAnswer = 0;
  }
}
