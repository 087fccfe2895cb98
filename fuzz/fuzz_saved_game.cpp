// A saved game, whatever its bytes: the loader refuses it or stages it whole; a staged game
// installs in place of the world, and the world it makes saves to a file the loader takes
// again (what the reader accepts, the writer can write and the reader read back).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/random.h"
#include "galaxy/career_reset.h"
#include "galaxy/save_loader.h"
#include "galaxy/save_writer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BuildTrigAndRandomTables();
  SeedRanmar(1802, 9373);
  if (!BuildItemTable() || !BuildHullTable() || !LinkItemTable()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StagedGame* staged = StageSavedGame(data, size);
  if (!staged) return 0;
  ResetGame();
  const LoadedPlace place = InstallStagedGame(staged);
  if (!place.playerShip) __builtin_trap();
  std::vector<uint8_t> again;
  if (!ComposeSavedGame(place.dockedStation, place.playerShip, gEngine.mainSprites, &again)) __builtin_trap();
  StagedGame* reread = StageSavedGame(again.data(), again.size());
  // A broken invariant must stop the run: the fuzzer ignores return values.
  if (!reread) __builtin_trap();
  FreeStagedGame(reread);
  ResetGame();
  return 0;
}
