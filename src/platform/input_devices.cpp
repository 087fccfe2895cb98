#include "platform/input_devices.h"

#include "platform/null_backend.h"

namespace {
bool gCreated = false;
}

bool InputSystemCreate() {
  if (NullBackendRefuses(kNullFailInput)) return false;
  gCreated = true;
  return true;
}

void InputSystemRelease() { gCreated = false; }
