// The game lists the screen rows show, which live above the screen framework: the ship's
// equipment and cargo, its hangar, the market's goods, equipment and ships for sale, the
// graveyard and the saved games. Installed into the framework's list sources at start-up.
#pragma once

void InstallScreenListSources();
