package com.zelkads.zelkplugin;

/**
 * The plugin's entry object. Every answer arrives through the IOnClient listener on the
 * plugin's worker thread. With the children content rating (0) no advertising id is
 * read or reported.
 */
public final class ClientSDK {
  private static final int CONTENT_RATING_CHILDREN = 0;
  private static final int CLIENT_TYPE_ADVERTISING_ID = 1;
  private static final int CLIENT_TYPE_NONE = 0;

  private final Object activity;
  private final IOnClient listener;
  private final boolean isTesting;
  private volatile int contentRating;
  private volatile int orientation = 5;

  public ClientSDK(Object activity, IOnClient listener, boolean isTesting, int contentRating) {
    if (listener == null) throw new IllegalArgumentException("ClientSDK needs a listener");
    this.activity = activity;
    this.listener = listener;
    this.isTesting = isTesting;
    this.contentRating = contentRating;
  }

  public boolean IsTesting() {
    return isTesting;
  }

  public int GetContentRating() {
    return contentRating;
  }

  /** "testing=<flag> rating=<content rating> activity=<present>", for checks and logs. */
  public String Describe() {
    return "testing=" + isTesting + " rating=" + contentRating + " activity=" + (activity != null);
  }

  public void ChangeOrientation(int screenOrientation) {
    orientation = screenOrientation;
    PluginThreads.post(() -> listener.OnChangeOrientation(screenOrientation));
  }

  public void GetClientID() {
    final boolean children = contentRating == CONTENT_RATING_CHILDREN;
    final String id = children ? "" : PluginSettings.clientId;
    final int type = children || id.isEmpty() ? CLIENT_TYPE_NONE : CLIENT_TYPE_ADVERTISING_ID;
    final String os = System.getProperty("os.name", "") + " " + System.getProperty("os.version", "");
    PluginThreads.post(() -> listener.OnGetClientID(type, id, os.trim(), "1"));
  }

  public void GetInstallRefferer(int storeType) {
    final String referrer = PluginSettings.installReferrer;
    PluginThreads.post(() -> listener.OnGetInstallRefferer(referrer));
  }

  public void SetContentRating(int rating) {
    contentRating = rating;
  }

  public void AddNetworkInit(int network, String appId) {
    final boolean known = network >= 3 && network <= 8;
    final boolean ok = known && network != PluginSettings.rejectedNetwork;
    final String error = ok ? "" : (known ? "initialisation refused" : "unknown network " + network);
    PluginThreads.postDelayed(() -> listener.OnAddNetworkInit(network, ok, error), PluginSettings.loadMillis);
  }

  public float BannerGetHeight() {
    return PluginSettings.bannerHeightPixels;
  }

  public float BannerGetHeightExtra(int gravity) {
    return PluginSettings.bannerExtraPixels;
  }

  public void SharedLink(String title, String link) {}

  public void SharedImage(String titleOrUrl, String imageName, String imageType) {}

  public void CheckPermissionCamera() {
    final int answer = PluginSettings.cameraAnswer;
    PluginThreads.post(() -> listener.OnCheckPermissionCamera(answer));
  }

  public void AppQuit() {}
}
