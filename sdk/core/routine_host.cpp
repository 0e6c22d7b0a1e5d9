/*
 * Shares one non-owning component pointer; whoever sets it keeps the component alive.
 */
#include "sdk/core/routine_host.h"

namespace sdk {

namespace {
eng::Component* g_host = nullptr;
}

eng::Component* GetRoutineHost() { return g_host; }
void SetRoutineHost(eng::Component* host) { g_host = host; }

}  // namespace sdk
