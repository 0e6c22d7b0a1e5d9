package com.zelkads.zelkplugin.exampleNetworks;

/** The example banner of network _APPLOVIN. */
public final class ExampleBanner_APPLOVIN extends ExampleBannerUnit {
  public ExampleBanner_APPLOVIN(IOnClientAdUnit listener, int gravity) {
    super(listener, gravity);
  }
}
