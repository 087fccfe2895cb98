// For the scripts that drive the real program: when KELDRAVIN_READY_FILE names a file, it is
// created once the main loop has begun, so a script waits for that and not for a guessed time.
// Without the variable nothing happens.
#pragma once

void SignalLoopStarted();
