#include "engine/effects.h"

// The templates are not defined yet: the table stays empty and no effect can be spawned.
bool InitEffectDefinitions() { return false; }
