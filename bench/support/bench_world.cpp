/*
 * Builds the benchmarks' world in layers: the texts first, then the tables and catalogues, then,
 * for flight, the model slots. The folder where LoadBenchWorld finds the texts is remembered for
 * SetUpBenchShipScreens, so the world must be loaded before the screens are set up.
 */
#include "support/bench_world.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/model_slots.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "galaxy/most_wanted.h"
#include "galaxy/person_names.h"
#include "platform/files.h"
#include "support/headless_ship_screens.h"

namespace {
std::string gWorldFolder;   // where Data/Text0.txt was found, with its slash; empty: here
}   // namespace

bool LoadBenchWorld() {
  // Set only on success, so a failed load is tried again at the next call.
  static bool ready = false;
  if (ready) return true;
  std::string bytes;
  for (const std::string& dir : {std::string(KELDRAVIN_GAME_DIR) + "/", std::string()}) {
    FILE* f = std::fopen((dir + "Data/Text0.txt").c_str(), "rb");
    if (!f) continue;
    gWorldFolder = dir;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    break;
  }
  // An empty text file fails just as a missing one does.
  if (bytes.empty() || !LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
    return false;
  IndexNameLists();
  BuildTrigAndRandomTables();
  if (!BuildItemTable() || !BuildHullTable() || !LinkItemTable()) return false;
  ready = true;
  return true;
}

void SetUpBenchShipScreens() {
  // The fonts are game files: read from the game folder, then back where the benchmark runs.
  std::error_code ec;
  // Remembered because the process-wide current folder is changed below and must be restored for
  // later relative paths.
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (!gWorldFolder.empty()) std::filesystem::current_path(gWorldFolder, ec);
  if (FindGameFiles("Fonts\\Tahoma\\Char*.hec").empty())
    std::fprintf(stderr, "no glyphs in Fonts/Tahoma/ of the game folder: the pages are drawn without them\n");
  SetUpHeadlessShipScreens();
  if (!gWorldFolder.empty()) std::filesystem::current_path(here, ec);
}

void MarkModelsLoaded(bool withTextures) {
  for (uint32_t s = 0; s < kModelSlotCount; ++s) {
    gEngine.models[s].vertexCount = 4;
    // Slot 5 gets id 1005; without textures the ids stay as they were.
    if (withTextures) gEngine.models[s].textureId = 1000 + s;
  }
}

bool LoadBenchFlightWorld(bool withTextures) {
  // The first successful call settles withTextures; later calls return here whatever they pass.
  static bool ready = false;
  if (ready) return true;
  if (!LoadBenchWorld()) return false;
  MarkModelsLoaded(withTextures);
  ClearMostWantedList();
  ready = true;
  return true;
}
