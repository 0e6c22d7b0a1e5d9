package com.zelkads.zelkplugin.exampleNetworks;

/** The example banner of network _ADMOB. */
public final class ExampleBanner_ADMOB extends ExampleBannerUnit {
  public ExampleBanner_ADMOB(IOnClientAdUnit listener, int gravity) {
    super(listener, gravity);
  }
}
