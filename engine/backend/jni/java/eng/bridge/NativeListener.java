package eng.bridge;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;

/**
 * The invocation handler behind every listener proxy: each interface method call is
 * passed to the native listener registered under the handle. The native listener is
 * released when the proxy is collected.
 */
final class NativeListener implements InvocationHandler {
  private static final Cleaner CLEANER = Cleaner.create();
  private final long handle;

  NativeListener(long handle) {
    this.handle = handle;
    CLEANER.register(this, new Release(handle));
  }

  @Override
  public Object invoke(Object proxy, Method method, Object[] args) {
    if (method.getDeclaringClass() == Object.class) {
      switch (method.getName()) {
        case "hashCode":
          return System.identityHashCode(proxy);
        case "equals":
          return proxy == args[0];
        case "toString":
          return "NativeListener#" + handle;
        default:
          return null;
      }
    }
    onCall(handle, method.getName(), args == null ? new Object[0] : args);
    return defaultValue(method.getReturnType());
  }

  private static Object defaultValue(Class<?> t) {
    if (!t.isPrimitive() || t == void.class) return null;
    if (t == boolean.class) return Boolean.FALSE;
    if (t == int.class) return 0;
    if (t == long.class) return 0L;
    if (t == float.class) return 0f;
    if (t == double.class) return 0d;
    if (t == short.class) return (short) 0;
    if (t == byte.class) return (byte) 0;
    return '\0';
  }

  private static final class Release implements Runnable {
    private final long handle;

    Release(long handle) {
      this.handle = handle;
    }

    @Override
    public void run() {
      release(handle);
    }
  }

  static native void onCall(long handle, String method, Object[] args);

  static native void release(long handle);
}
