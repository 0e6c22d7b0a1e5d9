package com.zelkads.zelkplugin.exampleNetworks;

/** The example rewarded advert of network _FACEBOOK. */
public final class ExampleReward_FACEBOOK extends ExampleFullScreenUnit {
  public ExampleReward_FACEBOOK(IOnClientAdUnit listener) {
    super(listener, true);
  }
}
