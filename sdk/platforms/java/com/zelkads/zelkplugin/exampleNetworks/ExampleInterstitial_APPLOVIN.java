package com.zelkads.zelkplugin.exampleNetworks;

/** The example interstitial of network _APPLOVIN. */
public final class ExampleInterstitial_APPLOVIN extends ExampleFullScreenUnit {
  public ExampleInterstitial_APPLOVIN(IOnClientAdUnit listener) {
    super(listener, false);
  }
}
