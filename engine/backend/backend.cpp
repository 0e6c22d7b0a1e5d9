// Backends implement the engine's device interfaces (window, renderer, audio, text, HTTP).
namespace eng::backend {
const char* Name() { return "engine backends"; }
}  // namespace eng::backend
