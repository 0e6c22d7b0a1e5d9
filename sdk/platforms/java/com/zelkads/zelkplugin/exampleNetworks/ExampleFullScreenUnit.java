package com.zelkads.zelkplugin.exampleNetworks;

import com.zelkads.zelkplugin.PluginSettings;
import com.zelkads.zelkplugin.PluginThreads;

/** A full-screen advert: on screen for the show time, then closed and destroyed. */
public abstract class ExampleFullScreenUnit extends ExampleUnit {
  private final boolean rewarded;

  protected ExampleFullScreenUnit(IOnClientAdUnit listener, boolean rewarded) {
    super(listener, 0);
    this.rewarded = rewarded;
  }

  @Override
  protected void onShown() {
    PluginThreads.postDelayed(
        () -> {
          if (isDestroyed()) return;
          if (rewarded && PluginSettings.rewardEarned()) listener.OnRewarded();
          listener.OnClosed();
          markDestroyed();
          listener.OnDestroy();
        },
        PluginSettings.showMillis());
  }

  @Override
  protected void onShowWithoutAdvert() {
    markDestroyed();
    listener.OnDestroy();
  }
}
