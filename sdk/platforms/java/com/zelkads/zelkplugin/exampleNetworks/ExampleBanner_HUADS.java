package com.zelkads.zelkplugin.exampleNetworks;

/** The example banner of network _HUADS. */
public final class ExampleBanner_HUADS extends ExampleBannerUnit {
  public ExampleBanner_HUADS(IOnClientAdUnit listener, int gravity) {
    super(listener, gravity);
  }
}
