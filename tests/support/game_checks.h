// Checks of the game's linked state between two loop passes: every list ends, every node sits in
// the one list it belongs to, the stored counts agree with the lists, every pointer to a ship
// points at a ship of the sector (in space, in a hangar or for sale in a market) and every
// sprite handle at a node of a live sprite list. The soak runs them after each pass; a test can
// run them on a world it built by hand.
#pragma once
#include <string>

// The first invariant found broken, as a message naming the holder and the field; empty when
// every one holds.
std::string FirstBrokenInvariant();
