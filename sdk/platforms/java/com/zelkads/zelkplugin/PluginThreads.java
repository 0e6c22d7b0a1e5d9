package com.zelkads.zelkplugin;

import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/** The plugin's worker thread: every answer is delivered from here, never from the caller. */
public final class PluginThreads {
  private static final ScheduledExecutorService WORKER =
      Executors.newSingleThreadScheduledExecutor(
          r -> {
            Thread t = new Thread(r, "zelkplugin-worker");
            t.setDaemon(true);
            return t;
          });

  private PluginThreads() {}

  public static void post(Runnable r) {
    WORKER.execute(guard(r));
  }

  public static void postDelayed(Runnable r, long millis) {
    WORKER.schedule(guard(r), Math.max(0, millis), TimeUnit.MILLISECONDS);
  }

  private static Runnable guard(Runnable r) {
    return () -> {
      try {
        r.run();
      } catch (RuntimeException e) {
        System.err.println("zelkplugin: callback failed: " + e);
      }
    };
  }
}
