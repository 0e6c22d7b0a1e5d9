package com.zelkads.zelkplugin.exampleNetworks;

/** The example rewarded advert of network _APPLOVIN. */
public final class ExampleReward_APPLOVIN extends ExampleFullScreenUnit {
  public ExampleReward_APPLOVIN(IOnClientAdUnit listener) {
    super(listener, true);
  }
}
