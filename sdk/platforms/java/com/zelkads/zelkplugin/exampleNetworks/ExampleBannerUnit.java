package com.zelkads.zelkplugin.exampleNetworks;

/** A banner: shows until hidden or destroyed; never closes by itself. */
public abstract class ExampleBannerUnit extends ExampleUnit {
  protected ExampleBannerUnit(IOnClientAdUnit listener, int gravity) {
    super(listener, gravity);
  }

  @Override
  protected void onShown() {}

  @Override
  protected void onShowWithoutAdvert() {
    listener.OnFailedToLoad(ERROR_SHOW_ERROR, "nothing loaded to show");
  }
}
