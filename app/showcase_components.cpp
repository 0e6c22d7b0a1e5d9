#include "app/showcase_components.h"

namespace app {
void RegisterShowcaseTypes() {}
}  // namespace app
