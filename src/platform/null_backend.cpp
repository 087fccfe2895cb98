#include "platform/null_backend.h"

#include "platform/window.h"

namespace {
uint32_t gFailures = 0;
}

void SetNullBackendFailures(uint32_t mask) { gFailures = mask; }
bool NullBackendRefuses(uint32_t failure) { return PlatformIsHeadless() && (gFailures & failure) != 0; }
