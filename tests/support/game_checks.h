// Checks of the game's linked state between two loop passes: every list ends, every node sits in
// the one list it belongs to, the stored counts agree with the lists, every pointer to a ship
// points at a ship of the sector (in space, in a hangar or for sale in a market) and every
// sprite handle at a node of a live sprite list. Of a career: the ship screens show the
// player's ship docked in the station's hangar, markets and boards hold the catalogue's items
// and the game's kinds of mission, berths and cargo space stay within the hull's, and the
// player's credits never fall below nothing nor a prisoner aboard lack a free guard. The soak
// runs them after each pass; a test can run them on a world it built by hand.
#pragma once
#include <string>

// The first invariant found broken, as a message naming the holder and the field; empty when
// every one holds.
std::string FirstBrokenInvariant();
