// The bridge between the settings and the option rows of the title screens.
#pragma once

// Shows the settings in the option rows (start-up, after the title system is built).
void LoadOptionsMenu();
// Copies the option rows that changed since the last load or apply back into the settings,
// and applies volumes at once. Called after every change of a choice.
void ApplyOptionsMenu();
