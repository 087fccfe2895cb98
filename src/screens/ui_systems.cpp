/*
 * Gives the title and ship screen systems their one shared storage.
 */
#include "screens/ui_systems.h"

UiSystem gTitleUi;
UiSystem gShipUi;
