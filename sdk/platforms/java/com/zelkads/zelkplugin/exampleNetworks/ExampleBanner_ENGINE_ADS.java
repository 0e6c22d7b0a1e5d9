package com.zelkads.zelkplugin.exampleNetworks;

/** The example banner of network _ENGINE_ADS. */
public final class ExampleBanner_ENGINE_ADS extends ExampleBannerUnit {
  public ExampleBanner_ENGINE_ADS(IOnClientAdUnit listener, int gravity) {
    super(listener, gravity);
  }
}
