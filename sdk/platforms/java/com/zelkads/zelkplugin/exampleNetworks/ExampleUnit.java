package com.zelkads.zelkplugin.exampleNetworks;

import com.zelkads.zelkplugin.PluginSettings;
import com.zelkads.zelkplugin.PluginThreads;

/**
 * A test ad unit of one network: loads fill or fail as the plugin settings say; a shown
 * full-screen advert stays for the show time and then closes and destroys itself. A
 * full-screen unit asked to show without an advert still ends with OnDestroy.
 */
public abstract class ExampleUnit {
  protected static final int ERROR_CODE_INVALID_REQUEST = 1;
  protected static final int ERROR_SHOW_ERROR = 13;

  protected final IOnClientAdUnit listener;
  protected volatile int gravity;
  private volatile boolean loaded;
  private volatile boolean destroyed;

  protected ExampleUnit(IOnClientAdUnit listener, int gravity) {
    if (listener == null) throw new IllegalArgumentException("ad unit needs a listener");
    this.listener = listener;
    this.gravity = gravity;
  }

  public void SetGravity(int gravity) {
    this.gravity = gravity;
  }

  public void Load(String adUnitId, int adUnitPrice) {
    if (adUnitId == null || adUnitId.isEmpty() || adUnitPrice < 0 || adUnitPrice > 2) {
      PluginThreads.post(() -> listener.OnFailedToLoad(ERROR_CODE_INVALID_REQUEST, "invalid unit id or price"));
      return;
    }
    PluginThreads.postDelayed(
        () -> {
          if (destroyed) return;
          if (PluginSettings.fill()) {
            loaded = true;
            listener.OnLoaded();
          } else {
            listener.OnFailedToLoad(PluginSettings.failCode(), "no fill");
          }
        },
        PluginSettings.loadMillis());
  }

  public void Show() {
    PluginThreads.post(
        () -> {
          if (destroyed) return;
          if (!loaded) {
            onShowWithoutAdvert();
            return;
          }
          listener.OnShowing();
          onShown();
        });
  }

  public void Hide() {}

  public void Destroy() {
    PluginThreads.post(
        () -> {
          if (destroyed) return;
          destroyed = true;
          listener.OnDestroy();
        });
  }

  protected boolean isDestroyed() {
    return destroyed;
  }

  protected void markDestroyed() {
    destroyed = true;
  }

  protected abstract void onShown();

  protected abstract void onShowWithoutAdvert();
}
