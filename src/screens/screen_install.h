// Start-up's last step for the screens: the three definitions checked, and what the screen
// framework reaches of the game installed in its hooks.
#pragma once

// Checks the three definitions (after a message naming the broken one: false) and installs
// what the screen framework reaches of the game: the list sources, the options bridge, the
// name rules of the pilot's name.
bool CheckAndInstallScreens();
