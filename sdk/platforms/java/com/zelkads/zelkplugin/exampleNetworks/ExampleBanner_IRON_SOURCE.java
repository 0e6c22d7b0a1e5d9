package com.zelkads.zelkplugin.exampleNetworks;

/** The example banner of network _IRON_SOURCE. */
public final class ExampleBanner_IRON_SOURCE extends ExampleBannerUnit {
  public ExampleBanner_IRON_SOURCE(IOnClientAdUnit listener, int gravity) {
    super(listener, gravity);
  }
}
