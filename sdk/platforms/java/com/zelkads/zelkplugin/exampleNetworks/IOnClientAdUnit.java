package com.zelkads.zelkplugin.exampleNetworks;

/** What a plugin ad unit reports. Calls arrive on the plugin's worker thread. */
public interface IOnClientAdUnit {
  void OnLoaded();

  void OnFailedToLoad(int _errorCode, String _errorMessage);

  void OnShowing();

  void OnClicked();

  void OnClosed();

  void OnDestroy();

  void OnRewarded();
}
