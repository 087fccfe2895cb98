/*
 * Fills the model slots in a fixed order: object slots, extra models, then the glyph runs of the
 * three fonts. The first model that fails ends the run, so the fonts are reached only when every
 * model has loaded.
 */
#include "engine/model_table.h"

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/load_progress.h"
#include "engine/model_files.h"

bool LoadAllModels() {
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    if (!LoadHecModel(&gEngine.models[slot], ModelSlotPath(slot).c_str(), 0)) return false;
    ReportLoadProgress();
  }
  // These loads make no progress report.
  for (const ExtraModel& e : kExtraModels)
    if (!LoadHecModel(&gEngine.models[e.slot], ModelSlotPath(e.slot).c_str(), 0)) return false;
  FontGlyphTable* fonts[kGlyphRunCount] = {&gTahomaFont, &gSubTahomaFont, &gHeadingFont};
  for (uint32_t i = 0; i < kGlyphRunCount; ++i) {
    LoadFontGlyphs(fonts[i], kGlyphRuns[i].folder, kGlyphRuns[i].widths, kGlyphRuns[i].firstSlot, 0);
    ReportLoadProgress();
  }
  return true;
}
