// The game in a folder of its own for the benchmarks that start the whole program: a scratch
// game folder beside the generated data, and the memory the process holds.
#pragma once
#include <string>

// A scratch game folder, made current: the generated folders linked in, the shipped Data copied,
// and a Config.cfg of the given text. The destructor makes /tmp current and removes it. dir is
// empty when the folder could not be made.
struct ScratchGameFolder {
  std::string dir;
  ScratchGameFolder(const char* name, const char* config);
  ~ScratchGameFolder();
  ScratchGameFolder(const ScratchGameFolder&) = delete;
  ScratchGameFolder& operator=(const ScratchGameFolder&) = delete;
};

// The resident set of this process in megabytes; 0 when /proc does not tell.
double ResidentMegabytes();
