package com.zelkads.zelkplugin.exampleNetworks;

/** The example interstitial of network _ADMOB. */
public final class ExampleInterstitial_ADMOB extends ExampleFullScreenUnit {
  public ExampleInterstitial_ADMOB(IOnClientAdUnit listener) {
    super(listener, false);
  }
}
