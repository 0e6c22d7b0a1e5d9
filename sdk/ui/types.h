#pragma once
// Registers the view framework's components with their template fields. Calling it again
// is harmless.
namespace sdk::ui {
void RegisterViewTypes();
}
