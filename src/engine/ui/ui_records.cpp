#include "engine/ui/ui_records.h"

// The records are plain data; their builders live with the screens that define them.

uint32_t gRepeatCounter;
