#pragma once
// Small engine-level demo components used by the showcase scene: a routine that moves
// an object along points, a trigger cycler for animators, a point query that tints
// what it hits, a periodic particle burst.
namespace app {
void RegisterShowcaseTypes();
}  // namespace app
