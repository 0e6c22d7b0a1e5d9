package com.zelkads.zelkplugin.exampleNetworks;

/** The example interstitial of network _HUADS. */
public final class ExampleInterstitial_HUADS extends ExampleFullScreenUnit {
  public ExampleInterstitial_HUADS(IOnClientAdUnit listener) {
    super(listener, false);
  }
}
