#pragma once
// The Java bridge over JNI. This folder is the only place that includes jni.h.
//
// One Java VM serves the process (a VM cannot be started twice). StartJavaVm() starts
// it from the JVM library on first use, with the class path given then, and later calls
// return the same bridge. On platforms where the VM already runs (the app is loaded by
// Java), AttachJavaVm() wraps that VM instead.
//
// The bridge needs the classes eng.bridge.JavaCalls and eng.bridge.NativeListener
// (built into engine_bridge.jar) on the class path. Listener calls arrive on whichever
// Java thread makes them.
#include <string>
#include <vector>

#include "engine/platform/java_bridge.h"

namespace eng::backend {

// The JVM library to load: $JAVA_HOME/lib/server/libjvm.so when JAVA_HOME is set and the
// file exists, else the same under /usr/lib/jvm/default-java. Empty when none exists.
std::string FindJvmLibrary();

// The process's bridge over a VM started with `classPath` (or the VM already started).
// Null with the reason in *error when no VM can be started or the bridge classes are
// missing. The bridge lives until the process ends.
JavaBridge* StartJavaVm(const std::vector<std::string>& classPath, std::string* error = nullptr);

// The bridge over a running VM (a JavaVM*), for apps loaded by Java. Must be called on a
// thread that can see the bridge classes (the thread that loaded the library).
JavaBridge* AttachJavaVm(void* javaVm, std::string* error = nullptr);

}  // namespace eng::backend
