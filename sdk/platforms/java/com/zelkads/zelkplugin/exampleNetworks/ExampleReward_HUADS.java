package com.zelkads.zelkplugin.exampleNetworks;

/** The example rewarded advert of network _HUADS. */
public final class ExampleReward_HUADS extends ExampleFullScreenUnit {
  public ExampleReward_HUADS(IOnClientAdUnit listener) {
    super(listener, true);
  }
}
