/*
 * Builds and removes a throwaway working folder for a whole-program run, and reads the process's
 * memory use from /proc.
 */
#include "support/scratch_game.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/bring_up.h"

namespace fs = std::filesystem;

ScratchGameFolder::ScratchGameFolder(const char* name, const char* config) {
  std::string pattern = std::string("/tmp/keldravin-") + name + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's; on failure dir stays empty, which makes the
  // destructor do nothing.
  if (!::mkdtemp(pattern.data())) return;
  dir = pattern;
  LinkGameFolders(dir, {"Objects", "Textures", "Fonts", "Sound", "Music"});
  fs::copy(fs::path(KELDRAVIN_GAME_DIR) / "Data", fs::path(dir) / "Data", fs::copy_options::recursive);
  fs::current_path(dir);
  std::ofstream(fs::path(dir) / "Config.cfg") << config;
}

ScratchGameFolder::~ScratchGameFolder() {
  if (dir.empty()) return;
  fs::current_path("/tmp");
  // With an error code, remove_all reports failure without throwing a filesystem error out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The figure is in kB: 204800 gives 200.
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}
