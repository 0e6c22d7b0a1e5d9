/*
 * Ties the names used in scene files to members of the animation components; "controller" fills
 * controllerPath, and renaming a string here breaks the files that use it.
 */
#include "engine/anim/types.h"

#include "engine/anim/animator.h"
#include "engine/core/type_registry.h"

namespace eng {

void RegisterAnimTypes() {
  Types::Add<Animator>("Animator")
      .field("controller", &Animator::controllerPath)
      .field("speed", &Animator::speed);
  Types::Add<ClipPlayer>("ClipPlayer")
      .field("clip", &ClipPlayer::clip)
      .field("clipPath", &ClipPlayer::clipPath)
      .field("playOnAwake", &ClipPlayer::playOnAwake)
      .field("speed", &ClipPlayer::speed)
      .method("Play", &ClipPlayer::Play)
      .method("Stop", &ClipPlayer::Stop);
}

}  // namespace eng
