// Where the lists of the screens take their entries from, one source per list kind: the
// window code counts a list's entries and the element code draws its cells through them.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

// One list kind's source: how many entries it has, and one column of an entry drawn centred
// on (x, y) with the tag (nothing for an entry or column it does not have). The game lists
// live above the framework, so their layers install the sources; the controls list is the
// framework's own. A kind without a source counts 0 entries.
struct UiListSource {
  uint32_t (*count)(const UiSystem* ui);
  void (*drawCell)(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag);
};
extern UiListSource gUiListSources[kUiListKindCount];
