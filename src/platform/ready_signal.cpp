/*
 * Creates or empties the named file and closes it; a failed open passes silently.
 */
#include "platform/ready_signal.h"

#include <cstdio>
#include <cstdlib>

void SignalLoopStarted() {
  const char* path = std::getenv("KELDRAVIN_READY_FILE");
  if (!path || !*path) return;
  if (std::FILE* f = std::fopen(path, "w")) std::fclose(f);
}
