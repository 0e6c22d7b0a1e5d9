#pragma once
// How the rest of the SDK reaches the SDK's own screens: the centre's dialogs (settings,
// rate, quit) and the creative loaders' cross-promotion screens. The views install it
// when they are made; until then (or without a template) the centre and the loaders
// answer as when no screen exists.
namespace sdk::ui {

// Installs the link (once the views exist) and takes the click base address from the
// settings.
void InstallViewsLink();
// Removes it (tests).
void RemoveViewsLink();

}  // namespace sdk::ui
