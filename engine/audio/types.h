#pragma once
// Registers the audio component types (AudioSource) with the type registry.
namespace eng {
void RegisterAudioTypes();
}  // namespace eng
