#pragma once
// Registers the animation components (field tables for scene files):
//   Animator: "controller" (path, "animators/x.json"), "speed"
//   ClipPlayer: "clip" (inline clip, see clip.h), "clipPath", "playOnAwake", "speed";
//     methods "Play", "Stop"
// Calling it again is harmless.
namespace eng {
void RegisterAnimTypes();
}
