package com.zelkads.zelkplugin.exampleNetworks;

/** The example interstitial of network _ENGINE_ADS. */
public final class ExampleInterstitial_ENGINE_ADS extends ExampleFullScreenUnit {
  public ExampleInterstitial_ENGINE_ADS(IOnClientAdUnit listener) {
    super(listener, false);
  }
}
