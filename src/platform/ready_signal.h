// For the scripts that drive the real program: when KELDRAVIN_READY_FILE names a file, it is
// created once the start-up is done, just before the main loop's first pass (from then on the
// run writes its files at its end), so a script waits for that and not for a guessed time.
// Without the variable nothing happens.
#pragma once

void SignalLoopStarted();
