// Writes each kind of file the game puts in place, in the working directory, and after each
// write the game says done notes so in $FOLDER_SYNC_LOG: folders_synced.sh, with a preloaded
// shim logging the renames, links, removals and folder syncs between, checks them.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/settings.h"
#include "galaxy/graveyard.h"
#include "platform/file_lock_seams.h"
#include "platform/files.h"

namespace {

void SaidDone(const char* what) {
  const char* log = std::getenv("FOLDER_SYNC_LOG");
  const std::string line = std::string("done ") + what + "\n";
  const int fd = log ? ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
  if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::exit(2);
  ::close(fd);
}

GraveRecord Grave(uint32_t score, uint32_t gameId) {
  GraveRecord g{};
  g.score = score;
  g.cause = 4;
  g.gameId = gameId;
  std::snprintf(g.pilotName, sizeof g.pilotName, "Pilot %u", gameId);
  return g;
}

int NoLock(int, int) {
  errno = ENOLCK;
  return -1;
}

}  // namespace

int main() {
  // Where no lock is granted: the grave goes to a file of its own.
  SetFileLockCallForTests(&NoLock);
  LoadGraveyard();
  FileNewGrave(Grave(700, 1));
  if (!SaveGraveyard(GraveyardWrite::kGameOver) || UnsavedGraveCount() != 0) return 1;
  SaidDone("a grave of its own");
  // With the lock: this run's grave and the one in its own file merged into Graveyard.dat, and
  // that file removed.
  SetFileLockCallForTests(nullptr);
  FileNewGrave(Grave(800, 2));
  if (!SaveGraveyard(GraveyardWrite::kGameOver) || !FindGameFiles("Data\\Graveyard-*.grave").empty()) return 1;
  SaidDone("a save under the lock");
  WriteConfig();
  SaidDone("the settings");
  const char save[] = "a saved game's bytes";
  if (!WriteFileReplacing("Games\\Pilot-AAAAAAA.dat", save, sizeof save)) return 1;
  SaidDone("a saved game");
  return 0;
}
