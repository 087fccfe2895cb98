// Start-up cost of the catalogues: building both lists (with the English texts loaded, as at
// start-up, so every key is searched for) and linking them, then freeing them again.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/text_bank.h"

namespace {

// Times building and linking the item and hull tables, and separately deriving the hull defaults
// again on tables already built. Both build items, then hulls, then link, and work on the same
// global lists, so each frees them before the other can start.
bool LoadTexts() {
  for (const char* path : {"Data/Text0.txt", "game/Data/Text0.txt", "../game/Data/Text0.txt"}) {
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    // The first file that opens decides the result; later paths are not tried even if loading its
    // bytes fails.
    return LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(bytes.data()),
                              bytes.size());
  }
  return false;
}

void FreeCatalogues() {
  FreeHullDefs();
  FreeItemDefs();
  gFirstCommodity = nullptr;
}

void BuildAndLinkCatalogues(benchmark::State& state) {
  const bool texts = gTextBank.buffer != nullptr || LoadTexts();
  state.SetLabel(texts ? "with texts" : "without texts (run from the build folder)");
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildItemTable());
    benchmark::DoNotOptimize(BuildHullTable());
    benchmark::DoNotOptimize(LinkItemTable());
    // Freeing is untimed, but has to happen on each pass so the next build starts afresh.
    state.PauseTiming();
    FreeCatalogues();
    state.ResumeTiming();
  }
}
BENCHMARK(BuildAndLinkCatalogues)->Unit(benchmark::kMicrosecond);

void RederiveAllHulls(benchmark::State& state) {
  BuildItemTable();
  BuildHullTable();
  LinkItemTable();
  // The tables are built once outside the loop, so only the derivation is timed.
  for (auto _ : state) DeriveAllHullDefaults();
  FreeCatalogues();
}
BENCHMARK(RederiveAllHulls)->Unit(benchmark::kMicrosecond);

}  // namespace
