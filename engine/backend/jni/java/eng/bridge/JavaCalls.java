package eng.bridge;

import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Proxy;

/**
 * Reflection helpers for the native bridge: create by class name, call by method name,
 * read a static field, make a listener proxy. The native side boxes every argument; a
 * constructor or method matches when its name and parameter count match and every
 * parameter accepts its value (a boxed number widens to a wider primitive).
 */
public final class JavaCalls {
  private JavaCalls() {}

  public static Object create(String className, Object[] args) throws Throwable {
    Class<?> c = Class.forName(className);
    for (Constructor<?> k : c.getConstructors()) {
      if (accepts(k.getParameterTypes(), args)) {
        try {
          return k.newInstance(args);
        } catch (InvocationTargetException e) {
          throw e.getCause();
        }
      }
    }
    throw new NoSuchMethodException(className + ".<init> with " + args.length + " matching arguments");
  }

  public static Object call(Object target, String name, Object[] args) throws Throwable {
    if (target == null) throw new NullPointerException("call of " + name + " on null");
    for (Method m : target.getClass().getMethods()) {
      if (!m.getName().equals(name) || !accepts(m.getParameterTypes(), args)) continue;
      if (!Modifier.isPublic(m.getDeclaringClass().getModifiers())) m.setAccessible(true);
      try {
        return m.invoke(target, args);
      } catch (InvocationTargetException e) {
        throw e.getCause();
      }
    }
    throw new NoSuchMethodException(
        target.getClass().getName() + "." + name + " with " + args.length + " matching arguments");
  }

  public static Object getStatic(String className, String field) throws Throwable {
    return Class.forName(className).getField(field).get(null);
  }

  public static Object proxy(String interfaceName, long handle) throws Throwable {
    Class<?> i = Class.forName(interfaceName);
    if (!i.isInterface()) throw new IllegalArgumentException(interfaceName + " is not an interface");
    return Proxy.newProxyInstance(i.getClassLoader(), new Class<?>[] {i}, new NativeListener(handle));
  }

  public static String describe(Throwable t) {
    if (t == null) return "unknown failure";
    return t.toString();
  }

  public static String className(Object o) {
    return o == null ? "null" : o.getClass().getName();
  }

  private static boolean accepts(Class<?>[] params, Object[] args) {
    if (params.length != args.length) return false;
    for (int i = 0; i < params.length; ++i) {
      if (!accepts(params[i], args[i])) return false;
    }
    return true;
  }

  private static boolean accepts(Class<?> p, Object a) {
    if (a == null) return !p.isPrimitive();
    if (!p.isPrimitive()) return p.isInstance(a);
    if (p == boolean.class) return a instanceof Boolean;
    if (p == int.class) return a instanceof Integer || a instanceof Short || a instanceof Byte;
    if (p == long.class) return a instanceof Integer || a instanceof Long || a instanceof Short || a instanceof Byte;
    if (p == float.class) return a instanceof Float || a instanceof Integer || a instanceof Long;
    if (p == double.class) return a instanceof Number;
    if (p == short.class) return a instanceof Short || a instanceof Byte;
    if (p == byte.class) return a instanceof Byte;
    if (p == char.class) return a instanceof Character;
    return false;
  }
}
