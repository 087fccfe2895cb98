// The null backend's test controls: which platform services refuse to start, as a machine
// without them would. They have no effect on the SDL backend.
#pragma once
#include <cstdint>

enum NullBackendFailure : uint32_t {
  kNullFailGraphicsObject = 1,
  kNullFailGraphicsDevice = 2,
  kNullFailInput = 4,
  kNullFailAudio = 8,
};

void SetNullBackendFailures(uint32_t mask);
bool NullBackendRefuses(uint32_t failure);
