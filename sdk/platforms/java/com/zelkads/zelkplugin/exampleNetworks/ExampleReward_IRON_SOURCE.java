package com.zelkads.zelkplugin.exampleNetworks;

/** The example rewarded advert of network _IRON_SOURCE. */
public final class ExampleReward_IRON_SOURCE extends ExampleFullScreenUnit {
  public ExampleReward_IRON_SOURCE(IOnClientAdUnit listener) {
    super(listener, true);
  }
}
