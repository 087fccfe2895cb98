#include "engine/model_table.h"

#include <cstdio>
#include <string>

#include "engine/fonts.h"
#include "engine/loading_screen.h"
#include "engine/model_files.h"
#include "engine/render_core.h"
#include "platform/files.h"

uint32_t LoadFontGlyphs(FontGlyphTable* font, const char* folder, const float* widths, uint32_t firstSlot,
                        uint32_t vertexBufferIndex) {
  const bool folderHasGlyphs = !FindGameFiles((std::string(folder) + "Char*.hec").c_str()).empty();
  uint32_t slot = firstSlot;
  for (uint32_t code = 0; code < 128; ++code) {
    font->present[code] = 0;
    font->glyph[code] = nullptr;
    font->advance[code] = widths[code] < 0.0f ? -widths[code] : widths[code];
    if (widths[code] <= 0.0f) continue;
    if (slot >= kModelSlotCount) break;
    ModelRecord* m = &gEngine.models[slot++];
    char name[16];
    std::snprintf(name, sizeof name, "Char%03u.hec", code);
    if (folderHasGlyphs && LoadHecModel(m, (std::string(folder) + name).c_str(), vertexBufferIndex)) {
      font->present[code] = 1;
      font->glyph[code] = m;
    }
  }
  return slot;
}

bool LoadAllModels() {
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    if (!LoadHecModel(&gEngine.models[slot], ModelSlotPath(slot).c_str(), 0)) return false;
    TickLoadingScreen();
  }
  FontGlyphTable* fonts[kGlyphRunCount] = {&gTahomaFont, &gSubTahomaFont, &gHeadingFont};
  for (uint32_t i = 0; i < kGlyphRunCount; ++i) {
    LoadFontGlyphs(fonts[i], kGlyphRuns[i].folder, kGlyphRuns[i].widths, kGlyphRuns[i].firstSlot, 0);
    TickLoadingScreen();
  }
  return true;
}
