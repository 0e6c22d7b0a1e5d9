#pragma once
// The physics module: 2D colliders, queries and trigger areas; 3D boxes and ray casts.
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics3d.h"
#include "engine/physics/types.h"
