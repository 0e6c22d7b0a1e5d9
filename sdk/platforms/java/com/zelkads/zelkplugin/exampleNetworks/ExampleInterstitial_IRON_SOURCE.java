package com.zelkads.zelkplugin.exampleNetworks;

/** The example interstitial of network _IRON_SOURCE. */
public final class ExampleInterstitial_IRON_SOURCE extends ExampleFullScreenUnit {
  public ExampleInterstitial_IRON_SOURCE(IOnClientAdUnit listener) {
    super(listener, false);
  }
}
