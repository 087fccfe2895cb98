#include "screens/extro.h"

#include "screens/title_state.h"

// The closing credits are not built yet: until they are, the menu entry shows the title again.
void EnterExtro(UiSystem*) { EnterTitle(); }
