package com.zelkads.zelkplugin.exampleNetworks;

/** The example rewarded advert of network _ADMOB. */
public final class ExampleReward_ADMOB extends ExampleFullScreenUnit {
  public ExampleReward_ADMOB(IOnClientAdUnit listener) {
    super(listener, true);
  }
}
