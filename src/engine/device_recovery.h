// Recovery from a lost graphics device (focus lost in full screen): wait until it can be
// reset, reset it and rebuild every device object, reloading every model into its slot.
#pragma once

// Returns at once while the device is usable; otherwise after it was reset and rebuilt, or
// when the player asked to quit while waiting (then gQuitRequested-style shut-down follows:
// RecoveryEndedByQuit() tells the caller).
void RecoverLostDevice();
bool RecoveryEndedByQuit();
