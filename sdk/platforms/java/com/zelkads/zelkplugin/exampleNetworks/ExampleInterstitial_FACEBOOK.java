package com.zelkads.zelkplugin.exampleNetworks;

/** The example interstitial of network _FACEBOOK. */
public final class ExampleInterstitial_FACEBOOK extends ExampleFullScreenUnit {
  public ExampleInterstitial_FACEBOOK(IOnClientAdUnit listener) {
    super(listener, false);
  }
}
