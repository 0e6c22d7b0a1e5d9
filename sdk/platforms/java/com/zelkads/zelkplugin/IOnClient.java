package com.zelkads.zelkplugin;

/** What the plugin reports back to the SDK. Calls may arrive on the plugin's own threads. */
public interface IOnClient {
  void OnChangeOrientation(int _screenOrientation);

  void OnGetClientID(int _clientType, String _clientId, String _operating_system_version, String _bundle_code);

  void OnGetInstallRefferer(String _installRefferer);

  void OnAddNetworkInit(int _adNetworkType, boolean _isPermissionReceived, String _messageError);

  void OnCheckPermissionCamera(int _buttonResponse);

  void OnCrashReport(String _crashDetails, String _messageError);
}
