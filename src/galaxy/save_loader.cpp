#include "galaxy/save_loader.h"

// Saved games cannot be read back yet: until they can, a row of the load page does nothing.
void LoadSavedGame(UiSystem*) {}
