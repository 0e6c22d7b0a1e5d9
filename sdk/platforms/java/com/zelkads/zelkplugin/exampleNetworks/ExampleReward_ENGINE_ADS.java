package com.zelkads.zelkplugin.exampleNetworks;

/** The example rewarded advert of network _ENGINE_ADS. */
public final class ExampleReward_ENGINE_ADS extends ExampleFullScreenUnit {
  public ExampleReward_ENGINE_ADS(IOnClientAdUnit listener) {
    super(listener, true);
  }
}
