#pragma once
// Everything a game needs to talk to the SDK: the shared enumerations, the callback
// types and a few small aliases. The game includes only sdk/core/facades/*.h.
#include <functional>

#include "sdk/core/callbacks.h"
#include "sdk/core/enums.h"

namespace sdk {

// Screen orientation in the engine's numbering: 0 unknown, 1 portrait, 2 portrait upside
// down, 3 landscape left, 4 landscape right, 5 auto-rotation.
using ScreenOrientation = int;

// The fader's completion callback (no arguments).
using OnFader = std::function<void()>;

}  // namespace sdk
