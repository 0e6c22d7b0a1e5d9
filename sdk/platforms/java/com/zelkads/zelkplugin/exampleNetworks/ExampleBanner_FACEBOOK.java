package com.zelkads.zelkplugin.exampleNetworks;

/** The example banner of network _FACEBOOK. */
public final class ExampleBanner_FACEBOOK extends ExampleBannerUnit {
  public ExampleBanner_FACEBOOK(IOnClientAdUnit listener, int gravity) {
    super(listener, gravity);
  }
}
