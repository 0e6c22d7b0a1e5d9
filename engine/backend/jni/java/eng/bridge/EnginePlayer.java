package eng.bridge;

/** Holds the running activity; platforms without one keep a plain placeholder object. */
public final class EnginePlayer {
  private EnginePlayer() {}

  public static Object currentActivity = new Object();
}
