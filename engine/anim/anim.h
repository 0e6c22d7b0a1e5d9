#pragma once
// The animation module: curves, clips, animator controllers and clip players.
#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/anim/curve.h"
#include "engine/anim/types.h"
