// The information panels' dispatch: the routine the framework's window drawing
// (DrawWindowPanel) runs for each panel kind, and the panels' part in the popups they stand
// beside: which of the popup's buttons apply to the entry shown.
#pragma once

// Fills the framework's panel table, every kind from 1 to 23.
void InstallScreenPanels();
