#include "engine/device_recovery.h"

// The device of this build is never lost: nothing is recorded that could be rebuilt.
void RecoverLostDevice() {}
