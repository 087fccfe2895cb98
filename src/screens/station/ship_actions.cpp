#include "screens/station/ship_actions.h"

// Stand-ins until the docked services arrive (see the header); the ways out of the screens
// are in ship_screen_exits.cpp, the crew's in crew_services.cpp, the cargo trade in
// cargo_trade.cpp, the passengers and prisoners in passenger_services.cpp, outfitting in
// outfitting.cpp, ships and hangar craft in ship_purchase.cpp.
void AcceptMission(UiSystem*) {}
void TrackMostWanted(UiSystem*) {}
void FinishMission(UiSystem*) {}
void PayFines(UiSystem*) {}
