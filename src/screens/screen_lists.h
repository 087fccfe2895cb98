// The game lists the screen rows show that live above the screen framework: the graveyard
// and the saved games. Installed into the framework's list sources at start-up.
#pragma once

void InstallScreenListSources();
