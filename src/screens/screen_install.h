// Start-up's last step for the screens: the three definitions checked, and the hooks installed:
// what the screen framework reaches of the game, and what flight reaches of the screens.
#pragma once

// Checks the three definitions (after a message naming the broken one: false) and installs
// the list sources, the panels and both hook tables, whole, in one place: gUiHooks (the
// options bridge, the name rules of the pilot's name, requestQuit the quit action of the loop
// above) and gFlightHooks (the ship screens and the return to the title). A slot left null
// here is a hook nothing in the game offers yet.
bool CheckAndInstallScreens(void (*requestQuit)());
