#include "screens/station/ship_actions.h"

// Stand-ins until the docked services arrive (see the header); the ways out of the screens
// are in ship_screen_exits.cpp, the cargo trade in cargo_trade.cpp, outfitting in
// outfitting.cpp, ships and hangar craft in ship_purchase.cpp.
void EjectPerson(UiSystem*) {}
void DismissCrewMember(UiSystem*) {}
void AssignCrewMember(UiSystem*) {}
void RelieveCrewMember(UiSystem*) {}
void HealCrewMember(UiSystem*) {}
void SelectHangarCraft(UiSystem*) {}
void AssignHangarCraftCrew(UiSystem*) {}
void RelieveHangarCraftCrew(UiSystem*) {}
void MoveCrewToMotherShip(UiSystem*) {}
void TransferCrewToHangarCraft(UiSystem*) {}
void HireCrewMember(UiSystem*) {}
void ImprisonPassenger(UiSystem*) {}
void LiberatePassenger(UiSystem*) {}
void SurrenderPassengerToPolice(UiSystem*) {}
void SurrenderPassengerToPirates(UiSystem*) {}
void AcceptMission(UiSystem*) {}
void TrackMostWanted(UiSystem*) {}
void FinishMission(UiSystem*) {}
void PayFines(UiSystem*) {}
void SaveGame(UiSystem*) {}
